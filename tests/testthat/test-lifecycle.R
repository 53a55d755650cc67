# The library and the engine loaded and released many times in one
# session: no crash, and neither the process's memory nor its open file
# descriptors grow beyond noise.  Each scenario runs in a fresh process.

# Under AddressSanitizer freed memory is held in quarantine, so the
# resident size says nothing about leaks there; descriptors still count.
under_sanitizer <- function() grepl("libasan", Sys.getenv("LD_PRELOAD"), fixed = TRUE)

# Defines in the calling process: the resident size in kB, the number of
# open descriptors, and both taken after a full collection.
footprint_code <- function() {
  rss <- function() {
    line <- grep("^VmRSS:", readLines("/proc/self/status"), value = TRUE)
    as.numeric(gsub("[^0-9]", "", line))
  }
  fds <- function() length(list.files("/proc/self/fd"))
  function() {
    gc()
    c(rss = rss(), fds = fds())
  }
}
environment(footprint_code) <- globalenv()

expect_no_growth <- function(before, after, rss_kb, what) {
  expect_lte(after[["fds"]], before[["fds"]], label = paste(what, "descriptors"))
  if (!under_sanitizer()) {
    expect_lt(after[["rss"]] - before[["rss"]], rss_kb,
              label = paste(what, "growth of the resident size in kB"))
  }
}

test_that("1,000 unload and reload cycles of the library, FreeLib and LoadLib between", {
  skip_if_no_engine()
  skip_if_no_tools()
  r <- run_fresh(function(probe, engine, footprint_code, cycles) {
    library(vorn)
    footprint <- footprint_code()
    dyn.load(probe)
    pkg <- system.file(package = "vorn")
    language <- function() {
      .C("ext_GetOutputLanguage", language = "", err = 0L, PACKAGE = "RInvokeVorn")
    }
    path <- getLoadedDLLs()[["RInvokeVorn"]][["path"]]
    loader <- function(op) {
      .C("probe_loader", path, op, result = 0L, loaded = 0L, character(0), 0L,
         resolved = 0L, PACKAGE = "probe")[c("result", "loaded")]
    }
    engine_loaded <- function() {
      .C("probe_in_process", engine, loaded = 0L, PACKAGE = "probe")$loaded == 1L
    }
    no_names <- function() .Call("ext_GetVarNames", list(), integer(1), PACKAGE = "RInvokeVorn")
    cycle <- function() {
      library.dynam.unload("RInvokeVorn", pkg)
      released <- !engine_loaded()  # unloading the library released the engine
      library.dynam("RInvokeVorn", "vorn", dirname(pkg))
      ok <- released && identical(language(), list(language = "English", err = 0L))
      ok <- ok && identical(loader("FreeLib"), list(result = 1L, loaded = 0L))
      ok <- ok && identical(loader("LoadLib"), list(result = 0L, loaded = 1L))
      ok <- ok && identical(no_names(), "0")
      ok && identical(language()$err, 0L)
    }
    for (i in 1:50) cycle()  # warm-up: R's own tables reach their size
    before <- footprint()
    ok <- vapply(seq_len(cycles), function(i) cycle(), logical(1))
    after <- footprint()
    list(ok = all(ok), failed = which(!ok)[1:min(3, sum(!ok))],
         before = before, after = after,
         loaded = "RInvokeVorn" %in% names(getLoadedDLLs()))
  }, env = engine_env(), args = list(probe = tools_path("probe.so"), engine = engine_path(),
                                     footprint_code = footprint_code, cycles = 1000L))
  expect_true(r$ok, info = paste("failed cycles:", paste(r$failed, collapse = ", ")))
  expect_true(r$loaded)
  # 1 MB over 1,000 cycles: a leak of a kB per load would show.
  expect_no_growth(r$before, r$after, 1024, "unload cycles")
})

test_that("10,000 entry point calls with the engine missing, then present", {
  skip_if_no_engine()
  r <- run_fresh(function(home, footprint_code, calls) {
    library(vorn)
    footprint <- footprint_code()
    vc <- function(name, ...) .C(name, ..., PACKAGE = "RInvokeVorn")
    vcall <- function(name, ...) .Call(name, ..., PACKAGE = "RInvokeVorn")
    # A .C query, a text list, a structured result and an acknowledgement.
    entry <- list(
      function() vc("ext_GetOutputLanguage", language = "", err = 0L)$err,
      function() { x <- vcall("ext_GetVarNames", list(0L), integer(1)); as.integer(x[[length(x)]]) },
      function() { r <- vcall("ext_GetDataFromVORN", list(0L), -1L, 0L, 1L, integer(1)); r[[2]] },
      function() vcall("ext_SetDataFileAttributesInDS", "none", "a", list("x"), 1L, integer(1)))
    run <- function(n) {
      codes <- integer(n)
      for (i in seq_len(n)) codes[i] <- entry[[(i - 1L) %% length(entry) + 1L]]()
      codes
    }
    run(100)
    missing_before <- footprint()
    missing <- run(calls)
    missing_after <- footprint()
    Sys.setenv(VORN_HOME = home)
    for (command in c("fixture dataset ds", "fixture variable ds x 0", "fixture cases ds 3")) {
      vorn:::reference_control(command)
    }
    run(100)
    present_before <- footprint()
    present <- run(calls)
    present_after <- footprint()
    account <- vorn:::reference_control("account")
    list(missing = table(missing), present = table(present),
         missing_before = missing_before, missing_after = missing_after,
         present_before = present_before, present_after = present_after,
         account = account)
  }, env = c(VORN_HOME = file.path(tempdir(), "nowhere", "")),
  args = list(home = Sys.getenv("VORN_HOME"), footprint_code = footprint_code,
              calls = 10000L))
  expect_identical(names(r$missing), "8011")
  expect_identical(sum(r$missing), 10000L)
  # Present: the attribute write outside a data step is refused by the
  # engine (a quarter of the calls); the others succeed.
  expect_identical(sum(r$present), 10000L)
  expect_identical(as.integer(r$present[["0"]]), 7500L)
  expect_no_growth(r$missing_before, r$missing_after, 512, "calls without the engine")
  expect_no_growth(r$present_before, r$present_after, 512, "calls with the engine")
  expect_match(r$account, "outstanding 0\nbad 0", fixed = TRUE)
})
