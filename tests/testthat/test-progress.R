# Progress bars of the long reads and writes (R/progress.R): the case
# loops call the function hung on their list every few thousand cases; the
# bar shows in an interactive session only, never in batch or with the
# option off.

test_that("the case loops report their progress, and an error there leaves nothing behind", {
  local_cases(10000)
  engine("journal off")
  kinds <- list(
    read = function(progress) {
      read_all(structure(list(0L, 2L), progress = progress))
    },
    split = function(progress) {
      open_cursor("rs")
      on.exit(close_cursor())
      read_group(structure(list(0L, 2L), progress = progress))
    },
    write = function(progress) {
      vc("ext_StartDataStep", err = 0L)
      on.exit(vc("ext_EndDataStep", err = 0L))
      vc("ext_CreateDataset", "w", 1L, 0L, err = 0L)
      vc("ext_InsertVariable", "w", 0L, "a", 0L, err = 0L)
      vcall("ext_SetDataToVORN", "w", structure(list(as.double(1:10000)), progress = progress),
            integer(1))
    })
  for (kind in names(kinds)) {
    seen <- numeric()
    plain <- kinds[[kind]](NULL)
    shown <- kinds[[kind]](function(done) seen <<- c(seen, done))
    # Every 4096 cases, counted from the start of the call.
    expect_identical(seen, c(4096, 8192), info = kind)
    expect_identical(shown, plain, info = kind)
    # An R error in the function stops the call as an interrupt does: the
    # cursor, the batch and the buffers are given back.
    expect_error(kinds[[kind]](function(done) stop("not now")), "not now", info = kind)
    expect_identical(has_cursor(), 0L, info = kind)
    expect_account_clean()
    # Anything but a function there is no progress.
    expect_identical(kinds[[kind]]("not a function"), plain, info = kind)
  }
})

# Runs a script of reads and writes of 20000 cases with the bar shown at
# once (vorn.progress_after = 0): in an interactive R (`R --interactive`,
# its commands from the script) or in batch (Rscript); `bar` the option
# vorn.progress.  What the script wrote to the standard error stream.
progress_run <- function(interactive, bar = NULL) {
  skip_if_not_installed("processx")
  script <- tempfile(fileext = ".R")
  on.exit(unlink(script))
  writeLines(c(
    "suppressPackageStartupMessages(library(vorn))",
    sprintf("options(vorn.progress_after = 0, vorn.progress = %s)", deparse(bar)),
    "data <- data.frame(x = as.double(1:20000), s = 'text')",
    "vorn_data_step(vorn_create_dataset_from('bar', data, replace = TRUE, activate = TRUE))",
    "stopifnot(identical(nrow(vorn_read_cases()), 20000L))",
    "stopifnot(identical(length(vorn_read_split_groups()), 1L))",
    "cat('done\\n')"), script)
  env <- c("current", R_LIBS = paste(.libPaths(), collapse = .Platform$path.sep))
  r <- if (interactive) {
    processx::run(file.path(R.home("bin"), "R"), c("--interactive", "--no-save", "--quiet"),
                  stdin = script, error_on_status = FALSE, timeout = 120, env = env)
  } else {
    processx::run(file.path(R.home("bin"), "Rscript"), script, error_on_status = FALSE,
                  timeout = 120, env = env)
  }
  expect_identical(r$status, 0L, info = r$stderr)
  expect_match(r$stdout, "done", fixed = TRUE)
  r$stderr
}

test_that("a bar shows in an interactive session, never in batch or with the option off", {
  skip_if_no_engine()
  shown <- progress_run(interactive = TRUE)
  # Three bars (the write, the read, the split read), each filled at its end.
  bars <- regmatches(shown, gregexpr("\\|=+\\| 100%", shown))[[1]]
  expect_gte(length(bars), 3L)
  expect_match(shown, "\\|=+ +\\| +[0-9]+%")
  for (quiet in list(progress_run(interactive = TRUE, bar = FALSE),
                     progress_run(interactive = FALSE),
                     progress_run(interactive = FALSE, bar = TRUE))) {
    expect_no_match(quiet, "%", fixed = TRUE)
  }
})

test_that("the bar waits the seconds vorn.progress_after says", {
  local_cases(10000)
  old <- options(vorn.progress_after = 3600)
  on.exit(options(old))
  # As in an interactive session.
  ns <- asNamespace("vorn")
  real <- get("session_is_interactive", ns)
  unlockBinding("session_is_interactive", ns)
  assign("session_is_interactive", function() TRUE, ns)
  on.exit({
    assign("session_is_interactive", real, ns)
    lockBinding("session_is_interactive", ns)
  }, add = TRUE)
  progress <- vorn:::progress_start(function() 10000)
  expect_false(is.null(progress))
  said <- capture.output(cases <- vorn_read_cases(), type = "message")
  expect_identical(said, character())
  options(vorn.progress_after = 0)
  said <- capture.output(cases <- vorn_read_cases(), type = "message")
  expect_match(paste(said, collapse = "\n"), "100%", fixed = TRUE)
  options(vorn.progress = FALSE)
  expect_null(vorn:::progress_start(function() 10000))
})

test_that("Ctrl-C stops a read with its bar shown and leaves nothing behind", {
  skip_if_no_engine()
  skip_if_not_installed("processx")
  script <- tempfile(fileext = ".R")
  on.exit(unlink(script), add = TRUE)
  # One case a batch, so that the read takes long enough to be interrupted.
  writeLines(c(
    "suppressPackageStartupMessages(library(vorn))",
    "engine <- vorn:::reference_control",
    "engine('reset')",
    "engine('fixture dataset big')",
    "engine('fixture variable big a 0')",
    "engine('fixture cases big 8000000')",
    "engine('casedata batch-cap 1')",
    "options(vorn.progress_after = 0)",
    "r <- vorn_read_cases()",
    "cat('after', exists('r'), gsub('\\n', ' ', engine('account')), '\\n')",
    "engine('casedata batch-cap none')",
    "cat('again', nrow(vorn_read_cases()), '\\n')"), script)
  env <- c("current", R_LIBS = paste(.libPaths(), collapse = .Platform$path.sep),
           VORN_HOME = Sys.getenv("VORN_HOME"))
  p <- processx::process$new(file.path(R.home("bin"), "R"),
                             c("--interactive", "--no-save", "--quiet"), stdin = script,
                             stdout = "|", stderr = "|", env = env)
  on.exit(p$kill(), add = TRUE)
  out <- err <- ""
  sent <- FALSE
  deadline <- Sys.time() + 120
  while (p$is_alive() && Sys.time() < deadline) {
    p$poll_io(200)
    out <- paste0(out, p$read_output())
    err <- paste0(err, p$read_error())
    # Once the bar shows, the read is under way.
    if (!sent && grepl("%", err, fixed = TRUE)) {
      Sys.sleep(0.3)
      p$interrupt()
      sent <- TRUE
    }
  }
  p$wait(5000)
  out <- paste0(out, p$read_all_output())
  expect_true(sent)
  # Stopped before its end: no result, nothing of the engine's outstanding;
  # the same read works afterwards.
  expect_match(out, "after FALSE outstanding 0 bad 0", fixed = TRUE)
  expect_match(out, "again 8000000", fixed = TRUE)
})
