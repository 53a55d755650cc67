# The dictionary's entry points when the backend is missing or incomplete,
# when R hands them arguments of the wrong type, when the engine fails, and
# when R runs out of memory while engine memory is held.

# Every dictionary entry point once, in a fresh process whose backend is
# missing or incomplete; .Call results come with their error-slot vector.
unloaded_results <- function(home) {
  run_fresh(function() {
    loadNamespace("vorn")
    k <- function(name, ...) {
      err <- integer(1)
      list(.Call(name, ..., err, PACKAGE = "RInvokeVorn"), err)
    }
    c0 <- function(name, ...) .C(name, ..., PACKAGE = "RInvokeVorn")
    list(
      names = k("ext_GetVarNames", list(0L)),
      labels = k("ext_GetVarLabels", list(0L)),
      formats = k("ext_GetVarFormats", list(0L)),
      levels = k("ext_GetVarMeasurementLevels", list(0L)),
      types = k("ext_GetVarTypes", list(0L, 1L)),
      format_types = k("ext_GetVarFormatTypes", list(0L)),
      n_labels = k("ext_GetNValueLabels", 0L),
      c_labels = k("ext_GetCValueLabels", 0L),
      attribute_names = k("ext_GetVarAttributeNames", 0L),
      attributes = k("ext_GetVarAttributes", 0L, "a"),
      file_attribute_names = k("ext_GetDataFileAttributeNames"),
      file_attributes = k("ext_GetDataFileAttributes", "a"),
      split = k("ext_GetSplitVariableNames"),
      set_names = k("ext_GetMultiResponseSetNames"),
      set = k("ext_GetMultiResponseSet", "m"),
      set_attribute = k("ext_SetVarAttributesInDS", "d", 0L, "a", list("x"), 1L),
      set_file_attribute = k("ext_SetDataFileAttributesInDS", "d", "a", list("x"), 1L),
      set_set = k("ext_SetMultiResponseSetInDS", "d", "m", "l", 1L, "1", list()),
      name_and_type = k("ext_SetVarNameAndType", list("a"), list(0L)),
      c_count = c0("ext_GetVariableCount", -1L, 0L),
      c_name = c0("ext_GetVariableName", "x", 0L, 0L),
      c_label = c0("ext_GetVariableLabel", "x", 0L, 0L),
      c_format = c0("ext_GetVariableFormat", "x", 0L, 0L),
      c_type = c0("ext_GetVariableType", -1L, 0L, 0L),
      c_level = c0("ext_GetVariableMeasurementLevel", -1L, 0L, 0L),
      c_format_type = c0("ext_GetVariableFormatType", 0L, -1L, -1L, -1L, 0L),
      c_weight = c0("ext_GetWeightVar", "x", 0L),
      c_n_missing = c0("ext_GetVarNMissingValues", 0L, -1L, -1, -1, -1, 0L),
      c_c_missing = c0("ext_GetVarCMissingValues", 0L, -1L, "x", "x", "x", 0L),
      c_alloc = c0("ext_AllocNewVarsBuffer", 1L, 0L),
      c_commit = c0("ext_CommitHeader", 0L))
  }, env = c(VORN_HOME = home))
}

expect_unloaded <- function(r) {
  text_tail <- list("8011", 8011L)
  for (name in c("names", "labels", "formats", "levels", "attribute_names", "attributes",
                 "file_attribute_names", "file_attributes", "split", "set_names")) {
    expect_identical(r[[name]], text_tail, info = name)
  }
  # Number lists keep their length: one NA per index, then the code.
  expect_identical(r$types, list(c(NA, NA, 8011L), 8011L))
  expect_identical(r$format_types, list(c(NA, 8011L), 8011L))
  expect_identical(r$n_labels, list(NULL, 8011L))
  expect_identical(r$c_labels, list(NULL, 8011L))
  expect_identical(r$set, list(list("8011"), 8011L))
  for (name in c("set_attribute", "set_file_attribute", "set_set", "name_and_type")) {
    expect_identical(r[[name]], list(8011L, 8011L), info = name)
  }
  # .C queries: the code, and every output as R passed it.
  untouched <- list(
    c_count = list(-1L), c_name = list("x", 0L), c_label = list("x", 0L),
    c_format = list("x", 0L), c_type = list(-1L, 0L), c_level = list(-1L, 0L),
    c_format_type = list(0L, -1L, -1L, -1L), c_weight = list("x"),
    c_n_missing = list(0L, -1L, -1, -1, -1), c_c_missing = list(0L, -1L, "x", "x", "x"),
    c_alloc = list(1L), c_commit = list())
  for (name in names(untouched)) {
    out <- r[[name]]
    expect_identical(out[[length(out)]], 8011L, info = name)
    expect_identical(out[-length(out)], untouched[[name]], info = name)
  }
}

