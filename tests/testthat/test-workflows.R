# The package's workflows as a user runs them, against the engine the
# tests run with: the reference engine, or its alternate dialect
# (VORNREF_DIALECT=alternate), with its profile set (VORN_TEST_PROFILE=
# alternate) or without any (the contract-only profile).  Nothing here
# relies on one engine's codes, format numbers, dates or names: where the
# outcome depends on what the profile in use knows, it is asked of the
# profile.

local_workflow <- function(envir = parent.frame()) {
  local_engine()
  engine("journal off")
  if (identical(Sys.getenv("VORN_TEST_PROFILE"), "alternate")) {
    old <- vorn_set_engine_profile(vorn_reference_profile("alternate"))
    do.call(on.exit, list(substitute(vorn_set_engine_profile(old), list(old = old)),
                          add = TRUE), envir = envir)
  }
  # Without a profile an engine the package does not know is announced
  # once; the test below looks at that.
  suppressMessages(vorn_get_engine_profile(), classes = "vorn_contract_profile_message")
}

# Whether the profile in use knows the engine's conventions.
knows <- function(profile, field) !is.null(profile[[field]]) && !anyNA(profile[[field]])

# 20 cases of plain columns, sorted by the split variable g.
plain_cases <- function() {
  data.frame(id = as.double(1:20), g = rep(c(1, 2, 3), c(7, 6, 7)),
             x = c(seq(0.5, 9, length.out = 19), NA),
             s = c(sprintf("case %02d", 1:19), ""), stringsAsFactors = FALSE)
}

test_that("bulk, split and cursor reads return the data", {
  profile <- local_workflow()
  data <- plain_cases()
  vorn_data_step(vorn_create_dataset_from("plain", data, activate = TRUE))
  expect_identical(vorn_case_count(), 20L)
  read <- vorn_read_cases()
  expect_equal(read, data, ignore_attr = TRUE)
  expect_equal(vorn_read_cases(c("s", "id"), n = 5), data[1:5, c("s", "id")],
               ignore_attr = TRUE)
  expect_identical(nrow(vorn_read_cases(n = 0)), 0L)

  engine("fixture split plain g")
  groups <- vorn_read_split_groups(c("id", "s"))
  expect_identical(vapply(groups, nrow, 0L), c(7L, 6L, 7L))
  expect_identical(unlist(lapply(groups, `[[`, "id")), data$id)
  expect_identical(vorn_for_each_split_group(function(group) sum(group$id)),
                   as.list(unname(tapply(data$id, data$g, sum))))

  # Case by case: each of the cases is current once; the next step is the
  # engine's end of the data, whatever its code.
  expect_identical(vc("ext_MakeCaseCursor", "r", err = 0L)$err, 0L)
  values <- character()
  for (i in seq_len(20L)) {
    expect_identical(vc("ext_NextCase", err = 0L)$err, 0L)
    r <- vc("ext_GetStringValue", 3L, value = "", 7L, flag = 0L, err = 0L)
    values[i] <- r$value
  }
  expect_false(identical(vc("ext_NextCase", err = 0L)$err, 0L))
  expect_identical(vc("ext_RemoveCaseCursor", err = 0L)$err, 0L)
  expect_identical(values, data$s)
})

test_that("every column type round-trips, or says what the profile lacks", {
  profile <- local_workflow()
  all_types <- data.frame(
    double = c(1.5, NA, -2), integer = c(3L, NA, 4L), logical = c(TRUE, NA, FALSE),
    character = c("a", "b\u00e9", "NA"), factor = factor(c("lo", NA, "hi"), c("lo", "hi")),
    ordered = factor(c("s", "m", "s"), c("s", "m"), ordered = TRUE),
    date = as.Date(c("2024-02-29", NA, "1969-07-20")),
    time = as.POSIXct(c("2024-02-29 12:34:56", "1901-01-01 00:00:01", NA), tz = "UTC"))
  dates <- knows(profile, "date_origin") && knows(profile, "date_format")
  if (!dates) {
    err <- expect_error(vorn_data_step(vorn_create_dataset_from("typed", all_types)),
                        class = "vorn_invalid_argument")
    expect_match(conditionMessage(err), "vorn_set_engine_profile()", fixed = TRUE)
    expect_false("typed" %in% vorn_datasets())
    all_types$date <- all_types$time <- NULL
  }
  vorn_data_step(vorn_create_dataset_from("typed", all_types, activate = TRUE))
  back <- vorn_read_cases()
  expected <- all_types
  expected$integer <- as.double(expected$integer)
  # Factors and logicals need a nominal or ordinal level, which the profile
  # names for the engine; without it they come back as their codes.
  if (!knows(profile, "measurement_levels")) {
    for (j in c("logical", "factor", "ordered")) expected[[j]] <- as.double(unclass(expected[[j]]))
  }
  for (j in names(expected)) {
    expect_identical(back[[j]], expected[[j]], ignore_attr = "label", info = j)
  }
  # The same columns into an existing dataset of those variables.
  variables <- vorn_dataset_variables("typed")
  vorn_data_step({
    vorn_create_dataset("again")
    for (i in seq_len(nrow(variables))) {
      vorn_insert_variable("again", variables$name[i], variables$type[i])
    }
    vorn_write_cases("again", all_types[rev(names(all_types))])
    vorn_set_active("again")
  })
  plain <- vorn_read_cases(factors = FALSE, logicals = FALSE, dates = FALSE)
  typed <- vorn_data_step({
    vorn_set_active("typed")
    vorn_read_cases(factors = FALSE, logicals = FALSE, dates = FALSE)
  })
  expect_identical(plain, typed)
})

