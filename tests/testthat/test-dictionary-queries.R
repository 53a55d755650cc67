# Variable dictionary queries: the vectorised .Call queries and the
# single-value .C queries over the active dataset.

all_indices <- function() list(0L, 1L, 2L, 3L, 4L, 5L)

test_that("the vectorised queries read every variable of the active dataset", {
  local_dictionary()
  expect_identical(vcall("ext_GetVarNames", all_indices(), slot()),
                   c("id", "group", "score", "short", "long", "straße", "0"))
  expect_identical(vcall("ext_GetVarLabels", all_indices(), slot()),
                   c("Identifier", "", "Größe in m", "", "", "", "0"))
  expect_identical(vcall("ext_GetVarFormats", all_indices(), slot()),
                   c("F8.2", "A8", "F10.3", "A4", "A12", "F8.2", "0"))
  expect_identical(vcall("ext_GetVarMeasurementLevels", all_indices(), slot()),
                   c("scale", "nominal", "ordinal", "nominal", "nominal", "scale", "0"))
  expect_identical(vcall("ext_GetVarTypes", all_indices(), slot()),
                   c(0L, 8L, 0L, 4L, 12L, 0L, 0L))
  expect_identical(vcall("ext_GetVarFormatTypes", all_indices(), slot()),
                   c(5L, 1L, 5L, 1L, 1L, 5L, 0L))
  # Doubles serve as indices as well.
  expect_identical(vcall("ext_GetVarNames", list(2, 0), slot()), c("score", "id", "0"))
})

test_that("a vectorised query stops at the first failing index", {
  local_dictionary()
  cases <- list(
    list("ext_GetVarNames", "GetVariableName", c("id", "", "", "12")),
    list("ext_GetVarLabels", "GetVariableLabel", c("Identifier", "", "", "12")),
    list("ext_GetVarFormats", "GetVariableFormat", c("F8.2", "", "", "12")),
    list("ext_GetVarMeasurementLevels", "GetVariableMeasurementLevel",
         c("scale", "", "", "12")),
    list("ext_GetVarFormatTypes", "GetVariableFormatType", c(5L, NA, NA, 12L)))
  for (case in cases) {
    journal_clear()
    err <- slot()
    expect_identical(vcall(case[[1]], list(0L, 99L, 1L), err), case[[3]], info = case[[1]])
    expect_identical(err, 12L, info = case[[1]])
    # Index 1 is never asked.
    expect_length(calls_of(case[[2]]), 2)
  }
  types <- vcall("ext_GetVarTypes", list(0L, 99L, 1L), slot())
  expect_identical(types[c(1, 4)], c(0L, 12L))
  expect_length(calls_of("GetVariableType"), 2)
})

test_that("an empty index list asks nothing and returns the incoming code", {
  local_dictionary()
  expect_identical(vcall("ext_GetVarNames", list(), slot()), "0")
  expect_identical(vcall("ext_GetVarTypes", list(), slot()), 0L)
  # A text query entered with a code in its slot queries nothing.
  err <- 5L + slot()
  expect_identical(vcall("ext_GetVarLabels", list(0L, 1L), err), c("", "", "5"))
  expect_length(journal(), 0)
})

test_that("measurement-level codes become words, any other code 'error'", {
  local_dictionary()
  for (i in 0:4) engine(sprintf("dict level dict %s %d",
                                c("id", "group", "score", "short", "long")[i + 1],
                                c(1L, 2L, 3L, 4L, 7L)[i + 1]))
  expect_identical(vcall("ext_GetVarMeasurementLevels", list(0L, 1L, 2L, 3L, 4L), slot()),
                   c("unknown", "nominal", "ordinal", "scale", "error", "0"))
  # The single-value query hands out the code itself.
  expect_identical(vc("ext_GetVariableMeasurementLevel", level = 0L, 4L, err = 0L)$level, 7L)
  expect_identical(vorn_dictionary()$measure[1:5],
                   c("unknown", "nominal", "ordinal", "scale", "error"))
})

