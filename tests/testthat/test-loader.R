# The loader's exported functions, driven through a small probe library
# that calls LoadLib and FreeLib of the loaded RInvokeVorn and reads pLib and
# the entry table.  States that need a fresh process run in one.

backend_names <- function() {
  lines <- strsplit(engine("names"), "\n", fixed = TRUE)[[1]]
  lines[nzchar(lines)]
}

probe_env <- function() {
  list(probe = tools_path("probe.so"), engine = engine_path(),
       names = backend_names())
}

# Defines probe() and in_process() in the calling process.
probe_code <- function(p) {
  dyn.load(p$probe)
  library_path <- getLoadedDLLs()[["RInvokeVorn"]][["path"]]
  probe <- function(op = "") {
    r <- .C("probe_loader", library_path, op, result = 0L, loaded = 0L,
            p$names, length(p$names), resolved = 0L, PACKAGE = "probe")
    list(result = r$result, loaded = r$loaded == 1L, resolved = r$resolved)
  }
  in_process <- function(path = p$engine) {
    .C("probe_in_process", path, loaded = 0L, PACKAGE = "probe")$loaded == 1L
  }
  list(probe = probe, in_process = in_process)
}
environment(probe_code) <- globalenv()

test_that("the table lists 128 functions and LoadLib resolves them all", {
  skip_if_no_engine()
  skip_if_no_tools()
  expect_length(backend_names(), 128)
  expect_false(anyDuplicated(backend_names()) > 0)
  pr <- probe_code(probe_env())
  first <- pr$probe("LoadLib")
  second <- pr$probe("LoadLib")
  expect_identical(first, list(result = 0L, loaded = TRUE, resolved = 128L))
  expect_identical(second, first)
})

test_that("FreeLib releases the backend LoadLib loaded, and it loads anew", {
  skip_if_no_engine()
  skip_if_no_tools()
  r <- run_fresh(function(p, probe_code) {
    library(vorn)
    pr <- probe_code(p)
    out <- list(before = pr$probe(), in_before = pr$in_process())
    out$free1 <- pr$probe("FreeLib")
    out$in_after <- pr$in_process()
    out$free2 <- pr$probe("FreeLib")
    out$load <- pr$probe("LoadLib")
    out$in_reloaded <- pr$in_process()
    pr$probe("FreeLib")
    out$language <- vorn_output_language()  # the next call loads it again
    out$after_call <- pr$probe()
    unloadNamespace("vorn")
    out$in_unloaded <- pr$in_process()
    out
  }, env = c(VORN_HOME = Sys.getenv("VORN_HOME")),
  args = list(p = probe_env(), probe_code = probe_code))
  expect_identical(r$before, list(result = -1L, loaded = TRUE, resolved = 128L))
  expect_true(r$in_before)
  expect_identical(r$free1, list(result = 1L, loaded = FALSE, resolved = 0L))
  expect_false(r$in_after)
  expect_identical(r$free2, list(result = 0L, loaded = FALSE, resolved = 0L))
  expect_identical(r$load, list(result = 0L, loaded = TRUE, resolved = 128L))
  expect_true(r$in_reloaded)
  expect_identical(r$language, "English")
  expect_identical(r$after_call$resolved, 128L)
  expect_false(r$in_unloaded)
})

test_that("what the package learned of an engine goes with it when it is released", {
  skip_if_no_engine()
  skip_if_no_tools()
  r <- run_fresh(function(p, probe_code) {
    library(vorn)
    pr <- probe_code(p)
    count <- function() {
      .C("ext_EngineLoadCount", count = -1L, err = 0L, PACKAGE = "RInvokeVorn")$count
    }
    out <- list(first = vorn_get_engine_profile()$name, counts = c(count(), count()))
    pr$probe("FreeLib")
    out$released <- count()  # the call loads the engine anew
    Sys.setenv(VORNREF_DIALECT = "alternate")  # read by the engine when it is loaded
    pr$probe("FreeLib")
    out$second <- suppressMessages(vorn_get_engine_profile())$name
    out$reloaded <- count()
    out
  }, env = c(VORN_HOME = Sys.getenv("VORN_HOME"), VORNREF_DIALECT = "standard"),
  args = list(p = probe_env(), probe_code = probe_code))
  expect_identical(r$first, vorn_reference_profile("standard")$name)
  # The package knows no profile of the alternate dialect.
  expect_identical(r$second, vorn_contract_profile()$name)
  expect_identical(r$counts[1], r$counts[2])  # the same engine: the same count
  expect_gt(r$released, r$counts[1])
  expect_gt(r$reloaded, r$released)
})

test_that("a backend already in the process is used and not released", {
  skip_if_no_engine()
  skip_if_no_tools()
  r <- run_fresh(function(p, probe_code) {
    engine <- dyn.load(p$engine)  # someone else loaded it first
    library(vorn)
    pr <- probe_code(p)
    out <- list(load = pr$probe("LoadLib"))
    out$free <- pr$probe("FreeLib")
    out$still_in <- pr$in_process()
    out$language <- vorn_output_language()
    dyn.unload(p$engine)
    out$in_after_owner <- pr$in_process()
    out
  }, env = c(VORN_HOME = Sys.getenv("VORN_HOME")),
  args = list(p = probe_env(), probe_code = probe_code))
  expect_identical(r$load, list(result = 0L, loaded = TRUE, resolved = 128L))
  expect_identical(r$free$loaded, FALSE)
  expect_true(r$still_in)
  expect_identical(r$language, "English")
  # LoadLib borrowed it again without a reference of its own: the owner's
  # release is the last one.
  expect_false(r$in_after_owner)
})

# The file name glued on first (so a prefix in VORN_HOME still works), then,
# for a value without its trailing separator, the folder with one.
test_that("VORN_HOME is the folder, the file name glued on or after a separator", {
  skip_if_no_engine()
  home <- Sys.getenv("VORN_HOME")
  glued <- file.path(tempdir(), "glued")
  dir.create(glued, showWarnings = FALSE)
  file.copy(engine_path(), file.path(glued, paste0("prefix", engine_library_name())), overwrite = TRUE)
  language <- function() {
    library(vorn)
    .C("ext_GetOutputLanguage", language = "keep", err = 0L, PACKAGE = "RInvokeVorn")
  }
  cases <- list(
    list(home = home, err = 0L, language = "English"),
    list(home = sub("/$", "", home), err = 0L, language = "English"),
    list(home = file.path(glued, "prefix"), err = 0L, language = "English"),
    list(home = file.path(tempdir(), "nowhere", ""), err = 8011L, language = "keep"))
  for (case in cases) {
    r <- run_fresh(language, env = c(VORN_HOME = case$home))
    expect_identical(r$err, case$err, info = case$home)
    expect_identical(r$language, case$language, info = case$home)
  }
})

test_that("with VORN_HOME unset the bare file name is looked for on the search path", {
  skip_if_no_engine()
  language <- function() {
    Sys.unsetenv("VORN_HOME")
    library(vorn)
    .C("ext_GetOutputLanguage", language = "keep", err = 0L, PACKAGE = "RInvokeVorn")
  }
  found <- run_fresh(language, env = c(
    LD_LIBRARY_PATH = paste(dirname(engine_path()), Sys.getenv("LD_LIBRARY_PATH"), sep = ":")))
  expect_identical(found$err, 0L)
  missing <- run_fresh(language)
  expect_identical(missing$err, 8011L)
  expect_identical(missing$language, "keep")
})
