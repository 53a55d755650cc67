# Every output entry point forwards one backend call: the journal shows the
# arguments as the backend received them, and an injected code comes back
# in the error slot.  The keys carry flags (normalised to 0/1), integers
# passed unchanged (R's NA included) and vectors of which only element 0
# counts.

tk <- list(c("t1", "ignored"), "t2", "t3", 2L)
tkj <- '"t1", "t2", "t3", 1'
dk <- list("dim", NA_integer_, -5L, -1L, NA_integer_)
dkj <- '"dim", -2147483648, -5, 1, 1'
tk0 <- list("a", "b", "c", 0L)
dk50 <- list("d", 1L, 2L, 5L, 0L)

# A value as the journal shows it.
journal_value <- function(x) {
  if (is.character(x)) return(sprintf('"%s"', x[1L]))
  if (is.integer(x)) return(if (is.na(x[1L])) "-2147483648" else as.character(x[1L]))
  if (is.nan(x[1L])) "NaN" else if (is.na(x[1L])) "NA" else format(x[1L])
}

# Plain forwarders by the shape they share: the entry point ext_<name>
# hands the backend function <name> its arguments in R's order.  Each row
# is the name and the values after the keys (if any).
plain_rows <- function(shape, rows) {
  keys <- switch(shape, none = list(), key = tk, dimension = c(tk, dk))
  journalled <- switch(shape, none = character(), key = tkj, dimension = c(tkj, dkj))
  lapply(names(rows), function(name) {
    values <- rows[[name]]
    list(paste0("ext_", name), c(keys, values),
         sprintf("%s(%s)", name, paste(c(journalled, vapply(values, journal_value, "")),
                                       collapse = ", ")))
  })
}
plain <- c(
  plain_rows("none", c(list(StartProcedure = list("proc"), EndProcedure = list(),
                            CreateXPathDictionary = list("h")),
                       sapply(paste0("SetFormatSpec", c(
                         "Coefficient", "CoefficientSE", "CoefficientVar", "Correlation",
                         "GeneralStat", "Count", "Percent", "PercentNoSign", "Proportion",
                         "Significance", "Residual")), function(n) list(), simplify = FALSE),
                       list(SetFormatSpecMean = list(2L), SetFormatSpecVariable = list(-1L),
                            SetFormatSpecStdDev = list(5L), SetFormatSpecDifference = list(0L),
                            SetFormatSpecSum = list(NA_integer_)))),
  plain_rows("key", list(StartPivotTable = list(), HidePivotTableTitle = list(),
                         PivotTableCaption = list("cap"),
                         MinDataColumnWidth = list(NA_integer_),
                         MaxDataColumnWidth = list(-3L))),
  plain_rows("dimension", list(
    AddDimension = list(), AddNumberCategory = list(NA_real_),
    AddStringCategory = list("s"), AddVarNameCategory = list(NA_integer_),
    AddVarValueStringCategory = list(3L, "v"), AddVarValueDoubleCategory = list(4L, Inf),
    SetNumberCell = list(NaN), SetStringCell = list("x"), SetDateCell = list("2024-02-29"),
    SetVarNameCell = list(7L), SetVarValueStringCell = list(NA_integer_, "w"),
    SetVarValueDoubleCell = list(0L, -Inf), AddDimFootnotes = list("n"),
    AddCategoryFootnotes = list("n"))))

# The rows whose mapping is not direct: another backend name, arguments in
# another order, a length measured, flags normalised to 0 or 1, element 0
# of a longer vector.  Entry point, R arguments before the error slot,
# backend call as journalled.
forwarders <- c(plain, list(
  list("ext_PostOutput", list("abc", 99L), 'PostVornOutput("abc", 3)'),
  list("ext_PostOutput", list("", NA_integer_), 'PostVornOutput("", 0)'),
  list("ext_AddTextBlock", list("a", "b", "c", 2L), 'AddTextBlock("c", "a", "b", 2)'),
  list("ext_AddTextBlock", list("a", "b", "c", NA_integer_),
       'AddTextBlock("c", "a", "b", -2147483648)'),
  list("ext_AddTextBlock", list("a", "b", "c", -1L), 'AddTextBlock("c", "a", "b", -1)'),
  list("ext_StartPivotTable", list("a", "b", "c", NA_integer_), 'StartPivotTable("a", "b", "c", 1)'),
  list("ext_StartPivotTable", list("a", "b", "c", -1L), 'StartPivotTable("a", "b", "c", 1)'),
  list("ext_StartPivotTable", tk0, 'StartPivotTable("a", "b", "c", 0)'),
  list("ext_AddDimension", c(tk0, dk50), 'AddDimension("a", "b", "c", 0, "d", 1, 2, 1, 0)'),
  list("ext_SetNumberCell", c(tk0, dk50, list(c(2.5, 9))),
       'SetNumberCell("a", "b", "c", 0, "d", 1, 2, 1, 0, 2.5)'),
  list("ext_AddCellFootnotes", c(tk0, dk50, "n"),
       'AddCellFootnotes("a", "b", "c", 0, "d", 1, 2, 1, 0, "n")'),
  list("ext_AddTitleFootnotes", list("a", "b", "c", 7L, "note"),
       'AddTitleFootnotes("a", "b", "c", "note", 1)'),
  list("ext_AddTitleFootnotes", c(tk0, "note"), 'AddTitleFootnotes("a", "b", "c", "note", 0)'),
  list("ext_AddOutlineFootnotes", list("a", "b", "c", NA_integer_, "note"),
       'AddOutlineFootnotes("a", "b", "c", "note", 1)'),
  list("ext_RemoveXPathHandle", list(c("h", "x")), 'RemoveXPathHandle("h")')
))