test_that("names follow the engine's rules as the profile gives them", {
  profile <- local_workflow()
  both <- data.frame(a = 1, A = 2)
  if (isTRUE(profile$names_ignore_case)) {
    expect_error(vorn_data_step(vorn_create_dataset_from("cased", both)),
                 class = "vorn_invalid_argument")
  } else {
    made <- tryCatch(vorn_data_step(vorn_create_dataset_from("cased", both, activate = TRUE)),
                     vorn_engine_error = function(e) e)
    if (!inherits(made, "vorn_engine_error")) {
      expect_identical(vorn_variable_names(), c("a", "A"))
      expect_identical(vorn_read_cases("A")$A, 2)
    }
  }
  # A text wider than the widest string: refused in R where the profile
  # knows the width, else by the engine, and the half-made dataset goes.
  widest <- profile$widest_string
  wide <- data.frame(s = strrep("w", if (is.na(widest)) 40000L else widest + 1L))
  made <- tryCatch(vorn_data_step(vorn_create_dataset_from("wide", wide)),
                   vorn_error = function(e) e)
  if (!is.na(widest)) {
    expect_s3_class(made, "vorn_invalid_argument")
  }
  if (inherits(made, "vorn_error")) expect_false("wide" %in% vorn_datasets())
})

test_that("the dictionary, value labels, missing values and attributes", {
  profile <- local_workflow()
  data <- data.frame(n = c(1, 2, 9), s = c("x", "y", "z"))
  attr(data$n, "label") <- "A number"
  vorn_data_step({
    vorn_create_dataset_from("dict", data, activate = TRUE)
    vorn_set_value_label("dict", "n", c(2, 1), c("two", "one"))
    vorn_set_value_label("dict", "s", "x", "ex")
    vorn_set_attribute("dict", "n", "role", c("input", "key"))
    vorn_set_file_attribute("dict", "origin", "workflow")
  })
  d <- vorn_dictionary()
  expect_identical(d$name, c("n", "s"))
  expect_identical(d$label, c("A number", ""))
  expect_identical(vorn_value_labels("n")[order(vorn_value_labels("n")$value), ],
                   data.frame(value = c(1, 2), label = c("one", "two")), ignore_attr = TRUE)
  expect_identical(vorn_value_labels("s"), data.frame(value = "x", label = "ex"))
  expect_identical(vorn_attributes("n"), list(role = c("input", "key")))
  expect_identical(vorn_file_attributes(), list(origin = "workflow"))
  if (knows(profile, "missing_formats")) {
    vorn_data_step(vorn_set_missing_values("dict", "n", values = 9))
    mv <- vorn_missing_values("n")
    expect_identical(mv$values, 9)
    expect_identical(vorn_read_cases("n", variable_labels = FALSE)$n, c(1, 2, NA))
    expect_identical(vorn_read_cases("n", keep_user_missing = TRUE, variable_labels = FALSE)$n,
                     c(1, 2, 9))
  } else {
    err <- expect_error(vorn_data_step(vorn_set_missing_values("dict", "n", values = 9)),
                        class = "vorn_invalid_argument")
    expect_match(conditionMessage(err), "vorn_set_engine_profile()", fixed = TRUE)
    mv <- vorn_missing_values("n")
    expect_length(mv$raw, 3L)
    expect_output(print(mv), "meaning is the engine's")
  }
})