test_that("an incomplete backend is never called through a null entry", {
  skip_if_no_engine()
  skip_if_no_tools()
  # The partial backend exports IsUTF8mode only.
  expect_unloaded(unloaded_results(tools_path("partial/")))
})

test_that("a backend that cannot be loaded gives 8011 everywhere", {
  skip_if_no_engine()
  expect_unloaded(unloaded_results(file.path(tempdir(), "nowhere/")))
})

test_that("arguments of a type the entry point cannot use are refused with 8012", {
  local_dictionary()
  engine("dict datastep 1")
  text <- "8012"
  number <- 8012L
  labels <- function(values) list(values, character(0), 8012L)
  cases <- list(
    list(quote(vcall("ext_GetVarNames", c(0L, 1L), err)), text),
    list(quote(vcall("ext_GetVarNames", NULL, err)), text),
    list(quote(vcall("ext_GetVarLabels", list(0L, list(1L)), err)), text),
    list(quote(vcall("ext_GetVarFormats", list("0"), err)), text),
    list(quote(vcall("ext_GetVarMeasurementLevels", list(NULL), err)), text),
    list(quote(vcall("ext_GetVarTypes", 0:1, err)), number),
    list(quote(vcall("ext_GetVarFormatTypes", list(list()), err)), number),
    list(quote(vcall("ext_GetNValueLabels", 0, err)), labels(numeric(0))),
    list(quote(vcall("ext_GetNValueLabels", list(0L), err)), labels(numeric(0))),
    list(quote(vcall("ext_GetNValueLabels", integer(0), err)), labels(numeric(0))),
    list(quote(vcall("ext_GetCValueLabels", "1", err)), labels(character(0))),
    list(quote(vcall("ext_GetCValueLabels", NULL, err)), labels(character(0))),
    list(quote(vcall("ext_GetVarAttributeNames", list(0L), err)), text),
    list(quote(vcall("ext_GetVarAttributes", 0L, list("role"), err)), text),
    list(quote(vcall("ext_GetVarAttributes", "0", "role", err)), text),
    list(quote(vcall("ext_GetDataFileAttributes", character(0), err)), text),
    list(quote(vcall("ext_GetDataFileAttributes", NULL, err)), text),
    list(quote(vcall("ext_GetMultiResponseSet", NULL, err)), list(text)),
    list(quote(vcall("ext_SetVarAttributesInDS", "dict", 0L, "a", c("x", "y"), 2L, err)),
         number),
    list(quote(vcall("ext_SetVarAttributesInDS", "dict", 0L, "a", list("x", "y"), 3L, err)),
         number),
    list(quote(vcall("ext_SetVarAttributesInDS", "dict", 0L, "a", list("x"), -1L, err)),
         number),
    list(quote(vcall("ext_SetVarAttributesInDS", "dict", 0L, "a", list("x"), NA, err)),
         number),
    list(quote(vcall("ext_SetVarAttributesInDS", "dict", 0L, "a", list("x"), list(1L), err)),
         number),
    list(quote(vcall("ext_SetVarAttributesInDS", list("dict"), 0L, "a", list("x"), 1L, err)),
         number),
    list(quote(vcall("ext_SetDataFileAttributesInDS", "dict", "a", list(list("x")), 1L, err)),
         number),
    list(quote(vcall("ext_SetDataFileAttributesInDS", "dict", "a", list("x"), 2L, err)),
         number),
    list(quote(vcall("ext_SetMultiResponseSetInDS", "dict", "m", "l", 1L, "1", "id", err)),
         number),
    list(quote(vcall("ext_SetMultiResponseSetInDS", "dict", "m", "l", list(1L), "1",
                     list("id"), err)), number),
    list(quote(vcall("ext_SetMultiResponseSetInDS", "dict", "m", NULL, 1L, "1",
                     list("id"), err)), number),
    list(quote(vcall("ext_SetVarNameAndType", list("a", "b"), list(0L), err)), number),
    list(quote(vcall("ext_SetVarNameAndType", "a", list(0L), err)), number),
    list(quote(vcall("ext_SetVarNameAndType", list("a"), NULL, err)), number),
    list(quote(vcall("ext_SetVarNameAndType", list(list("a")), list(0L), err)), number),
    list(quote(vcall("ext_SetVarNameAndType", list("a"), list("0"), err)), number),
    # Objects without a length R would let it read.
    list(quote(vcall("ext_SetVarNameAndType", sum, list(0L), err)), number),
    list(quote(vcall("ext_SetVarNameAndType", function() 1, list(0L), err)), number),
    list(quote(vcall("ext_SetVarNameAndType", globalenv(), list(0L), err)), number),
    list(quote(vcall("ext_SetVarNameAndType", quote(x), list(0L), err)), number))
  for (case in cases) {
    err <- slot()
    info <- deparse(case[[1]])
    expect_identical(eval(case[[1]]), case[[2]], info = info)
    expect_identical(err, 8012L, info = info)
  }
  # Nothing reached the engine.
  expect_identical(journal(), character(0))
})