test_that("the single-value queries answer through their outputs", {
  local_dictionary()
  expect_identical(vc("ext_GetVariableCount", count = -1L, err = -1L)[c("count", "err")],
                   list(count = 6L, err = 0L))
  text_queries <- c(ext_GetVariableName = "score", ext_GetVariableLabel = "Größe in m",
                    ext_GetVariableFormat = "F10.3")
  for (name in names(text_queries)) {
    r <- vc(name, out = "x", 2L, err = 0L)
    expect_identical(r$out, text_queries[[name]], info = name)
    expect_identical(r$err, 0L, info = name)
    # Out of range: an empty text and the engine's code.
    r <- vc(name, out = "x", 99L, err = 0L)
    expect_identical(r[c("out", "err")], list(out = "", err = 12L), info = name)
  }
  expect_identical(vc("ext_GetVariableType", type = -1L, 4L, err = 0L)$type, 12L)
  r <- vc("ext_GetVariableFormatType", 2L, f1 = 0L, f2 = 0L, f3 = 0L, err = -1L)
  expect_identical(unlist(r[c("f1", "f2", "f3", "err")]),
                   c(f1 = 5L, f2 = 10L, f3 = 3L, err = 0L))
  expect_identical(vc("ext_GetWeightVar", weight = "x", err = -1L)[c("weight", "err")],
                   list(weight = "score", err = 0L))
  engine("fixture weight dict none")
  expect_identical(vc("ext_GetWeightVar", weight = "x", err = -1L)$weight, "")
})

test_that("without an active dataset the single-value queries report the engine's code", {
  local_engine()
  r <- vc("ext_GetVariableName", out = "x", 0L, err = 0L)
  expect_identical(r[c("out", "err")], list(out = "", err = 14L))
  expect_identical(vc("ext_GetWeightVar", weight = "x", err = 0L)[c("weight", "err")],
                   list(weight = "", err = 14L))
  expect_identical(vcall("ext_GetVarNames", list(0L), slot()), c("", "14"))
})

test_that("R's functions give the dictionary as a data frame", {
  local_dictionary()
  d <- vorn_dictionary()
  expect_s3_class(d, "data.frame")
  expect_s3_class(d, "vorn_dictionary")
  expect_identical(names(d), c("name", "type", "width", "label", "format", "measure"))
  expect_identical(d$name[3], "score")
  expect_identical(d$format[3], "F10.3")
  expect_identical(d$type[d$width > 0L][1L], sprintf("string(%d)", d$width[d$width > 0L][1L]))
  expect_identical(unique(d$type[d$width == 0L]), "numeric")
  f <- vorn_variable_format("score")
  expect_identical(unclass(f), structure(c(type = 5L, width = 10L, decimals = 3L),
                                         format = "F10.3"))
  expect_output(print(f), "F10.3 (type 5, width 10, decimals 3)", fixed = TRUE)
  shown <- capture.output(print(d))
  expect_true(any(grepl("^  id: 1 \"one\", 2 \"zwei \u00fc\"$", shown)))
  expect_true(any(grepl("^  score: 0 to 10; 99$", shown)))
  expect_identical(sum(shown %in% c("Value labels:", "Missing values:")), 2L)
  expect_identical(vorn_weight_variable(), "score")
  engine("fixture weight dict none")
  expect_identical(vorn_weight_variable(), NA_character_)
  engine("fail GetVariableLabel 71")
  expect_error(vorn_dictionary(), class = "vorn_error")
})

test_that("without the profile's missing-value codes, each answer of the engine is listed once", {
  local_rows(c(a = 0, b = 0, c = 0, d = 0, s = 4), "1 2 3 4 x")
  engine("casedata missing ds c 1 9")
  vorn_set_engine_profile(vorn_contract_profile())
  on.exit(vorn_set_engine_profile(NULL))
  d <- vorn_dictionary()
  expect_named(attr(d, "missing_values"), c("a", "b", "c", "d", "s"))
  shown <- capture.output(print(d))
  at <- grep("^Missing values", shown)
  expect_length(at, 1L)
  expect_match(shown[at], "gives no missing_formats", fixed = TRUE)
  expect_identical(shown[-seq_len(at)], c("  format code 0, values 0, 0, 0: a, b, d",
                                          "  format code 1, values 9, 0, 0: c",
                                          "  format code 0, values \"\", \"\", \"\": s"))
  expect_output(print(attr(d, "missing_values")$c),
                "format code 1, values 9, 0, 0 (the code's meaning is the engine's)", fixed = TRUE)
  # With the codes: only the definitions, one a variable.
  vorn_set_engine_profile(NULL)
  shown <- capture.output(print(vorn_dictionary()))
  expect_identical(shown[-seq_len(grep("^Missing values:$", shown))], "  c: 9")
})

