# Data steps, the dataset lists and the editing entry points: the arguments
# the engine receives, the codes that come back, and the engine's rules.

# One .C call of an entry point; returns its outputs by name.
# NAOK lets R's NA and infinities through to the entry point.
forward <- function(name, args) do.call(vc, c(list(name), args, NAOK = TRUE))

step_code <- function(name, ...) forward(name, list(..., err = 0L))$err

start_step <- function() expect_equal(step_code("ext_StartDataStep"), 0L)

variable_info <- function(ds, index) {
  lines <- strsplit(engine(paste("ds variable", ds, index)), "\n", fixed = TRUE)[[1]]
  keys <- sub("=.*", "", lines)
  values <- sub("^[^=]*=", "", lines)
  split(values, keys)
}

# Each entry point's arguments (the error slot last), the backend function,
# the call the engine must see and the outputs the call must leave.
forwarders <- list(
  list("ext_StartDataStep", list(), "StartDataStep", "StartDataStep()"),
  list("ext_EndDataStep", list(), "EndDataStep", "EndDataStep()"),
  list("ext_CreateDataset", list("d", 5L, -1L), "CreateDataset",
       'CreateDataset("d", 1, 1)'),
  list("ext_CreateDataset", list("d", 0L, 0L), "CreateDataset",
       'CreateDataset("d", 0, 0)'),
  list("ext_CreateDataset", list("d", NA_integer_, 0L), "CreateDataset",
       'CreateDataset("d", 1, 0)'),
  list("ext_CloseDataset", list("d"), "CloseDataset", 'CloseDataset("d")'),
  list("ext_SetActive", list(c("d", "e")), "SetActive", 'SetActive("d")'),
  list("ext_GetVarCountInDS", list("d", count = 7L), "GetVarCountInDS",
       'GetVarCountInDS("d", &)', list(count = 0L)),
  list("ext_GetVarNameInDS", list("d", 3L, var = "kept"), "GetVarNameInDS",
       'GetVarNameInDS("d", 3, &)', list(var = "")),
  list("ext_GetVarTypeInDS", list("d", 3L, type = 7L), "GetVarTypeInDS",
       'GetVarTypeInDS("d", 3, &)', list(type = 0L)),
  list("ext_InsertVariable", list("d", 2L, "v", 8L), "InsertVariable",
       'InsertVariable("d", 2, "v", 8)'),
  list("ext_SetVarLabelInDS", list("d", 1L, c("first", "second")),
       "SetVarLabelInDS", 'SetVarLabelInDS("d", 1, "first")'),
  list("ext_SetVarLabelInDS", list("d", 1L, ""), "SetVarLabelInDS",
       'SetVarLabelInDS("d", 1, "")'),
  list("ext_SetVarFormatInDS", list("d", 1L, 5L, 10L, 3L), "SetVarFormatInDS",
       'SetVarFormatInDS("d", 1, 5, 10, 3)'),
  list("ext_SetVarMeasurementLevelInDS", list("d", 1L, "ordinal"),
       "SetVarMeasurementLevelInDS", 'SetVarMeasurementLevelInDS("d", 1, "ordinal")'),
  list("ext_SetVarNMissingValuesInDS", list("d", 1L, 1L, 9, NA_real_, -Inf),
       "SetVarNMissingValuesInDS", 'SetVarNMissingValuesInDS("d", 1, 1, 9, NA, -Inf)'),
  list("ext_SetVarCMissingValuesInDS", list("d", 1L, 2L, "x", "y", ""),
       "SetVarCMissingValuesInDS", 'SetVarCMissingValuesInDS("d", 1, 2, "x", "y", "")'),
  list("ext_SetVarNValueLabelInDS", list("d", 1L, 2.5, "two and a half"),
       "SetVarNValueLabelInDS", 'SetVarNValueLabelInDS("d", 1, 2.5, "two and a half")'),
  list("ext_SetVarCValueLabelInDS", list("d", 1L, "a", "A"),
       "SetVarCValueLabelInDS", 'SetVarCValueLabelInDS("d", 1, "a", "A")'),
  list("ext_InsertCase", list("d", 4L), "InsertCase", 'InsertCase("d", 4)'),
  list("ext_InsertCase", list("d", NA_integer_), "InsertCase",
       'InsertCase("d", -2147483648)'),
  list("ext_SetNCellValue", list("d", 4L, 1L, NA_real_), "SetNCellValue",
       'SetNCellValue("d", 4, 1, NA)'),
  list("ext_SetNCellValue", list("d", 4L, 1L, NaN), "SetNCellValue",
       'SetNCellValue("d", 4, 1, NaN)'),
  list("ext_SetNCellValue", list("d", 4L, 1L, Inf), "SetNCellValue",
       'SetNCellValue("d", 4, 1, Inf)'),
  list("ext_SetNCellValue", list("d", 0L, 6L, -0.125), "SetNCellValue",
       'SetNCellValue("d", 0, 6, -0.125)'),
  list("ext_SetCCellValue", list("d", 4L, 1L, ""), "SetCCellValue",
       'SetCCellValue("d", 4, 1, "")')
)