backend_name <- function(expected) sub("\\(.*", "", expected)
# R refuses NA in .C arguments unless asked to let them through.
vcn <- function(name, ...) .C(name, ..., NAOK = TRUE, PACKAGE = "RInvokeVorn")

test_that("every .C output entry point forwards its arguments and the backend's code", {
  local_engine()
  for (case in forwarders) {
    entry <- case[[1]]
    engine(paste("fail", backend_name(case[[3]]), 77))
    journal_clear()
    r <- do.call(vcn, c(list(entry), case[[2]], list(err = -1L)))
    engine("fail clear")
    expect_identical(journal(), case[[3]], label = entry)
    expect_identical(r$err, 77L, label = entry)
    # Nothing but the error slot is written back.
    expect_identical(unname(r[-length(r)]), unname(case[[2]]), label = entry)
  }
})

test_that("posted text reaches the backend with its length in bytes", {
  local_engine()
  text <- "\u00e4\u00f6\u00fc"
  expect_identical(vc("ext_PostOutput", text, 1L, err = 0L)$err, 0L)
  line <- calls_of("PostVornOutput")
  expect_length(line, 1)
  expect_match(line, ", 6)$")
  # The engine stored all six bytes: the text comes back whole.
  vc("ext_CreateXPathDictionary", "h", err = 0L)
  back <- vcall("ext_EvaluateXPath", "h", "", "//posted", 0L)
  expect_identical(charToRaw(back[1]), charToRaw(enc2utf8(text)))
})

test_that("without a loadable backend every output entry point reports 8011", {
  skip_if_no_engine()
  res <- run_fresh(function(cases) {
    library(vorn)
    codes <- vapply(cases, function(case) {
      r <- do.call(.C, c(list(case[[1]]), case[[2]], list(err = -1L, NAOK = TRUE, PACKAGE = "RInvokeVorn")))
      r$err
    }, integer(1))
    list(codes = codes,
         eval = .Call("ext_EvaluateXPath", "h", "", "//x", 0L, PACKAGE = "RInvokeVorn"),
         handles = .Call("ext_GetHandleList", 0L, PACKAGE = "RInvokeVorn"))
  }, env = c(VORN_HOME = file.path(tempdir(), "nowhere/")), args = list(cases = forwarders))
  expect_true(all(res$codes == 8011L))
  expect_identical(res$eval, "8011")
  expect_identical(res$handles, "8011")
})

test_that("a backend without the string-list functions is refused before any call", {
  skip_if_no_engine()
  dir <- file.path(tempdir(), "xpath-only")
  dir.create(dir, showWarnings = FALSE)
  lib <- engine_library_path(paste0(dir, "/"))
  src <- file.path(dir, "backend.c")
  # EvaluateXPath and GetHandleList that would hand out a list nobody can
  # read or remove: the entry points must not call them.
  writeLines(c("static int called = 0;",
               "void* EvaluateXPath(const char* a, const char* b, const char* c, int* e) { called = 1; *e = 0; return (void*)&called; }",
               "void* GetHandleList(int* e) { called = 1; *e = 0; return (void*)&called; }",
               "int IsUTF8mode(void) { return 1; }",
               "void xpath_called(int* out) { *out = called; }"), src)
  cc <- Sys.getenv("CC", "cc")
  status <- suppressWarnings(system2(cc, c("-shared", "-fPIC", "-o", lib, src),
                                     stdout = FALSE, stderr = FALSE))
  skip_if_not(status == 0 && file.exists(lib), "no C compiler")
  res <- run_fresh(function(lib) {
    library(vorn)
    e1 <- .Call("ext_EvaluateXPath", "h", "", "//x", 0L, PACKAGE = "RInvokeVorn")
    e2 <- .Call("ext_GetHandleList", 0L, PACKAGE = "RInvokeVorn")
    called <- .C(getNativeSymbolInfo("xpath_called", dyn.load(lib)), out = -1L)$out
    list(e1 = e1, e2 = e2, called = called)
  }, env = c(VORN_HOME = paste0(dir, "/")), args = list(lib = lib))
  expect_identical(res$e1, "8011")
  expect_identical(res$e2, "8011")
  expect_identical(res$called, 0L)
})

test_that("the output entry points are registered with their argument counts", {
  routines <- getDLLRegisteredRoutines("RInvokeVorn")
  counts <- function(table) vapply(table, function(r) r$numParameters, integer(1))
  c_counts <- counts(routines$.C)
  names(c_counts) <- vapply(routines$.C, function(r) r$name, "")
  expected <- vapply(forwarders, function(case) length(case[[2]]) + 1L, integer(1))
  names(expected) <- vapply(forwarders, `[[`, "", 1)
  expected <- expected[!duplicated(names(expected))]
  expect_length(expected, 44)
  expect_identical(c_counts[names(expected)], expected)
  call_names <- vapply(routines$.Call, function(r) r$name, "")
  call_counts <- counts(routines$.Call)[match(c("ext_EvaluateXPath", "ext_GetHandleList"), call_names)]
  expect_identical(unname(call_counts), c(4L, 1L))
  # R checks the count before the entry point runs.
  expect_error(vc("ext_MinDataColumnWidth", "a", "b", "c", 0L, 1L, 0L, err = 0L))
})
