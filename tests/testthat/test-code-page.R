# Texts beyond ASCII outside the engine's Unicode mode: converted to the
# engine's code page on the way in and back to UTF-8 on the way out, so
# that they read back as the same characters, while the engine holds and
# shows them in its code page.  Unicode mode is the baseline.

# The modes tried, and texts each code page holds (the second code page's
# letters are not all in the first).
modes <- list(
  unicode = list(page = NA, text = c("caf\u00e9", "\u0141\u00f3d\u017a", "\u65e5\u672c")),
  cp1252 = list(page = "WINDOWS-1252", text = c("caf\u00e9", "\u0152uvre", "\u00df")),
  latin2 = list(page = "ISO-8859-2", text = c("\u0141\u00f3d\u017a", "\u017c\u00f3\u0142\u0107",
                                              "\u010c")))

# A clean engine in the mode, its runtime locale naming its code page.
local_mode <- function(mode) {
  local_engine()
  if (!is.na(mode$page)) {
    engine("set utf8 0")
    engine(paste("set codepage", mode$page))
  }
  do.call(on.exit, list(quote(engine("reset")), add = TRUE), envir = parent.frame())
}

# A new folder of the test's own, removed after it.
local_folder <- function(envir = parent.frame()) {
  folder <- tempfile("code-page")
  dir.create(folder)
  do.call(on.exit, list(substitute(unlink(f, recursive = TRUE), list(f = folder)), add = TRUE),
          envir = envir)
  folder
}

# The bytes the engine holds a text in.
held_bytes <- function(text, page) {
  charToRaw(if (is.na(page)) enc2utf8(text) else iconv(text, "UTF-8", page))
}

has_bytes <- function(haystack, text, page) {
  length(grepRaw(held_bytes(text, page), haystack, fixed = TRUE)) > 0L
}

expect_valid_identical <- function(object, expected) {
  expect_identical(object, expected)
  expect_true(all(validEnc(object)))
}

# Everything the package writes: cells, a variable name, labels, value
# labels (a factor), attributes, a multiple-response set, missing values.
write_everything <- function(t) {
  data <- data.frame(x = t, n = 1:3)
  names(data)[1] <- t[[1]]
  attr(data[[1]], "label") <- t[[2]]
  data$f <- factor(t[c(2, 3, 2)], levels = t[2:3])
  vorn_data_step({
    vorn_create_dataset_from("ds", data, replace = TRUE, activate = TRUE)
    vorn_set_attribute("ds", "n", t[[1]], t[2:3])
    vorn_set_file_attribute("ds", "origin", t[[3]])
    vorn_set_mr_set("ds", "$m", t[[2]], 2L, "1", c("n", "f"))
    vorn_set_missing_values("ds", t[[1]], t[[3]])
    vorn_set_value_label("ds", t[[1]], t[[1]], t[[3]])
  })
  data
}