# The engine's calls of a dictionary of `n` variables (numeric and string
# by turns, each with a value label and a missing value): each function's
# count, taken from the journal while `fn` runs.
calls_for_variables <- function(n, fn) {
  local_engine()
  engine("fixture dataset wide")
  for (i in seq_len(n)) {
    string <- i %% 2L == 0L
    engine(sprintf("fixture variable wide v%d %d", i, if (string) 4L else 0L))
    engine(if (string) sprintf("dict clabel wide v%d a A", i)
           else sprintf("dict nlabel wide v%d 1 one", i))
    engine(if (string) sprintf("dict cmissing wide v%d 1 zz", i)
           else sprintf("dict nmissing wide v%d 1 9", i))
  }
  engine("fixture active wide")
  journal_clear()
  fn(n)
  table(sub("\\(.*$", "", journal()))
}

test_that("the dictionary and lookups by position cost a constant number of calls a variable", {
  sizes <- c(10L, 20L, 40L)
  per_size <- lapply(sizes, calls_for_variables, function(n) {
    d <- vorn_dictionary()
    expect_identical(nrow(d), n)
    expect_length(attr(d, "value_labels"), n)
    expect_length(attr(d, "missing_values"), n)
  })
  totals <- vapply(per_size, sum, 0)
  # Calls that grow by the same step per variable: linear, no term in n^2.
  expect_identical(diff(totals) / diff(sizes), rep((totals[2] - totals[1]) / 10, 2))
  # Each name is asked for once.
  expect_identical(as.integer(per_size[[3]][["GetVariableName"]]), 40L)

  # One variable by position, the last one, in datasets of every size.
  lookups <- vapply(sizes, function(n) sum(calls_for_variables(n, function(n) {
    vorn_value_labels(n)
    expect_identical(vorn_missing_values(n)$variable, sprintf("v%d", n))
  })), 0)
  expect_identical(lookups, rep(lookups[1], 3))
})

test_that("the print says which missing-value codes the profile lacks, and cuts long texts", {
  local_engine()
  wide <- strrep("w", 300)
  vorn_data_step({
    vorn_create_dataset_from("printed", data.frame(s = wide, n = 1), replace = TRUE,
                             activate = TRUE)
    vorn_set_missing_values("printed", "s", c("x", "yy"))
  })
  # The engine may give the values padded to the variable's width; the
  # print shows them quoted, without the padding, and cuts long ones.
  shown <- capture.output(print(vorn_dictionary()))
  expect_identical(grep("^  s: ", shown, value = TRUE), '  s: "x", "yy"')
  expect_lte(max(nchar(shown)), 120L)
  expect_identical(vorn:::shown_values(c(paste0(strrep("y", 60), "  "), "a b  ")),
                   c(sprintf('"%s..."', strrep("y", 40)), '"a b"'))
  # A profile whose code for "none" is not the engine's: the codes it does
  # give are named, not said to be missing.
  mine <- vorn_engine_profile("mine", missing_formats = c(
    none = 7L, one = 1L, two = 2L, three = 3L, range = -2L, range_one = -3L))
  old <- vorn_set_engine_profile(mine)
  on.exit(vorn_set_engine_profile(old))
  shown <- capture.output(print(vorn_dictionary()))
  heading <- grep("^Missing values, as the engine answers", shown, value = TRUE)
  expect_length(heading, 1L)
  expect_no_match(heading, "gives no missing_formats", fixed = TRUE)
  expect_match(heading, "not among the missing_formats of the engine profile in use, \"mine\": none 7",
               fixed = TRUE)
  expect_true("  format code 0, values 0, 0, 0: n" %in% shown)
  expect_true('  s: "x", "yy"' %in% shown)
})