test_that("each entry point passes its arguments on and reports the engine's code", {
  for (f in forwarders) {
    local_engine()
    engine(paste("fail", f[[3]], 29))
    r <- forward(f[[1]], c(f[[2]], err = 0L))
    expect_equal(journal(), f[[4]], label = f[[1]])
    expect_equal(r$err, 29L, label = f[[1]])
    for (out in names(f[5][[1]])) {
      expect_identical(r[[out]], f[[5]][[out]], label = paste(f[[1]], out))
    }
  }
})

test_that("without a usable engine every entry point reports 8011 and calls nothing", {
  skip_if_no_tools()
  homes <- c(file.path(tempdir(), "nowhere", ""), tools_path("partial", ""))
  for (home in homes) {
    got <- run_fresh(function(forwarders) {
      loadNamespace("vorn")
      lapply(forwarders, function(f) {
        do.call(.C, c(list(f[[1]]), f[[2]], err = 0L, NAOK = TRUE,
                       PACKAGE = "RInvokeVorn"))
      })
    }, env = c(VORN_HOME = home), args = list(forwarders = forwarders))
    for (k in seq_along(forwarders)) {
      f <- forwarders[[k]]
      expect_equal(got[[k]]$err, 8011L, label = paste(home, f[[1]]))
      # Outputs stay as R passed them.
      for (out in names(f[5][[1]])) {
        expect_identical(got[[k]][[out]], f[[2]][[out]], label = paste(f[[1]], out))
      }
    }
    lists <- run_fresh(function() {
      loadNamespace("vorn")
      list(.Call("ext_GetVornDatasets", 0L, PACKAGE = "RInvokeVorn"),
           .Call("ext_GetOpenedVornDatasets", 0L, PACKAGE = "RInvokeVorn"))
    }, env = c(VORN_HOME = home))
    expect_equal(lists, list("8011", "8011"))
  }
})

test_that("the GetVarInDS getters deliver the engine's values and codes", {
  local_engine()
  engine("fixture dataset d")
  engine("fixture variable d num 0")
  engine("fixture variable d str 6")
  expect_equal(vc("ext_GetVarCountInDS", "d", count = 0L, err = 0L)[2:3],
               list(count = 2L, err = 0L))
  expect_equal(vc("ext_GetVarNameInDS", "d", 1L, var = "", err = 0L)[3:4],
               list(var = "str", err = 0L))
  expect_equal(vc("ext_GetVarTypeInDS", "d", 0L, type = -1L, err = 0L)$type, 0L)
  expect_equal(vc("ext_GetVarTypeInDS", "d", 1L, type = -1L, err = 0L)$type, 6L)
  expect_equal(vc("ext_GetVarNameInDS", "d", 2L, var = "x", err = 0L)[3:4],
               list(var = "", err = 12L))
  expect_equal(vc("ext_GetVarCountInDS", "none", count = 5L, err = 0L)[2:3],
               list(count = 0L, err = 11L))
})