for (name in names(modes)) {
  test_that(sprintf("texts beyond ASCII read back as they were written (%s)", name), {
    mode <- modes[[name]]
    local_mode(mode)
    t <- mode$text
    data <- write_everything(t)
    # The case writer's texts and the dictionary's, as R wrote them.
    r <- vorn_read_cases(keep_user_missing = TRUE)
    expect_valid_identical(names(r), names(data))
    expect_valid_identical(as.vector(r[[1]]), t)
    expect_valid_identical(attr(r[[1]], "label"), t[[2]])
    expect_valid_identical(levels(r$f), t[2:3])
    expect_identical(as.integer(r$f), c(1L, 2L, 1L))
    expect_valid_identical(vorn_value_labels(1)$label, t[[3]])
    expect_valid_identical(vorn_missing_values(1)$values, t[[3]])
    expect_valid_identical(vorn_attributes("n")[[t[[1]]]], t[2:3])
    expect_valid_identical(vorn_file_attributes()$origin, t[[3]])
    expect_valid_identical(vorn_mr_sets()[[1]]$label, t[[2]])
    # A user-missing text reads back as NA.  (The texts fit a missing
    # value's 8 bytes, beyond which the engine pads them.)
    expect_identical(as.vector(vorn_read_cases()[[1]]), c(t[1:2], NA))
    # The engine counts a string variable's width in its own bytes.
    width <- max(nchar(vapply(t, function(x) rawToChar(held_bytes(x, mode$page)), ""),
                       type = "bytes"))
    expect_identical(vorn_dataset_variables("ds")$type[[1]], width)
    expect_valid_identical(vorn_datasets(), "ds")
    # The split readers: a group per case, its texts as written (the
    # user-missing one NA).
    engine("fixture split ds n")
    groups <- vorn_read_split_groups()
    expect_identical(vapply(groups, function(g) as.vector(g[[1]]), ""), c(t[1:2], NA))
    expect_true(all(validEnc(groups[[2]][[1]])))
    expect_valid_identical(unlist(vorn_for_each_split_group(function(g) as.character(g$f))),
                           t[c(2, 3, 2)])
  })

  test_that(sprintf("output texts are held in the code page and shown by the page (%s)", name), {
    mode <- modes[[name]]
    local_mode(mode)
    folder <- local_folder()
    vorn_set_temp_folder(folder)
    t <- mode$text
    vorn_start_procedure(t[[1]])
    vorn_text_block(t[[2]], t[[3]])
    x <- matrix(1:2, 1, dimnames = list(t[[1]], t[2:3]))
    vorn_pivot_table(x, t[[3]], caption = t[[1]])
    vorn_end_procedure()
    page <- readBin(vorn_output_html(), "raw", 1e6)
    charset <- if (is.na(mode$page)) "utf-8" else mode$page
    expect_true(has_bytes(page, sprintf("<meta charset=\"%s\">", charset), NA))
    for (text in t) expect_true(has_bytes(page, text, mode$page))
    # XPath answers come back as the same characters, counted as such.
    vorn_xpath_snapshot("h")
    expect_valid_identical(vorn_xpath("h", "string(@name)", context = "//textBlock"), t[[2]])
    expect_valid_identical(vorn_xpath("h", "//textBlock"), t[[3]])
    expect_identical(vorn_xpath("h", "string-length(string(caption))",
                                context = "//pivotTable", type = "numeric"),
                     as.double(nchar(t[[1]])))
    expect_valid_identical(vorn_xpath("h", "string(//pivotTable/title)"), t[[3]])
  })
}

test_that("the page shows the code page's texts right in a browser", {
  skip_if_no_chromium()
  for (mode in modes[c("cp1252", "latin2")]) {
    local_mode(mode)
    folder <- local_folder()
    vorn_set_temp_folder(folder)
    vorn_start_procedure("Shown")
    vorn_text_block("Texts", paste(mode$text, collapse = " "))
    vorn_end_procedure()
    dom <- render_page(vorn_output_html())
    Encoding(dom) <- "UTF-8"
    expect_true(grepl(paste(mode$text, collapse = " "), dom, fixed = TRUE))
  }
})

test_that("file handles and dataset names from the engine are converted", {
  local_mode(modes$latin2)
  engine(paste("handle add", rawToChar(held_bytes("\u0141\u00f3d\u017a", "ISO-8859-2"))))
  expect_valid_identical(vorn_file_handles(), "\u0141\u00f3d\u017a")
  vorn_data_step(vorn_create_dataset("\u017c\u00f3\u0142\u0107"))
  expect_valid_identical(vorn_datasets(), "\u017c\u00f3\u0142\u0107")
})

