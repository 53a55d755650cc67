# Ctrl-C in the long loops: a bulk read, a split-group read and a case
# write of millions of cases, each interrupted (SIGINT) in a subprocess
# while it runs.  The call must stop before its end, give back every
# cursor, batch and buffer it held, and leave the session able to make the
# same call again.

# The child: builds the data, then for each phase says "go PHASE", runs the
# long call under an interrupt handler and reports on one line what it
# found: whether it was interrupted, how far it got (the engine's call
# count), the account, and the code and a value of the call made after it.
interrupt_child <- function(cases, rows) {
  sprintf('
suppressPackageStartupMessages(library(vorn))
engine <- vorn:::reference_control
outstanding <- function() {
  lines <- strsplit(engine("account"), "\\n", fixed = TRUE)[[1]]
  paste(sub(" ", "=", lines[startsWith(lines, "outstanding") | startsWith(lines, "bad")]),
        collapse = " ")
}
vcall <- function(name, ...) .Call(name, ..., PACKAGE = "RInvokeVorn")
vc <- function(name, ...) .C(name, ..., PACKAGE = "RInvokeVorn")
cases <- %d
rows <- %d
engine("reset")
engine("fixture dataset big")
engine("fixture variable big a 0")
engine("fixture variable big b 0")
engine(sprintf("fixture cases big %%d", cases))
# One case a batch: the reads take long enough to be interrupted midway.
engine("casedata batch-cap 1")
phase <- function(name, long, counted, after) {
  before <- as.numeric(engine(paste("calls", counted)))
  cat("go", name, "\\n")
  interrupted <- tryCatch({
    long()
    FALSE
  }, interrupt = function(e) TRUE)
  calls <- as.numeric(engine(paste("calls", counted))) - before
  open <- outstanding()
  r <- after()
  cat(name, "interrupted", interrupted, "calls", calls, open, "then", r, "\\n")
}
read <- function(n) vcall("ext_GetDataFromVORN", list(0L, 1L), n, 0L, 1L, integer(1))
phase("read", function() read(-1L), "NextCaseBatch", function() {
  engine("casedata batch-cap none")
  r <- read(-1L)
  engine("casedata batch-cap 1")
  paste(r[[3]], length(r[[1]]), r[[2]][cases])
})
vc("ext_MakeCaseCursor", "rs", err = 0L)
split <- function() vcall("ext_GetSplitDataFromVORN", "", list(0L, 1L), 0L, 1L, 0L, integer(1))
phase("split", split, "NextCaseBatch", function() {
  # The cursor is the caller\'s and stays; the group goes on where it stopped.
  engine("casedata batch-cap none")
  r <- split()
  removed <- vc("ext_RemoveCaseCursor", err = 0L)$err
  paste(r[[3]], removed, r[[2]][length(r[[2]])], outstanding())
})
vc("ext_StartDataStep", err = 0L)
# Eight one-byte string variables: each text cell is copied for the
# engine, so the write takes long, and the eight columns are one R vector.
fresh <- function() {
  vc("ext_CreateDataset", "w", 1L, 0L, err = 0L)
  for (j in 0:7) vc("ext_InsertVariable", "w", j, paste0("x", j), 1L, err = 0L)
}
fresh()
column <- rep("x", rows)
phase("write", function() vcall("ext_SetDataToVORN", "w", rep(list(column), 8), integer(1)),
      "InsertCase", function() {
  fresh()
  err <- vcall("ext_SetDataToVORN", "w", rep(list(letters[1:10]), 8), integer(1))
  paste(err, outstanding())
})
', cases, rows)
}

test_that("Ctrl-C stops a bulk read, a split read and a case write midway and leaves nothing behind", {
  skip_if_no_engine()
  skip_if_not_installed("processx")
  cases <- 5000000L
  rows <- 4000000L
  script <- tempfile(fileext = ".R")
  on.exit(unlink(script), add = TRUE)
  writeLines(interrupt_child(cases, rows), script)
  p <- processx::process$new(file.path(R.home("bin"), "Rscript"), script,
                             stdout = "|", stderr = "|")
  on.exit(p$kill(), add = TRUE)
  lines <- character()
  deadline <- Sys.time() + 120
  phases <- 0L
  while (p$is_alive() && Sys.time() < deadline) {
    p$poll_io(1000)
    new <- p$read_output_lines()
    lines <- c(lines, new)
    for (line in new[startsWith(new, "go ")]) {
      Sys.sleep(0.1)
      p$interrupt()
      phases <- phases + 1L
    }
  }
  p$wait(5000)
  lines <- c(lines, p$read_all_output_lines())
  errors <- p$read_all_error_lines()
  expect_identical(phases, 3L, info = paste(c(lines, errors), collapse = "\n"))
  report <- function(name) {
    line <- lines[startsWith(lines, paste0(name, " interrupted"))]
    expect_length(line, 1L)
    strsplit(line, " ", fixed = TRUE)[[1]]
  }
  # Each phase: interrupted, stopped before the end, nothing outstanding.
  for (case in list(list("read", cases), list("split", cases), list("write", rows))) {
    w <- report(case[[1]])
    expect_identical(w[3], "TRUE", info = case[[1]])
    calls <- as.numeric(w[5])
    expect_gt(calls, 0)
    expect_lt(calls, case[[2]])
    what <- if (case[[1]] == "split") "outstanding=1" else "outstanding=0"  # the caller's cursor
    expect_identical(w[6:7], c(what, "bad=0"), info = case[[1]])
  }
  # The calls after the interrupt work: the whole read, the rest of the
  # group (its last case is the data's last), a new write.
  expect_identical(report("read")[9:11], c("0", as.character(cases), as.character(2 * (cases - 1))))
  expect_identical(report("split")[9:13],
                   c("0", "0", as.character(2 * (cases - 1)), "outstanding=0", "bad=0"))
  expect_identical(report("write")[9:11], c("0", "outstanding=0", "bad=0"))
})