test_that("negative counts and list lengths from the backend count as empty", {
  local_dictionary()
  engine("dict negative 1")
  expect_identical(vcall("ext_GetNValueLabels", 0L, slot()), list(numeric(0), character(0), 0L))
  expect_identical(vcall("ext_GetCValueLabels", 1L, slot()),
                   list(character(0), character(0), 0L))
  expect_identical(vcall("ext_GetVarAttributeNames", 0L, slot()), "0")
  expect_identical(vcall("ext_GetVarAttributes", 0L, "role", slot()), "0")
  expect_identical(vcall("ext_GetDataFileAttributeNames", slot()), "0")
  expect_identical(vcall("ext_GetDataFileAttributes", "origin", slot()), "0")
  # The releases get the count as the backend gave it.
  expect_identical(calls_of("FreeNValueLabels"), "FreeNValueLabels(NULL, NULL, -1)")
  expect_identical(calls_of("FreeAttributes"), rep("FreeAttributes(NULL, -1)", 2))
  engine("fail GetStringListLength -3")
  expect_identical(vcall("ext_GetSplitVariableNames", slot()), "0")
  expect_identical(vcall("ext_GetMultiResponseSetNames", slot()), "0")
  expect_identical(vcall("ext_GetMultiResponseSet", "m1", slot())[[5]], character(0))
  expect_account_clean()
})

test_that("injected engine codes give each result form and the expected releases", {
  local_dictionary()
  cases <- list(
    list(fail = "GetNValueLabels 70", run = quote(vcall("ext_GetNValueLabels", 0L, err)),
         result = list(numeric(0), character(0), 70L), err = 0L,
         releases = "FreeNValueLabels(NULL, NULL, 0)"),
    # In keep mode the arrays arrive with the code: not read, still released.
    list(fail = "GetNValueLabels 70 keep", run = quote(vcall("ext_GetNValueLabels", 0L, err)),
         result = list(c(NA_real_, NA_real_), c("", ""), 70L), err = 0L,
         releases = "FreeNValueLabels(&, &, 2)"),
    list(fail = "FreeNValueLabels 71", run = quote(vcall("ext_GetNValueLabels", 0L, err)),
         result = list(c(1, 2), c("one", "zwei ü"), 0L), err = 71L,
         releases = "FreeNValueLabels(&, &, 2)"),
    list(fail = "GetCValueLabels 70 keep", run = quote(vcall("ext_GetCValueLabels", 1L, err)),
         result = list(c("", ""), c("", ""), 70L), err = 0L,
         releases = "FreeCValueLabels(&, &, 2)"),
    list(fail = "FreeCValueLabels 72", run = quote(vcall("ext_GetCValueLabels", 1L, err)),
         result = list(c("a", "bé"), c("Gruppe ä", "B"), 0L), err = 72L,
         releases = "FreeCValueLabels(&, &, 2)"),
    list(fail = "GetVarAttributeNames 70",
         run = quote(vcall("ext_GetVarAttributeNames", 0L, err)),
         result = "70", err = 70L, releases = "FreeAttributeNames(NULL, 0)"),
    list(fail = "GetVarAttributes 70 keep",
         run = quote(vcall("ext_GetVarAttributes", 0L, "role", err)),
         result = c("", "", "", "70"), err = 70L, releases = "FreeAttributes(&, 3)"),
    list(fail = "GetDataFileAttributeNames 70 keep",
         run = quote(vcall("ext_GetDataFileAttributeNames", err)),
         result = c("", "", "70"), err = 70L, releases = "FreeAttributeNames(&, 2)"),
    list(fail = "GetDataFileAttributes 70",
         run = quote(vcall("ext_GetDataFileAttributes", "origin", err)),
         result = "70", err = 70L, releases = "FreeAttributes(NULL, 0)"),
    list(fail = "GetSplitVariableNames 70",
         run = quote(vcall("ext_GetSplitVariableNames", err)),
         result = "70", err = 70L,
         releases = c("GetStringListLength(NULL)", "RemoveStringList(NULL)")),
    list(fail = "GetMultiResponseSetNames 1",
         run = quote(vcall("ext_GetMultiResponseSetNames", err)),
         result = "1", err = 1L, releases = character(0)),
    list(fail = "GetMultiResponseSet 70",
         run = quote(vcall("ext_GetMultiResponseSet", "m1", err)),
         result = list("70"), err = 70L, releases = character(0)),
    list(fail = "GetVariableName 70 2", run = quote(vcall("ext_GetVarNames", list(0L, 1L, 2L), err)),
         result = c("id", "", "", "70"), err = 70L, releases = character(0)),
    list(fail = "GetVariableType 70 2", run = quote(vcall("ext_GetVarTypes", list(0L, 1L, 2L), err)),
         result = c(0L, 0L, NA, 70L), err = 70L, releases = character(0)),
    list(fail = "GetVariableFormatType 70 1",
         run = quote(vcall("ext_GetVarFormatTypes", list(0L, 1L), err)),
         result = c(NA, NA, 70L), err = 70L, releases = character(0)),
    list(fail = "SetVarNameAndType 70",
         run = quote(vcall("ext_SetVarNameAndType", list("a"), list(0L), err)),
         result = 70L, err = 70L, releases = character(0)),
    list(fail = "SetVarAttributesInDS 70",
         run = quote(vcall("ext_SetVarAttributesInDS", "dict", 0L, "a", list("x"), 1L, err)),
         result = 70L, err = 70L, releases = character(0)),
    list(fail = "SetMultiResponseSetInDS 70",
         run = quote(vcall("ext_SetMultiResponseSetInDS", "dict", "m", "l", 1L, "1",
                           list(), err)),
         result = 70L, err = 70L, releases = character(0)))
  release_calls <- "^(Free|Remove|GetStringListLength)"
  for (case in cases) {
    engine("fail clear")
    engine(paste("fail", case$fail))
    journal_clear()
    err <- slot()
    expect_identical(eval(case$run), case$result, info = case$fail)
    expect_identical(err, case$err, info = case$fail)
    j <- journal()
    expect_identical(j[grepl(release_calls, j)], case$releases, info = case$fail)
    expect_account_clean()
  }
})

