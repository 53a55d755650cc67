# Every entry point, called while the backend is missing or lacks its
# functions: the code 8011 in its error slot, its outputs untouched, and
# the result form it promises.
call_every_entry_point <- function() {
  reg <- registered()
  problems <- character()
  for (name in names(reg$.C)) {
    if (!name %in% names(c_entry_points)) next
    types <- c_types(c_entry_points[[name]])
    args <- lapply(types, c_sample)
    out <- do.call(vc, c(list(name), args))
    expected <- args
    if (name != "ext_IsUTF8mode") expected[[length(expected)]] <- 8011L
    if (!identical(unname(out), expected)) problems <- c(problems, name)
  }
  for (name in names(reg$.Call)) {
    sample <- call_samples[[name]]
    if (is.null(sample)) next
    errv <- 0L
    result <- do.call(vcall, c(list(name), sample$args, list(errv)))
    if (!identical(errv, 8011L) || !has_code_form(result, sample$form, 8011L, errv)) {
      problems <- c(problems, name)
    }
  }
  # The ensure-loaded step comes first: arguments it would refuse still
  # get 8011 while there is no engine.
  refused <- list(ext_GetDataFromVORN = list("no list", -5L, 0L, 0L),
                  ext_GetSplitDataFromVORN = list(1L, "no list", 0L, 0L, 0L))
  for (name in names(refused)) {
    errv <- 0L
    do.call(vcall, c(list(name), refused[[name]], list(errv)))
    if (!identical(errv, 8011L)) problems <- c(problems, paste(name, "refused first"))
  }
  list(problems = problems, count = length(reg$.C) + length(reg$.Call))
}

environment(call_every_entry_point) <- globalenv()

run_without_backend <- function(home, extra_env = character()) {
  helpers <- list.files(test_path(), "^helper-.*\\.R$", full.names = TRUE)
  run_fresh(function(helpers, body) {
    environment(body) <- globalenv()
    library(vorn)
    library(testthat)
    for (h in helpers) sys.source(h, envir = globalenv())
    body()
  }, env = c(VORN_HOME = home, extra_env),
  args = list(helpers = helpers, body = call_every_entry_point))
}

test_that("with VORN_HOME naming no folder every entry point reports 8011", {
  r <- run_without_backend(file.path(tempdir(), "no-such-folder", ""))
  expect_gt(r$count, 0)
  expect_identical(r$problems, character())
})

test_that("a backend lacking the called functions gets 8011, never a call through null", {
  skip_if_no_tools()
  r <- run_without_backend(tools_path("partial", ""))
  expect_gt(r$count, 0)
  # The partial backend exports IsUTF8mode only: ext_IsUTF8mode alone works,
  # and the package's own entry points find a loaded engine without an
  # extension (found 0, code 0) and count its load (code 0).
  expect_setequal(r$problems, c("ext_IsUTF8mode", "ext_EngineExtension", "ext_EngineLoadCount"))
})