test_that("a text answered together with a code gives way to the empty text", {
  # With `keep` the engine does its work and reports the code beside its
  # answer, as a backend may: the code must decide what R sees.
  local_dictionary()
  engine("fixture dataset d")
  engine("fixture variable d num 0")
  cases <- list(
    list("ext_GetVarNameInDS", "GetVarNameInDS", list("d", 0L, out = "x")),
    list("ext_GetVariableName", "GetVariableName", list(out = "x", 0L)),
    list("ext_GetVariableLabel", "GetVariableLabel", list(out = "x", 0L)),
    list("ext_GetVariableFormat", "GetVariableFormat", list(out = "x", 0L)),
    list("ext_GetWeightVar", "GetWeightVar", list(out = "x")),
    list("ext_GetOutputLanguage", "GetOutputLanguage", list(out = "x")),
    list("ext_TransCode", "TransCode", list(out = "x", "abc")))
  for (case in cases) {
    engine(paste("fail", case[[2]], 29, 1, "keep"))
    r <- forward(case[[1]], c(case[[3]], err = 0L))
    expect_identical(r[c("out", "err")], list(out = "", err = 29L), label = case[[1]])
    engine("fail clear")
  }
})

# The two list entry points, each against its backend function.
lists <- c(ext_GetVornDatasets = "GetVornDatasets",
           ext_GetOpenedVornDatasets = "GetOpenedVornDatasets")

test_that("the dataset lists give the names and the code, and always release", {
  for (entry in names(lists)) {
    fn <- lists[[entry]]
    local_engine()
    expect_equal(vcall(entry, 0L), "0", label = entry)
    expect_equal(calls_of("FreeStringArray"), "FreeStringArray(&, 0)", label = entry)

    start_step()
    for (name in c("b", "a", "d\u00e9j\u00e0")) {
      expect_equal(step_code("ext_CreateDataset", name, 0L, 0L), 0L)
    }
    journal_clear()
    names <- vcall(entry, 0L)
    expect_equal(names, c("b", "a", "d\u00e9j\u00e0", "0"), label = entry)
    expect_equal(Encoding(names[3]), "UTF-8")
    expect_equal(calls_of("FreeStringArray"), "FreeStringArray(&, 3)", label = entry)
    expect_length(calls_of("IsUTF8mode"), 3)

    # A failing list call: a count delivered beside it gives empty names.
    engine(paste("fail", fn, "12 keep"))
    expect_equal(step_code("ext_CloseDataset", "b"), 0L)
    journal_clear()
    err <- integer(1)
    expect_equal(vcall(entry, err), c("", "", "12"), label = entry)
    expect_equal(err, 12L)
    expect_equal(calls_of("FreeStringArray"), "FreeStringArray(&, 2)", label = entry)

    engine(paste("fail", fn, "12"))
    journal_clear()
    expect_equal(vcall(entry, 0L), "12", label = entry)
    expect_equal(calls_of("FreeStringArray"), "FreeStringArray(NULL, 0)", label = entry)
    expect_account_clean()
  }
})

test_that("a dataset list survives the garbage collector", {
  local_engine()
  engine("fixture dataset one")
  engine("fixture dataset two")
  gctorture(TRUE)
  names <- vcall("ext_GetVornDatasets", 0L)
  gctorture(FALSE)
  expect_equal(names, c("one", "two", "0"))
  expect_account_clean()
})

test_that("data steps open and close, and guard every change", {
  local_engine()
  engine("fixture dataset outside")
  engine("fixture variable outside x 0")
  outside <- list(
    list("ext_EndDataStep"), list("ext_CreateDataset", "n", 0L, 0L),
    list("ext_CloseDataset", "outside"),
    list("ext_InsertVariable", "outside", 1L, "y", 0L),
    list("ext_InsertCase", "outside", 0L),
    list("ext_SetNCellValue", "outside", 0L, 0L, 1),
    list("ext_SetVarLabelInDS", "outside", 0L, "label"))
  for (call in outside) {
    expect_equal(do.call(step_code, call), 10L, label = call[[1]])
  }
  # Reading and activating need no data step.
  expect_equal(step_code("ext_SetActive", "outside"), 0L)
  expect_equal(vc("ext_GetVarCountInDS", "outside", count = 0L, err = 0L)$count, 1L)

  start_step()
  expect_equal(engine("ds step"), "1")
  expect_equal(step_code("ext_StartDataStep"), 16L)
  expect_equal(step_code("ext_CreateDataset", "new", 0L, 0L), 0L)
  expect_equal(vcall("ext_GetOpenedVornDatasets", 0L), c("new", "0"))
  expect_equal(step_code("ext_EndDataStep"), 0L)
  expect_equal(engine("ds step"), "0")
  expect_equal(vcall("ext_GetVornDatasets", 0L), c("outside", "new", "0"))
  expect_equal(vcall("ext_GetOpenedVornDatasets", 0L), "0")
  expect_equal(engine("ds active"), "outside")
  expect_account_clean()
})

