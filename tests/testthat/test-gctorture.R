# Every .Call entry point under gctorture: R collects garbage at every
# allocation, so an R object the entry point left unprotected is collected
# while still in use.  Each call must give the result it gives without
# torture, from the same engine state.  In a fresh process, since such a
# fault may crash R.

# The engine state each call starts from, and the calls: name = list(args,
# setup) where setup is "step" (inside a data step), "cursor" (a split
# cursor open) or "buffer" (a new-variable buffer of two).
gctorture_fixture <- c(
  "fixture dataset d", "fixture variable d id 0", "fixture variable d g 4",
  "fixture variable d s 0", "fixture cases d 5",
  "dict label d id Identifier", "dict nlabel d id 1 one",
  "dict nlabel d id 2 \"zwei \u00fc\"", "dict clabel d g s1 \"Gruppe \u00e4\"",
  "dict attribute d id role input output", "dict fileattribute d origin survey 2026",
  "dict mrset d m1 \"Label \u00f6\" 1 yes 0 id s", "fixture split d g", "handle add fh 2")

gctorture_calls <- list(
  ext_GetHandleList = list(list()),
  ext_EvaluateXPath = list(list("h", "", "//posted")),
  ext_GetNValueLabels = list(list(0L)),
  ext_GetCValueLabels = list(list(1L)),
  ext_GetVarAttributeNames = list(list(0L)),
  ext_GetVarAttributes = list(list(0L, "role")),
  ext_GetDataFileAttributeNames = list(list()),
  ext_GetDataFileAttributes = list(list("origin")),
  ext_GetSplitVariableNames = list(list()),
  ext_SetVarNameAndType = list(list(list("n1", "s1"), list(0L, 3L)), "buffer"),
  ext_GetVornDatasets = list(list()),
  ext_GetOpenedVornDatasets = list(list()),
  ext_SetVarAttributesInDS = list(list("d", 0L, "a", list("x", "\u00e9"), 2L), "step"),
  ext_SetDataFileAttributesInDS = list(list("d", "a", list("x"), 1L), "step"),
  ext_GetMultiResponseSetNames = list(list()),
  ext_GetMultiResponseSet = list(list("m1")),
  ext_SetMultiResponseSetInDS = list(list("d", "m2", "L", 1L, "1", list("id", "s")), "step"),
  ext_GetDataFromVORN = list(list(list(0L, 1L, 2L), -1L, 0L, 1L)),
  ext_GetSplitDataFromVORN = list(list("g", list(0L, 1L), 0L, 1L, 0L), "cursor"),
  ext_SetDataToVORN = list(list("d", list(c(1, NA), c("a", "\u00e4"), c(3, 4))), "step"),
  ext_GetVarNames = list(list(list(0L, 1L, 2L))),
  ext_GetVarTypes = list(list(list(0L, 1L, 2L))),
  ext_GetVarLabels = list(list(list(0L, 1L, 2L))),
  ext_GetVarMeasurementLevels = list(list(list(0L, 1L, 2L))),
  ext_GetVarFormats = list(list(list(0L, 1L, 2L))),
  ext_GetVarFormatTypes = list(list(list(0L, 1L, 2L))),
  ext_GetFileHandles = list(list()))

test_that("every .Call entry point gives the same result under gctorture", {
  skip_if_no_engine()
  r <- run_fresh(function(engine, fixture, calls) {
    library(vorn)
    control <- vorn:::reference_control
    vc <- function(name, ...) .C(name, ..., PACKAGE = "RInvokeVorn")$err
    one <- function(name, case, torture) {
      control("reset")
      for (command in fixture) control(command)
      vc("ext_PostOutput", "posted text", 0L, err = 0L)
      vc("ext_CreateXPathDictionary", "h", err = 0L)
      setup <- if (length(case) > 1L) case[[2]] else ""
      if (setup == "step") vc("ext_StartDataStep", err = 0L)
      if (setup == "cursor") vc("ext_MakeCaseCursor", "rs", err = 0L)
      if (setup == "buffer") vc("ext_AllocNewVarsBuffer", 2L, err = 0L)
      errv <- integer(1)
      args <- c(list(name), case[[1]], list(errv, PACKAGE = "RInvokeVorn"))
      gctorture(torture)
      result <- do.call(.Call, args)
      gctorture(FALSE)
      if (setup == "step") vc("ext_EndDataStep", err = 0L)
      if (setup == "cursor") vc("ext_RemoveCaseCursor", err = 0L)
      if (setup == "buffer") vc("ext_CommitHeader", err = 0L)
      list(result = result, err = errv)
    }
    out <- lapply(names(calls), function(name) {
      list(plain = one(name, calls[[name]], FALSE),
           tortured = one(name, calls[[name]], TRUE))
    })
    names(out) <- names(calls)
    list(out = out,
         registered = names(getDLLRegisteredRoutines("RInvokeVorn")$.Call),
         account = control("account"))
  }, env = engine_env(), args = list(engine = engine_path(),
                                     fixture = gctorture_fixture, calls = gctorture_calls))
  expect_setequal(names(gctorture_calls), r$registered)
  for (name in names(r$out)) {
    x <- r$out[[name]]
    expect_identical(x$tortured, x$plain, info = name)
    expect_identical(x$plain$err, 0L, info = name)
  }
  expect_match(r$account, "outstanding 0\nbad 0", fixed = TRUE)
})
