# Random data frames of every column type written with
# vorn_create_dataset_from() and read back with vorn_read_cases() come back
# as the type table of ?vorn_read_cases says.

texts <- c("a", "b c", "caf\u00e9", "\u65e5\u672c\u8a9e", "NA", "", " lead", "trail ",
           "NaN", "x\u00df\u00fc")

random_texts <- function(n) sample(texts, n, replace = TRUE)

with_na <- function(x) {
  if (length(x) > 0L) x[sample(length(x), sample(0:length(x), 1L))] <- NA
  x
}

random_levels <- function() sample(setdiff(texts, ""), sample(1:5, 1L))

# One random column of each kind, with NA somewhere (or everywhere).
generators <- list(
  double = function(n) with_na(sample(c(rnorm(n) * 10^sample(-3:6, 1L), NaN, Inf, -Inf, 0),
                                      n, replace = TRUE)),
  integer = function(n) with_na(sample(c(-.Machine$integer.max, -3:3, .Machine$integer.max),
                                       n, replace = TRUE)),
  logical = function(n) with_na(sample(c(TRUE, FALSE), n, replace = TRUE)),
  character = function(n) with_na(random_texts(n)),
  factor = function(n) {
    levels <- random_levels()
    factor(with_na(sample(levels, n, replace = TRUE)), levels = levels)
  },
  ordered = function(n) {
    levels <- random_levels()
    factor(with_na(sample(levels, n, replace = TRUE)), levels = levels, ordered = TRUE)
  },
  Date = function(n) with_na(as.Date("1970-01-01") + sample(-200000:200000, n, replace = TRUE)),
  POSIXct = function(n) {
    seconds <- runif(n, -4e9, 4e9)
    if (n > 0L) seconds[1L] <- round(seconds[1L])
    with_na(as.POSIXct(seconds, origin = "1970-01-01", tz = "UTC"))
  })

# What the type table says a column of each kind reads back as.
read_back <- function(x, kind) {
  label <- attr(x, "label", exact = TRUE)
  attr(x, "label") <- NULL
  y <- switch(kind,
              double = replace(x, !is.finite(x), NA_real_),
              integer = as.double(x),
              character = replace(x, is.na(x), ""),
              x)
  if (!is.null(label)) attr(y, "label") <- label
  y
}

random_frame <- function() {
  n <- sample(0:7, 1L)
  kinds <- sample(names(generators), sample(1:8, 1L), replace = TRUE)
  columns <- lapply(kinds, function(kind) {
    x <- generators[[kind]](n)
    if (runif(1L) < 0.3) attr(x, "label") <- sample(setdiff(texts, ""), 1L)
    x
  })
  names(columns) <- paste0(kinds, seq_along(kinds))
  list(data = structure(columns, class = "data.frame", row.names = .set_row_names(n)),
       kinds = kinds)
}

test_that("written data frames read back as the type table says", {
  skip_if_no_engine()
  old_seed <- if (exists(".Random.seed", globalenv())) get(".Random.seed", globalenv())
  on.exit(if (is.null(old_seed)) rm(".Random.seed", envir = globalenv()) else assign(".Random.seed", old_seed, globalenv()))
  set.seed(20261230)
  for (iteration in 1:40) {
    case <- random_frame()
    engine("reset")
    vorn_data_step(vorn_create_dataset_from("p", case$data, activate = TRUE))
    expected <- case$data
    for (j in seq_along(expected)) expected[[j]] <- read_back(case$data[[j]], case$kinds[j])
    expect_identical(vorn_read_cases(), expected,
                     label = paste("iteration", iteration, paste(case$kinds, collapse = " ")))
    expect_identical(vorn_read_split_groups(), if (nrow(expected) > 0L) list(expected) else list(),
                     label = paste("groups of iteration", iteration))
  }
  expect_account_clean()
})

test_that("every conversion can be turned off on reading", {
  skip_if_no_engine()
  engine("reset")
  data <- data.frame(f = factor(c("b", NA, "a")), l = c(TRUE, NA, FALSE),
                     d = as.Date(c("2024-02-29", "1969-12-31", NA)),
                     t = as.POSIXct(c(0.25, NA, -1), origin = "1970-01-01", tz = "UTC"))
  attr(data$f, "label") <- "Group"
  vorn_data_step(vorn_create_dataset_from("p", data, activate = TRUE))
  plain <- vorn_read_cases(factors = FALSE, logicals = FALSE, dates = FALSE,
                           variable_labels = FALSE)
  expect_identical(plain, data.frame(f = c(2, NA, 1), l = c(1, NA, 0),
                                     d = c(19782, -1, NA) * 86400, t = c(0.25, NA, -1)))
  # Without the logical conversion the 0/1 labels make a factor.
  expect_identical(vorn_read_cases("l", logicals = FALSE)$l,
                   factor(c("TRUE", NA, "FALSE"), levels = c("FALSE", "TRUE")))
  expect_identical(vorn_read_cases("l", factors = FALSE)$l, c(TRUE, NA, FALSE))
  expect_identical(attr(vorn_read_cases("f", factors = FALSE)$f, "label"), "Group")
})