test_that("CreateDataset replaces and activates by its flags; CloseDataset drops", {
  local_engine()
  start_step()
  expect_equal(step_code("ext_CreateDataset", "a", 0L, 0L), 0L)
  expect_equal(engine("ds active"), "")
  expect_equal(step_code("ext_InsertVariable", "a", 0L, "x", 0L), 0L)
  expect_equal(step_code("ext_CreateDataset", "a", 0L, 0L), 15L)
  expect_equal(step_code("ext_CreateDataset", "", 0L, 0L), 25L)
  expect_equal(step_code("ext_CreateDataset", "a", 1L, 1L), 0L)
  expect_equal(vc("ext_GetVarCountInDS", "a", count = -1L, err = 0L)$count, 0L)
  expect_equal(engine("ds active"), "a")
  expect_equal(vcall("ext_GetVornDatasets", 0L), c("a", "0"))
  expect_equal(step_code("ext_SetActive", "missing"), 11L)
  expect_equal(step_code("ext_CloseDataset", "a"), 0L)
  expect_equal(engine("ds active"), "")
  expect_equal(step_code("ext_CloseDataset", "a"), 11L)
  expect_equal(vcall("ext_GetVornDatasets", 0L), "0")
  expect_account_clean()
})

test_that("the engine refuses edits that do not fit the dataset", {
  local_engine()
  start_step()
  expect_equal(step_code("ext_CreateDataset", "e", 0L, 0L), 0L)
  expect_equal(step_code("ext_InsertVariable", "e", 0L, "num", 0L), 0L)
  expect_equal(step_code("ext_InsertVariable", "e", 1L, "str", 3L), 0L)
  expect_equal(step_code("ext_InsertCase", "e", 0L), 0L)
  refused <- list(
    list(11L, "ext_InsertVariable", "nope", 0L, "x", 0L),
    list(12L, "ext_InsertVariable", "e", 3L, "x", 0L),
    list(19L, "ext_InsertVariable", "e", 2L, "", 0L),
    list(19L, "ext_InsertVariable", "e", 2L, "a b", 0L),
    list(18L, "ext_InsertVariable", "e", 2L, "NUM", 0L),
    list(17L, "ext_InsertVariable", "e", 2L, "x", -1L),
    list(17L, "ext_InsertVariable", "e", 2L, "x", 40000L),
    list(13L, "ext_InsertCase", "e", 2L),
    list(13L, "ext_InsertCase", "e", -1L),
    list(13L, "ext_SetNCellValue", "e", 1L, 0L, 1),
    list(12L, "ext_SetNCellValue", "e", 0L, 2L, 1),
    list(20L, "ext_SetNCellValue", "e", 0L, 1L, 1),
    list(20L, "ext_SetCCellValue", "e", 0L, 0L, "a"),
    list(21L, "ext_SetCCellValue", "e", 0L, 1L, "abcd"),
    list(22L, "ext_SetVarFormatInDS", "e", 0L, 1L, 8L, 0L),
    list(22L, "ext_SetVarFormatInDS", "e", 0L, 5L, 8L, 8L),
    list(22L, "ext_SetVarFormatInDS", "e", 1L, 1L, 4L, 0L),
    list(23L, "ext_SetVarMeasurementLevelInDS", "e", 0L, "interval"),
    list(23L, "ext_SetVarMeasurementLevelInDS", "e", 1L, "scale"),
    list(24L, "ext_SetVarNMissingValuesInDS", "e", 0L, 4L, 0, 0, 0),
    list(24L, "ext_SetVarNMissingValuesInDS", "e", 0L, -2L, 5, 1, 0),
    list(20L, "ext_SetVarNMissingValuesInDS", "e", 1L, 1L, 0, 0, 0),
    list(21L, "ext_SetVarCMissingValuesInDS", "e", 1L, 1L, "long", "", ""),
    list(24L, "ext_SetVarCMissingValuesInDS", "e", 1L, -2L, "a", "b", ""),
    list(20L, "ext_SetVarNValueLabelInDS", "e", 1L, 1, "one"),
    list(21L, "ext_SetVarCValueLabelInDS", "e", 1L, "long", "Long"))
  for (call in refused) {
    expect_equal(do.call(step_code, call[-1]), call[[1]],
                 label = paste(call[-1], collapse = " "))
  }
  # Nothing refused has changed the cell or the dictionary.
  expect_equal(strsplit(engine("ds dump e"), "\n")[[1]],
               c("num:0\tstr:3", paste0(engine("ds sysmis"), "\t")))
  expect_equal(variable_info("e", 1)$missing, "0   ")
})