test_that("the .C queries pass injected codes on", {
  local_dictionary()
  cases <- list(
    list(fail = "GetVariableCount 70", run = quote(vc("ext_GetVariableCount", -1L, err = 0L))),
    list(fail = "GetVariableLabel 70", run = quote(vc("ext_GetVariableLabel", "x", 0L, err = 0L))),
    list(fail = "GetWeightVar 70", run = quote(vc("ext_GetWeightVar", "x", err = 0L))),
    list(fail = "GetVarNMissingValues 70",
         run = quote(vc("ext_GetVarNMissingValues", 0L, 0L, 0, 0, 0, err = 0L))),
    list(fail = "GetVariableType 70",
         run = quote(vc("ext_GetVarCMissingValues", 1L, 0L, "a", "b", "c", err = 0L))),
    list(fail = "AllocNewVarsBuffer 70", run = quote(vc("ext_AllocNewVarsBuffer", 1L, err = 0L))),
    list(fail = "CommitHeader 70", run = quote(vc("ext_CommitHeader", err = 0L))))
  for (case in cases) {
    engine("fail clear")
    engine(paste("fail", case$fail))
    expect_identical(eval(case$run)$err, 70L, info = case$fail)
  }
  expect_length(calls_of("GetVarCMissingValues"), 0)
  engine("fail GetWeightVar 70")
  expect_identical(vc("ext_GetWeightVar", weight = "x", err = 0L)$weight, "")
})

test_that("texts are marked UTF-8 in Unicode mode and native outside it", {
  local_dictionary()
  readers <- list(
    names = function() vcall("ext_GetVarNames", list(0L, 5L), slot()),
    labels = function() vcall("ext_GetVarLabels", list(2L), slot()),
    n_labels = function() vcall("ext_GetNValueLabels", 0L, slot()),
    c_labels = function() vcall("ext_GetCValueLabels", 1L, slot()),
    attributes = function() vcall("ext_GetVarAttributes", 0L, "role", slot()),
    file_attributes = function() vcall("ext_GetDataFileAttributes", "owner", slot()),
    split = function() vcall("ext_GetSplitVariableNames", slot()),
    set = function() vcall("ext_GetMultiResponseSet", "m1", slot()))
  for (mode in c(1, 0)) {
    engine(paste("set utf8", mode))
    expected <- if (mode == 1) "UTF-8" else "unknown"
    for (name in names(readers)) {
      texts <- non_ascii(readers[[name]]())
      expect_gt(length(texts), 0)
      expect_identical(unique(Encoding(texts)), expected, info = paste(name, mode))
    }
  }
  engine("set utf8 1")
  # The mode is asked anew for every string made.
  journal_clear()
  vcall("ext_GetVarNames", list(0L, 1L, 2L), slot())
  expect_length(calls_of("IsUTF8mode"), 3)
  expect_account_clean()
})