# A text the code page cannot hold, wherever it is, is refused before the
# engine is asked to change anything: the dataset of that name keeps its
# cases and its dictionary.
refusals <- list(
  cell = list(data = data.frame(x = c("a", "\u0142a")), where = "column \"x\", row 2"),
  name = list(data = stats::setNames(data.frame(1), "\u0142"), where = "names(data)"),
  label = list(data = data.frame(x = structure("a", label = "o\u0142")),
               where = "the \"label\" attribute of column \"x\""),
  level = list(data = data.frame(x = factor(c("a", "\u0142"))),
               where = "the levels of column \"x\", level 2"),
  labelled = list(data = structure(list(x = structure(c(1, 2), class = "haven_labelled",
                                                      labels = stats::setNames(1:2 + 0, c("a", "\u0142")))),
                                   class = "data.frame", row.names = 1:2),
                  where = "the value labels of column \"x\", label 2"))

test_that("a text the code page cannot hold is refused with nothing written", {
  local_mode(modes$cp1252)
  old <- data.frame(x = c("caf\u00e9", "b"))
  vorn_data_step(vorn_create_dataset_from("ds", old, activate = TRUE))
  before <- vorn_read_cases()
  for (case in names(refusals)) {
    journal_clear()
    e <- expect_error(vorn_data_step(vorn_create_dataset_from("ds", refusals[[case]]$data,
                                                              replace = TRUE)),
                      class = "vorn_invalid_argument")
    expect_identical(e$argument, "data")
    expect_identical(e$character, "\u0142")
    expect_match(conditionMessage(e), refusals[[case]]$where, fixed = TRUE)
    expect_match(conditionMessage(e), "\"\u0142\" (U+0142)", fixed = TRUE)
    expect_match(conditionMessage(e), "WINDOWS-1252", fixed = TRUE)
    expect_false(any(startsWith(journal(), "CreateDataset(")), label = case)
  }
  e <- expect_error(vorn_data_step(vorn_write_cases("ds", data.frame(x = c("a", "b", "\u0142")),
                                                    before = TRUE)),
                    class = "vorn_invalid_argument")
  expect_identical(e$row, 3L)
  e <- expect_error(vorn_data_step(vorn_set_cell("ds", 1:2, "x", c("d", "\u0142"))),
                    class = "vorn_invalid_argument")
  expect_identical(e$argument, "value")
  expect_identical(e$row, 2L)
  e <- expect_error(vorn_data_step(vorn_set_value_label("ds", "x", c("a", "b"), c("A", "\u0142"))),
                    class = "vorn_invalid_argument")
  expect_identical(e$argument, "label")
  # Any other text argument: refused before its call.
  journal_clear()
  e <- expect_error(vorn_data_step(vorn_set_variable_label("ds", "x", "\u0142")),
                    class = "vorn_invalid_argument")
  expect_identical(e$argument, "label")
  expect_match(conditionMessage(e), "`label`", fixed = TRUE)
  expect_identical(deparse(e$call[[1L]]), "vorn_set_variable_label")
  expect_false(any(startsWith(journal(), "SetVarLabelInDS(")))
  expect_identical(vorn_read_cases(), before)
  expect_identical(nrow(vorn_value_labels(1)), 0L)
  # A pivot table, built in many calls, is refused before its first.
  vorn_start_procedure("P")
  journal_clear()
  e <- expect_error(vorn_pivot_table(matrix(1, dimnames = list("a", "\u0142")), "T"),
                    class = "vorn_invalid_argument")
  expect_identical(e$argument, "x")
  expect_false(any(startsWith(journal(), "StartPivotTable(")))
  vorn_end_procedure()
})

test_that("the code page comes from the profile, else from the runtime locale", {
  local_mode(modes$latin2)
  text <- "\u017c\u00f3\u0142\u0107"
  write_and_read <- function() {
    vorn_data_step(vorn_create_dataset_from("ds", data.frame(x = text), replace = TRUE,
                                            activate = TRUE))
    vorn_read_cases()$x
  }
  # The engine's runtime locale names it, in either form.
  for (locale in c("pl_PL.ISO-8859-2", "Polish_Poland.1250")) {
    if (locale == "Polish_Poland.1250") engine("set codepage CP1250")
    engine(paste("set clocale", locale))
    expect_valid_identical(write_and_read(), text)
  }
  # A locale that names another code page is wrong, and the profile's wins.
  engine("set clocale pl_PL.ISO-8859-1")
  expect_error(write_and_read(), class = "vorn_invalid_argument")
  profile <- vorn_reference_profile()
  profile$code_page <- "CP1250"
  old <- vorn_set_engine_profile(profile)
  on.exit(vorn_set_engine_profile(old), add = TRUE)
  expect_valid_identical(write_and_read(), text)
})

