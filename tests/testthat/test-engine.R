# The reference engine installed with the package.

test_that("the reference engine's folder ends with its separator and holds the engine", {
  home <- vorn_reference_engine()
  expect_match(home, "[/\\\\]$")
  expect_true(file.exists(engine_library_path(home)))
  expect_identical(normalizePath(home), normalizePath(system.file("engine", package = "vorn")))
})

test_that("vorn_use_reference_engine sets VORN_HOME and returns the value before", {
  before <- Sys.getenv("VORN_HOME", unset = NA)
  on.exit(if (is.na(before)) Sys.unsetenv("VORN_HOME") else Sys.setenv(VORN_HOME = before))
  Sys.setenv(VORN_HOME = "/somewhere/else/")
  expect_invisible(old <- vorn_use_reference_engine())
  expect_identical(old, "/somewhere/else/")
  expect_identical(Sys.getenv("VORN_HOME"), vorn_reference_engine())
  Sys.unsetenv("VORN_HOME")
  expect_identical(vorn_use_reference_engine(), NA_character_)
})

test_that("with VORN_HOME unset, the engine loads once pointed at the reference engine", {
  r <- run_fresh(function() {
    Sys.unsetenv("VORN_HOME")
    library(vorn)
    before <- tryCatch(vorn_unicode(), vorn_error = function(e) e)
    vorn_use_reference_engine()
    list(before = before, after = vorn_unicode())
  })
  expect_s3_class(r$before, "vorn_error")
  expect_identical(r$before$code, 8011L)
  expect_type(r$after, "logical")
})

test_that("vorn_use_reference_engine says when another engine stays in use", {
  skip_if_no_tools()
  r <- run_fresh(function(home) {
    Sys.setenv(VORN_HOME = home)
    library(vorn)
    vorn_unicode()  # loads the other engine
    e <- tryCatch(vorn_use_reference_engine(), vorn_error = function(e) e)
    list(class = class(e), message = conditionMessage(e), home = Sys.getenv("VORN_HOME"))
  }, args = list(home = tools_path("partial", "")))
  expect_identical(r$class[1:2], c("vorn_engine_in_use", "vorn_invalid_argument"))
  expect_match(r$message, "stays in use until R restarts", fixed = TRUE)
  expect_identical(r$home, vorn_reference_engine())
})

test_that("VORN_HOME naming the engine's folder without its trailing separator loads it", {
  skip_if_no_engine()
  folder <- sub("[/\\\\]$", "", vorn_reference_engine())
  # Set before the package loads, or once it is loaded (first with no
  # engine there, then the engine's folder).
  r <- run_fresh(function(folder) {
    Sys.setenv(VORN_HOME = folder)
    library(vorn)
    vorn_unicode()
  }, args = list(folder = folder))
  expect_type(r, "logical")
  r <- run_fresh(function(folder) {
    Sys.setenv(VORN_HOME = file.path(tempdir(), "nowhere"))
    library(vorn)
    missing <- tryCatch(vorn_unicode(), vorn_error = function(e) e$code)
    Sys.setenv(VORN_HOME = folder)
    list(missing = missing, found = vorn_unicode())
  }, args = list(folder = folder))
  expect_identical(r$missing, 8011L)
  expect_type(r$found, "logical")
})