test_that("an R error while copying releases what the engine handed out", {
  local_dictionary()
  engine("dict bulk dict id 400000")
  engine("dict bulk dict group 400000")
  journal_clear()
  limit <- mem.maxVSize()
  on.exit(mem.maxVSize(limit), add = TRUE)
  # R's heap may not be limited below its current size: the limit is that
  # size, and a ballast fills it up to 2 Mb.
  exhaust <- function(call) {
    g <- gc()
    mem.maxVSize(g[2, 4])
    on.exit(mem.maxVSize(limit))
    ballast <- numeric(floor((g[2, 4] - g[2, 2] - 2) * 2^20 / 8))
    tryCatch(eval(call), error = function(e) conditionMessage(e))
  }
  calls <- list(
    list(quote(vcall("ext_GetNValueLabels", 0L, slot())), "FreeNValueLabels(&, &, 400002)"),
    list(quote(vcall("ext_GetCValueLabels", 1L, slot())), "FreeCValueLabels(&, &, 400002)"),
    list(quote(vcall("ext_GetVarAttributes", 0L, "bulk", slot())),
         "FreeAttributes(&, 400000)"))
  for (case in calls) {
    journal_clear()
    message <- exhaust(case[[1]])
    j <- journal()
    expect_match(message, "memory", info = deparse(case[[1]]))
    expect_identical(j[startsWith(j, "Free")], case[[2]])
    expect_account_clean()
  }
})

test_that("every .Call entry point keeps its objects protected", {
  local_dictionary()
  engine("dict datastep 1")
  readers <- list(
    quote(vcall("ext_GetVarNames", list(0L, 5L), slot())),
    quote(vcall("ext_GetVarLabels", list(0L, 2L), slot())),
    quote(vcall("ext_GetVarFormats", list(0L, 1L), slot())),
    quote(vcall("ext_GetVarMeasurementLevels", list(0L, 1L), slot())),
    quote(vcall("ext_GetVarTypes", list(0L, 1L), slot())),
    quote(vcall("ext_GetVarFormatTypes", list(0L, 1L), slot())),
    quote(vcall("ext_GetNValueLabels", 0L, slot())),
    quote(vcall("ext_GetCValueLabels", 1L, slot())),
    quote(vcall("ext_GetVarAttributeNames", 0L, slot())),
    quote(vcall("ext_GetVarAttributes", 0L, "role", slot())),
    quote(vcall("ext_GetDataFileAttributeNames", slot())),
    quote(vcall("ext_GetDataFileAttributes", "origin", slot())),
    quote(vcall("ext_GetSplitVariableNames", slot())),
    quote(vcall("ext_GetMultiResponseSetNames", slot())),
    quote(vcall("ext_GetMultiResponseSet", "m1", slot())))
  # Numbers where texts go, so that rendering them allocates.
  writers <- list(
    quote(vcall("ext_SetVarAttributesInDS", "dict", 0L, 7, list(1.5, "b"), 2, slot())),
    quote(vcall("ext_SetDataFileAttributesInDS", "dict", "f", list(2.5, "x"), 2L, slot())),
    quote(vcall("ext_SetMultiResponseSetInDS", "dict", "m9", 1.5, 1L, 2.5,
                list("id"), slot())))
  here <- environment()
  expected <- lapply(readers, eval, envir = here)
  gctorture(TRUE)
  tortured <- lapply(readers, eval, envir = here)
  written <- lapply(writers, eval, envir = here)
  gctorture(FALSE)
  expect_identical(tortured, expected)
  expect_identical(written, list(0L, 0L, 0L))
  expect_identical(vcall("ext_GetVarAttributes", 0L, "7", slot()), c("1.5", "b", "0"))
  expect_identical(vcall("ext_GetMultiResponseSet", "m9", slot())[1:3], list("1.5", 1L, "2.5"))
  engine("dict datastep 0")
  vc("ext_AllocNewVarsBuffer", 1L, err = 0L)
  gctorture(TRUE)
  r <- vcall("ext_SetVarNameAndType", list(2.5), list(0), slot())
  gctorture(FALSE)
  expect_identical(r, 0L)
  expect_identical(calls_of("SetVarNameAndType"), 'SetVarNameAndType(["2.5"], [0], 1)')
  expect_account_clean()
})