test_that("output is built and queried by XPath", {
  profile <- local_workflow()
  vorn_start_procedure("Workflow")
  vorn_text_block("Notes", "a line of the workflow")
  x <- matrix(c(1, 2, 3, 4), 2, dimnames = list(c("r1", "r2"), c("c1", "c2")))
  if (knows(profile, "dimension_places")) {
    vorn_pivot_table(x, "Workflow table")
  } else {
    err <- expect_error(vorn_pivot_table(x, "Workflow table"), class = "vorn_invalid_argument")
    expect_match(conditionMessage(err), "vorn_set_engine_profile()", fixed = TRUE)
  }
  vorn_end_procedure()
  vorn_xpath_snapshot("wf")
  # Expressions on texts only: the document's element names are the engine's.
  expect_identical(vorn_xpath("wf", "boolean(//*[text() = 'a line of the workflow'])"), "true")
  if (knows(profile, "dimension_places")) {
    expect_identical(vorn_xpath("wf", "boolean(//*[text() = 'Workflow table'])"), "true")
  }
  expect_true("wf" %in% vorn_xpath_handles())
  vorn_xpath_remove("wf")
})

test_that("texts beyond ASCII come back alike in Unicode mode and in the engine's code page", {
  texts <- c("\u0141\u00f3d\u017a", "\u017c\u00f3\u0142\u0107 \u00e9")
  for (code_page in c(NA, "ISO-8859-2")) {
    profile <- local_workflow()
    if (!is.na(code_page)) {
      engine("set utf8 0")
      engine(paste("set codepage", code_page))
    }
    data <- data.frame(city = structure(texts, label = texts[[2]]))
    vorn_data_step(vorn_create_dataset_from("texts", data, activate = TRUE))
    read <- vorn_read_cases()
    expect_identical(read$city, data$city)
    expect_true(all(validEnc(read$city)))
    # The engine counts the width in its own bytes.
    expect_identical(vorn_dataset_variables("texts")$type,
                     max(nchar(if (is.na(code_page)) texts else iconv(texts, "UTF-8", code_page),
                               type = "bytes")))
    vorn_start_procedure("Texts")
    vorn_text_block("Notes", texts[[1]])
    vorn_end_procedure()
    vorn_xpath_snapshot("texts")
    expect_identical(vorn_xpath("texts", sprintf("boolean(//*[text() = '%s'])", texts[[1]])),
                     "true")
    vorn_xpath_remove("texts")
  }
  # A character the code page lacks: refused, and the dataset stays.
  err <- expect_error(vorn_data_step(vorn_create_dataset_from("texts", data.frame(city = "\u65e5"),
                                                              replace = TRUE)),
                      class = "vorn_invalid_argument")
  expect_identical(err$character, "\u65e5")
  expect_identical(vorn_read_cases(), read)
})

test_that("engine codes reach the user with the profile's meaning or none", {
  profile <- local_workflow()
  err <- expect_error(vorn_set_active("no such dataset"), class = "vorn_engine_error")
  expect_true(is.integer(err$code) && !err$code %in% c(0L, 67L, 1900L))
  expect_match(conditionMessage(err), sprintf("code %d", err$code), fixed = TRUE)
  known <- profile$codes
  if (is.null(known)) {
    expect_identical(err$meaning, NA_character_)
    expect_match(conditionMessage(err), "meaning is the engine's own")
  } else {
    expect_identical(err$meaning, known$meaning[match(err$code, known$code)])
  }
  expect_identical(conditionCall(err), quote(vorn_set_active("no such dataset")))
})

test_that("the contract-only profile is announced once, and only when no profile applies", {
  profile <- local_workflow()
  vorn_data_step(vorn_create_dataset_from("announced", data.frame(x = 1:2), activate = TRUE))
  state <- vorn:::profile_state
  old <- state$announced
  on.exit(state$announced <- old, add = TRUE)
  state$announced <- NULL
  said <- function(expr) {
    n <- 0L
    withCallingHandlers(expr, vorn_contract_profile_message = function(m) {
      n <<- n + 1L
      invokeRestart("muffleMessage")
    })
    n
  }
  contract <- identical(profile, vorn_contract_profile())
  expect_identical(said(vorn_read_cases()), as.integer(contract))
  expect_identical(said(vorn_read_cases()), 0L)
})

test_that("the profile in use, written to a file, serves as the site's profile", {
  profile <- local_workflow()
  file <- tempfile(fileext = ".dcf")
  set <- vorn_set_engine_profile(NULL)
  old <- options(vorn.engine_profile = file)
  on.exit({
    options(old)
    Sys.unsetenv("VORN_PROFILE")
    vorn_set_engine_profile(set)
    unlink(file)
  }, add = TRUE)
  vorn_write_engine_profile(profile, file)
  expect_identical(vorn_read_engine_profile(file), profile)
  expect_identical(vorn_get_engine_profile(), profile)
  options(vorn.engine_profile = NULL)
  Sys.setenv(VORN_PROFILE = file)
  expect_identical(vorn_get_engine_profile(), profile)
  # A workflow through it: the codes' meanings are the file's.
  err <- expect_error(vorn_set_active("no such dataset"), class = "vorn_engine_error")
  expect_identical(err$meaning, if (is.null(profile$codes)) NA_character_ else
    profile$codes$meaning[match(err$code, profile$codes$code)])
})