test_that("dictionary edits reach the variable", {
  local_engine()
  start_step()
  expect_equal(step_code("ext_CreateDataset", "e", 0L, 0L), 0L)
  expect_equal(step_code("ext_InsertVariable", "e", 0L, "str", 4L), 0L)
  expect_equal(step_code("ext_InsertVariable", "e", 0L, "num", 0L), 0L)
  edits <- list(
    list("ext_SetVarLabelInDS", "e", 0L, "Number \u00e9"),
    list("ext_SetVarFormatInDS", "e", 0L, 3L, 10L, 1L),
    list("ext_SetVarMeasurementLevelInDS", "e", 0L, "Ordinal"),
    list("ext_SetVarNMissingValuesInDS", "e", 0L, -3L, 1, 5, 99),
    list("ext_SetVarNValueLabelInDS", "e", 0L, 1, "one"),
    list("ext_SetVarNValueLabelInDS", "e", 0L, 1, "One"),
    list("ext_SetVarFormatInDS", "e", 1L, 1L, 4L, 0L),
    list("ext_SetVarMeasurementLevelInDS", "e", 1L, "unknown"),
    list("ext_SetVarCMissingValuesInDS", "e", 1L, 2L, "x", "yy", "ignored"),
    list("ext_SetVarCValueLabelInDS", "e", 1L, "x", "Ex"))
  for (call in edits) expect_equal(do.call(step_code, call), 0L, label = call[[1]])
  num <- variable_info("e", 0)
  expect_equal(enc2utf8(`Encoding<-`(num$label, "UTF-8")), "Number \u00e9")
  expect_equal(num[c("name", "format", "measure", "missing")],
               list(name = "num", format = "3 10 1", measure = "3",
                    missing = "-3 1 5 99"))
  expect_equal(num[["label 1"]], "One")
  str <- variable_info("e", 1)
  expect_equal(str[c("name", "type", "format", "measure", "missing")],
               list(name = "str", type = "4", format = "1 4 0", measure = "1",
                    missing = "2 x yy "))
  expect_equal(str[["label x"]], "Ex")
})

test_that("cells are set and inserted cases and variables keep the others in place", {
  local_engine()
  start_step()
  for (call in list(list("ext_CreateDataset", "c", 0L, 0L),
                    list("ext_InsertVariable", "c", 0L, "n", 0L),
                    list("ext_InsertCase", "c", 0L),
                    list("ext_InsertCase", "c", 0L),
                    list("ext_SetNCellValue", "c", 1L, 0L, 7),
                    list("ext_SetNCellValue", "c", 0L, 0L, Inf),
                    list("ext_InsertVariable", "c", 0L, "s", 5L),
                    list("ext_SetCCellValue", "c", 1L, 0L, "\u00e9t\u00e9"),
                    list("ext_InsertCase", "c", 1L))) {
    expect_equal(do.call(step_code, call), 0L, label = call[[1]])
  }
  sysmis <- engine("ds sysmis")
  dump <- strsplit(engine("ds dump c"), "\n")[[1]]
  Encoding(dump) <- "UTF-8"
  expect_equal(dump, c("s:5\tn:0", paste0("\t", sysmis), paste0("\t", sysmis),
                       "\u00e9t\u00e9\t7"))
})