test_that("NA in a text comes back as the empty text from every writer and every reader", {
  skip_if_no_engine()
  engine("reset")
  s <- c("a", NA, "NA", "")
  vorn_data_step({
    vorn_create_dataset_from("p", data.frame(s = s), activate = TRUE)
    vorn_write_cases("p", data.frame(s = factor(c(NA, "b"))), before = TRUE)
    vorn_insert_case("p", 7)
    vorn_set_cell("p", 7, "s", NA)
    vorn_insert_case("p", 8)
    vorn_set_cell("p", 8, 1, NA_character_)
  })
  # Writers agree: NA is the empty text; the text "NA" stays itself.
  written <- c("", "b", "a", "", "NA", "", "", "")
  expected <- data.frame(s = written)
  readers <- list(
    cases = function(...) vorn_read_cases(...),
    groups = function(...) vorn_read_split_groups(...)[[1L]],
    each = function(...) vorn_for_each_split_group(identity, ...)[[1L]])
  for (reader in names(readers)) {
    expect_identical(readers[[reader]](), expected, label = reader)
  }
  # Declared missing, the empty text reads as NA (and kept, as itself),
  # the same in every reader.
  vorn_data_step(vorn_set_missing_values("p", "s", ""))
  for (reader in names(readers)) {
    expect_identical(readers[[reader]]("s")$s, replace(written, written == "", NA), label = reader)
    expect_identical(readers[[reader]]("s", keep_user_missing = TRUE)$s, written, label = reader)
  }
})

test_that("labelled = TRUE reads value labels as haven's labelled vectors, which write back", {
  skip_if_not_installed("haven")
  local_engine()
  data <- data.frame(id = 1:4)
  data$answer <- haven::labelled(c(1, 2, NA, 9), labels = c(yes = 1, no = 2, refused = 9),
                                 label = "The answer")
  data$code <- haven::labelled(c("a", "b", "a", "z"), labels = c(Alpha = "a", Beta = "b"))
  data$group <- factor(c("u", "v", "u", "v"))
  data$flag <- c(TRUE, FALSE, NA, TRUE)
  data$day <- as.Date("2024-01-01") + 0:3
  vorn_data_step(vorn_create_dataset_from("labelled", data, replace = TRUE, activate = TRUE))
  back <- vorn_read_cases(labelled = TRUE)
  expect_equal(back$answer, data$answer)
  expect_identical(attr(back$answer, "labels"), c(yes = 1, no = 2, refused = 9))
  expect_identical(attr(back$answer, "label"), "The answer")
  expect_s3_class(back$code, "haven_labelled")
  expect_identical(unclass(back$code)[1:4], c("a", "b", "a", "z"))
  expect_identical(attr(back$code, "labels"), c(Alpha = "a", Beta = "b"))
  # A factor's labels too; logicals and dates stay what they were.
  expect_equal(back$group, haven::labelled(c(1, 2, 1, 2), labels = c(u = 1, v = 2)))
  expect_identical(back$flag, data$flag)
  expect_identical(back$day, data$day)
  expect_identical(back$id, as.double(data$id))
  # The defaults: factors.
  plain <- vorn_read_cases()
  expect_identical(plain$answer, structure(factor(c("yes", "no", NA, "refused"),
                                                  c("yes", "no", "refused")),
                                           label = "The answer"))
  expect_identical(plain$group, data$group)
  # The engine's dictionary holds them.
  expect_identical(vorn_value_labels("answer"),
                   data.frame(value = c(1, 2, 9), label = c("yes", "no", "refused")))
  expect_identical(vorn_dictionary()$label[2], "The answer")
  # Every reader takes the argument.
  expect_equal(vorn_read_split_groups("answer", labelled = TRUE)[[1]]$answer, data$answer)
  expect_equal(vorn_for_each_split_group(function(g) g$code, labelled = TRUE)[[1]], back$code)
  # Bad labels are refused before anything is asked of the engine.
  odd <- data.frame(x = 1:2)
  odd$x <- structure(1:2, labels = c(a = "1"), class = c("haven_labelled", "vctrs_vctr", "integer"))
  err <- expect_error(vorn_data_step(vorn_create_dataset_from("odd", odd)),
                      class = "vorn_invalid_argument")
  expect_match(conditionMessage(err), "column \"x\" has value labels", fixed = TRUE)
  expect_false("odd" %in% vorn_datasets())
  expect_error(vorn_read_cases(labelled = NA), class = "vorn_invalid_argument")
})

test_that("a reader asked for labelled vectors without haven says how to get it", {
  err <- expect_error(vorn:::check_suggested("no.such.package", "labelled"),
                      class = "vorn_invalid_argument")
  expect_identical(err$argument, "labelled")
  expect_match(conditionMessage(err), "install.packages(\"no.such.package\")", fixed = TRUE)
})