test_that("a number equal to the engine's system-missing value is refused, not made missing", {
  local_workflow()
  missing <- vorn_system_missing()
  data <- data.frame(x = c(1, missing, 3, missing))
  err <- expect_error(vorn_data_step(vorn_create_dataset_from("sysmis", data)),
                      class = "vorn_invalid_argument")
  expect_identical(err$argument, "data")
  expect_match(conditionMessage(err), "column \"x\" holds the engine's system-missing value",
               fixed = TRUE)
  expect_match(conditionMessage(err), "in rows 2, 4, which", fixed = TRUE)
  expect_false("sysmis" %in% vorn_datasets())
  vorn_data_step(vorn_create_dataset_from("sysmis", data.frame(x = c(1, NA)), activate = TRUE))
  err <- expect_error(vorn_data_step(vorn_write_cases("sysmis", data.frame(x = missing),
                                                      before = TRUE)),
                      class = "vorn_invalid_argument")
  expect_identical(vorn_read_cases()$x, c(1, NA))
  # The cell setter passes numbers as they are: the engine holds it as missing.
  vorn_data_step(vorn_set_cell("sysmis", 1, "x", missing))
  expect_identical(vorn_read_cases()$x, c(NA_real_, NA_real_))
})

test_that("a POSIXct keeps whole seconds, and fractions to a double's resolution at the origin", {
  profile <- local_workflow()
  skip_if_not(knows(profile, "date_origin") && knows(profile, "datetime_format"),
              "the profile gives no dates")
  written <- as.POSIXct(c("2024-02-29 05:00:00", "1901-01-01 00:00:01"), tz = "UTC")
  fractions <- written + c(0.123456, 0.5)
  vorn_data_step(vorn_create_dataset_from("instants", data.frame(t = written, f = fractions),
                                          replace = TRUE, activate = TRUE))
  back <- vorn_read_cases()
  expect_identical(back$t, written, ignore_attr = "label")
  # What ?vorn_read_cases says: d seconds from the engine's origin are kept to
  # about d * 2.2e-16 seconds, and the conversion to and from the engine's
  # value adds a rounding of each.
  d <- abs(as.double(fractions) - as.double(profile$date_origin))
  off <- abs(as.double(back$f) - as.double(fractions))
  expect_true(all(off <= 2 * d * .Machine$double.eps + abs(as.double(fractions)) * .Machine$double.eps),
              info = paste(format(off), collapse = ", "))
  expect_true(all(off < 1e-5))
})

test_that("labelled vectors round-trip with their labels, whatever the profile knows", {
  skip_if_not_installed("haven")
  local_workflow()
  data <- data.frame(id = c(1, 2, 3))
  data$q <- haven::labelled(c(1, 9, NA), labels = c(yes = 1, refused = 9), label = "Asked")
  data$s <- haven::labelled(c("a", "b", "a"), labels = c(Alpha = "a"))
  vorn_data_step(vorn_create_dataset_from("labelled", data, replace = TRUE, activate = TRUE))
  back <- vorn_read_cases(labelled = TRUE)
  expect_equal(back$q, data$q)
  expect_equal(back$s, data$s)
  expect_identical(back$id, data$id)
})

test_that("the vignette's code runs against the engine of the tests", {
  profile <- local_workflow()
  vignette <- file.path(package_folder(), "vignettes", "vorn.Rmd")
  skip_if_not(file.exists(vignette), "the vignette's source is not at hand")
  skip_if_not_installed("knitr")
  # The vignette writes Date and POSIXct columns and pivot tables: it needs
  # a profile of the engine, which a user of another engine sets as a
  # site's profile, in a file.
  skip_if(is.null(profile$date_origin) || is.null(profile$dimension_places),
          "the profile in use gives no dates or dimension places, which the vignette needs")
  code <- tempfile(fileext = ".R")
  file <- tempfile(fileext = ".dcf")
  on.exit(unlink(c(code, file)), add = TRUE)
  knitr::purl(vignette, output = code, quiet = TRUE)
  vorn_write_engine_profile(profile, file)
  ran <- run_fresh(function(code) {
    source(code, local = new.env(), echo = FALSE)
    "ran"
  }, env = c(engine_env(), VORN_PROFILE = file,
             VORNREF_DIALECT = Sys.getenv("VORNREF_DIALECT"), TMPDIR = tempdir()),
  args = list(code = code))
  expect_identical(ran, "ran")
})