test_that("the R functions run a data step and report codes as conditions", {
  local_engine()
  err <- expect_error(vorn_create_dataset("x"), class = "vorn_engine_error")
  expect_s3_class(err, "vorn_error")
  expect_identical(err$code, 10L)
  expect_identical(err$meaning, "the call needs an open data step")
  expect_error(vorn_data_step({
    vorn_create_dataset("x")
    stop("inside")
  }), "inside")
  expect_equal(engine("ds step"), "0")

  vorn_data_step({
    vorn_create_dataset("from", activate = TRUE)
    for (v in c("n", "i", "g")) vorn_insert_variable("from", v)
    vorn_insert_variable("from", "s", 3L)
    vorn_insert_variable("from", "l", 0L)
    vorn_insert_case("from", 1L)
    vorn_insert_case("from", 1L)
  })
  expect_equal(vorn_dataset_variables("from"),
               data.frame(name = c("n", "i", "g", "s", "l"),
                          type = c(0L, 0L, 0L, 3L, 0L)))
  expect_equal(vorn_datasets(), c("x", "from"))
  expect_equal(engine("ds active"), "from")

  vorn_data_step({
    vorn_set_variable_label("from", "s", "Some text")
    vorn_set_missing_values("from", "s", c("abc", "z"))
    vorn_set_missing_values("from", 1, 9, range = c(-2, -1))
    vorn_set_value_label("from", "i", 1, "first")
    vorn_insert_case("from", 3)
    vorn_set_cell("from", 3, "s", "new")
    vorn_set_cell("from", 3, "n", 42)
    expect_equal(vorn_datasets(opened = TRUE), character())
    vorn_close_dataset("x")
  })
  expect_equal(vorn_datasets(), "from")
  expect_equal(variable_info("from", 3)[c("label", "missing")],
               list(label = "Some text", missing = "2 abc z "))
  expect_equal(variable_info("from", 0)$missing, "-3 -2 -1 9")
  expect_equal(variable_info("from", 1)[["label 1"]], "first")
  dump <- strsplit(engine("ds dump from"), "\n")[[1]]
  m <- engine("ds sysmis")
  expect_equal(dump[4], paste("42", m, m, "new", m, sep = "\t"))
  expect_account_clean()
})

test_that("an engine's refusal names the dataset, variable or case and says the next step", {
  local_engine()
  named <- function(code, pattern) {
    err <- expect_error(code, class = "vorn_engine_error")
    for (p in pattern) expect_match(conditionMessage(err), p, fixed = TRUE)
    err
  }
  step <- "the package has no data step open: edit datasets inside vorn_data_step()"
  named(vorn_create_dataset("x"), c('dataset "x": ', step))
  named(vorn_dataset_variables("nope"), 'dataset "nope": ')
  named(vorn_set_active("nope"), 'dataset "nope": ')
  vorn_data_step({
    vorn_create_dataset_from("d", data.frame(n = 1:3, s = c("a", "b", "c")), activate = TRUE)
    vorn_create_dataset_from("quiet", data.frame(n = 1))
  })
  err <- named(vorn_data_step(vorn_create_dataset("d")),
               c('dataset "d": ', "; pass replace = TRUE to replace the dataset of that name"))
  expect_no_match(conditionMessage(err), step, fixed = TRUE)
  err <- named(vorn_data_step(vorn_create_dataset_from("d", data.frame(n = 1))),
               c('dataset "d": ', "replace = TRUE"))
  # A failure the package can place: the case, with the count of the
  # dataset it made active; without a count for another dataset.
  named(vorn_data_step(vorn_insert_case("d", 40)), 'case 40 of dataset "d", which holds 3 cases: ')
  err <- named(vorn_data_step(vorn_insert_case("quiet", 40)), 'case 40 of dataset "quiet": ')
  expect_no_match(conditionMessage(err), "holds", fixed = TRUE)
  named(vorn_set_cell("d", 2, "s", "x"),
        c('case 2, variable "s" of dataset "d", which holds 3 cases: ', step))
  named(vorn_set_variable_label("d", 2, "L"), c('variable 2 of dataset "d": ', step))
  named(vorn_set_missing_values("d", "n", 9), 'variable "n" of dataset "d": ')
  named(vorn_write_cases("d", data.frame(n = 1, s = "z"), before = TRUE),
        c('dataset "d": ', step))
  named(vorn_set_file_attribute("d", "a", "b"), 'dataset "d": ')
  # Whatever the engine's code: an injected one is named the same way.
  engine("fail SetActive 4242")
  err <- named(vorn_set_active("d"), 'dataset "d": ')
  expect_identical(err$code, 4242L)
  # A refusal of the package's own is not prefixed: it names its argument.
  err <- expect_error(vorn_set_cell("d", 1, "nope", 1), class = "vorn_invalid_argument")
  expect_match(conditionMessage(err), "^invalid argument")
  expect_account_clean()
})