test_that("where no code page is named texts keep their bytes, and the session is told once", {
  local_mode(modes$cp1252)
  engine("set clocale C")
  vorn:::forget_engine_texts()
  rm(list = intersect("told", ls(vorn:::text_state)), envir = vorn:::text_state)
  cafe <- rawToChar(as.raw(c(0x63, 0x61, 0x66, 0xe9)))
  engine(paste("handle add", cafe))
  expect_message(handles <- vorn_file_handles(), class = "vorn_code_page_message")
  expect_identical(charToRaw(handles), charToRaw(cafe))
  expect_silent(vorn_file_handles())
})

test_that("Unicode mode converts nothing and asks the engine once", {
  local_mode(modes$unicode)
  vorn_file_handles()
  journal_clear()
  for (i in 1:3) vorn_file_handles()
  expect_identical(calls_of("IsUTF8mode"), character())
  expect_identical(calls_of("GetCLocale"), character())
})

test_that("runtime locale names give their code page", {
  cases <- c("English_United States.1252" = "CP1252", "de_DE.ISO-8859-1" = "ISO-8859-1",
             "de_DE.ISO-8859-15@euro" = "ISO-8859-15", "en_US.UTF-8" = "UTF-8",
             "English_United States.65001" = "UTF-8", "C" = NA, "POSIX" = NA,
             "xx_NOWHERE.none" = NA, "en_US." = NA)
  for (locale in names(cases)) {
    expect_identical(vorn:::code_page_of_locale(locale), unname(cases[locale]), label = locale)
  }
  expect_identical(vorn:::code_page_of_locale(NA_character_), NA_character_)
})

test_that("the self-check passes the right code page and fails a wrong one", {
  cases <- list(
    list(engine = NA, profile = NULL, result = "pass"),
    list(engine = "WINDOWS-1252", profile = NULL, result = "pass"),
    list(engine = "ISO-8859-2", profile = "ISO-8859-2", result = "pass"),
    list(engine = "ISO-8859-2", profile = "WINDOWS-1252", result = "fail"),
    list(engine = "WINDOWS-1252", profile = "ISO-8859-2", result = "fail"),
    list(engine = "WINDOWS-1252", profile = "CP1250", result = "fail"),
    list(engine = "WINDOWS-1252", profile = "UTF-8", result = "fail"),
    list(engine = "WINDOWS-1252", profile = NULL, clocale = "C", result = "skip"))
  for (case in cases) {
    local_mode(list(page = case$engine))
    if (!is.null(case$clocale)) engine(paste("set clocale", case$clocale))
    vorn_data_step(vorn_create_dataset_from("mine", data.frame(s = "caf\u00e9"), activate = TRUE))
    profile <- vorn_reference_profile()
    profile$code_page <- case$profile
    x <- suppressMessages(vorn_check_engine(profile), classes = "vorn_code_page_message")
    row <- x[x$check == "code page", ]
    info <- paste(case$engine, case$profile, row$detail)
    expect_identical(row$result, case$result, info = info)
    if (case$result == "fail") expect_match(row$detail, "the engine's code page is another one", info = info)
    # The other rows keep to their verdicts in Unicode mode.
    others <- x$result[x$check != "code page"]
    expect_false(any(others == "fail"), info = paste(x$check, x$result, x$detail, collapse = "\n"))
    expect_identical(vorn_read_cases()$s, "caf\u00e9")
  }
})