test_that("every variable editor's refusal names the variable and the dataset", {
  local_engine()
  vorn_data_step(vorn_create_dataset_from("d", data.frame(n = 1:2, s = c("a", "b")),
                                          activate = TRUE))
  # The variable as the user gave it (name or position), a value of its
  # type, and how a refusal names it: as given, and by name (a cell's).
  variables <- list(list("n", 7, '"n"', '"n"'), list("s", "x", '"s"', '"s"'),
                    list(1, 7, "1", '"n"'), list(2, "x", "2", '"s"'))
  editors <- list(
    label = function(v, x) vorn_set_variable_label("d", v, "L"),
    format = function(v, x) vorn_set_variable_format("d", v, 5, 8),
    level = function(v, x) vorn_set_measurement_level("d", v, "nominal"),
    missing = function(v, x) vorn_set_missing_values("d", v, x),
    value_label = function(v, x) vorn_set_value_label("d", v, x, "seven"),
    attribute = function(v, x) vorn_set_attribute("d", v, "role", "input"),
    cell = function(v, x) vorn_set_cell("d", 1, v, x))
  # Outside a data step every edit is refused by the engine.
  for (editor in names(editors)) {
    for (variable in variables) {
      err <- expect_error(editors[[editor]](variable[[1]], variable[[2]]),
                          class = "vorn_engine_error", info = editor)
      shown <- variable[[if (editor == "cell") 4L else 3L]]
      expect_match(conditionMessage(err), sprintf('variable %s of dataset "d"', shown),
                   fixed = TRUE, info = paste(editor, variable[[1]]))
    }
  }
  # A new variable is named too.
  err <- expect_error(vorn_insert_variable("d", "fresh"), class = "vorn_engine_error")
  expect_match(conditionMessage(err), 'variable "fresh" of dataset "d": ', fixed = TRUE)
  err <- expect_error(vorn_data_step(vorn_insert_variable("d", "N")), class = "vorn_engine_error")
  expect_match(conditionMessage(err), 'variable "N" of dataset "d": ', fixed = TRUE)
  expect_account_clean()
})

test_that("the editors check their other arguments before they look the variable up", {
  local_engine()
  journal_clear()
  cases <- list(
    list(quote(vorn_set_variable_label("ds", "x", 1)), "label"),
    list(quote(vorn_set_variable_format("ds", "x", type = -1, width = 8)), "type"),
    list(quote(vorn_set_variable_format("ds", "x", type = 5, width = NA)), "width"),
    list(quote(vorn_set_measurement_level("ds", "x", "interval")), "level"),
    list(quote(vorn_set_attribute("ds", "x", "role", 1:2)), "values"),
    list(quote(vorn_set_cell("ds", 1, "x", list(1))), "value"),
    list(quote(vorn_set_variable_label("ds", TRUE, "a")), "variable"))
  for (case in cases) {
    err <- expect_error(eval(case[[1]]), class = "vorn_invalid_argument", info = deparse(case[[1]]))
    expect_identical(err$argument, case[[2]], info = deparse(case[[1]]))
  }
  expect_identical(journal(), character())
})
