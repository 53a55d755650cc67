# The fault sweep: the workload of helper-faults.R run once for every
# backend call it makes, with that one call failing through the engine's
# injection.  Every run must end with a vorn_error condition or with the
# very result of a clean run (a call whose failure the entry point has no
# way to report, such as a release), never with another R error or a
# different result, and with the engine's account balanced.  The runs share
# one process; after a crash the sweep goes on in a new one.

sweep_code <- 9000L  # a code no caller treats as anything but a failure

# Releases fail with `keep`: the engine gives the item back and reports the
# code, so the account shows whether the library released it once.  (A
# release refused outright leaves the item with the engine, which no caller
# can mend.)
sweep_keep <- c("RemoveCaseCursor", "ClearBatchVornData", "FreeNValueLabels",
                "FreeCValueLabels")
# Functions whose result has no room for a code: an injected code is taken
# for a length or a mode, so only a crash or a leak counts against them.
sweep_no_code <- c("GetStringListLength", "GetStringFromList", "IsUTF8mode")
# Functions whose failure ends the data or a split group: a read may then
# end early without a condition, as at the end of the data.
sweep_ends_data <- c("NextCaseBatch", "FetchManyCases")

# Runs in a fresh process: `faults` (a data frame of fn, nth; none for the
# clean run) one after the other, appending one line per run to `progress`.
sweep_process <- function(engine, workload, faults, progress, code, keep) {
  library(vorn)
  control <- vorn:::reference_control
  folder <- tempfile("sweep")
  dir.create(folder)
  run <- function(fail = NULL) {
    control("reset")
    control("account clear")
    control("account forget")
    if (!is.null(fail)) control(fail)
    result <- tryCatch(workload(control, folder), error = function(e) e)
    control("fail clear")
    account <- strsplit(control("account"), "\n", fixed = TRUE)[[1]]
    list(result = result, account = account)
  }
  if (is.null(faults)) {
    control("reset")
    control("journal on")
    clean <- tryCatch(workload(control, folder), error = function(e) e)
    journal <- strsplit(control("journal"), "\n", fixed = TRUE)[[1]]
    # Texts with line breaks continue a call on the next line.
    calls <- sub("\\(.*", "", journal)
    names <- strsplit(control("names"), "\n", fixed = TRUE)[[1]]
    return(list(result = clean, calls = calls[calls %in% names]))
  }
  clean <- run()$result
  for (i in seq_len(nrow(faults))) {
    r <- run(sprintf("fail %s %d %d%s", faults$fn[i], code, faults$nth[i],
                     if (faults$fn[i] %in% keep) " keep" else ""))
    e <- r$result
    outcome <- if (inherits(e, "vorn_error")) "vorn_error"
               else if (inherits(e, "error")) "error"
               else if (identical(e, clean)) "same"
               else "different"
    balanced <- all(c("outstanding 0", "bad 0") %in% r$account)
    detail <- if (inherits(e, "error")) conditionMessage(e) else ""
    if (!balanced) detail <- paste(c(detail, r$account), collapse = " | ")
    code_seen <- if (inherits(e, "error") && !is.null(e$code)) e$code else NA
    line <- paste(faults$i[i], outcome, code_seen, balanced,
                  gsub("[\t\n]", " ", detail), sep = "\t")
    cat(line, "\n", sep = "", file = progress, append = TRUE)
  }
  invisible(TRUE)
}

# Seconds a process of the sweep may take: a few normally, far more when
# memcheck runs it.
sweep_timeout <- function() {
  if (grepl("vgpreload", Sys.getenv("LD_PRELOAD"), fixed = TRUE)) 7200 else 300
}

# Every fault in turn, in as many processes as crashes make necessary: a
# data frame of the faults with the outcome of each run.
run_fault_sweep <- function(faults, workload) {
  environment(sweep_process) <- globalenv()
  progress <- tempfile("sweep", fileext = ".tsv")
  on.exit(unlink(progress))
  file.create(progress)
  recorded <- function() {
    cols <- strsplit(readLines(progress), "\t", fixed = TRUE)
    data.frame(i = as.integer(vapply(cols, `[`, "", 1L)),
               outcome = vapply(cols, `[`, "", 2L),
               code = suppressWarnings(as.integer(vapply(cols, `[`, "", 3L))),
               balanced = vapply(cols, `[`, "", 4L) == "TRUE",
               detail = vapply(cols, function(x) if (length(x) > 4L) x[[5L]] else "", ""),
               stringsAsFactors = FALSE)
  }
  faults$i <- seq_len(nrow(faults))
  crashed <- integer()
  repeat {
    rest <- setdiff(faults$i, c(recorded()$i, crashed))
    if (length(rest) == 0L) break
    tryCatch(
      callr::r(sweep_process, args = list(
        engine = engine_path(), workload = workload, faults = faults[rest, ],
        progress = progress, code = sweep_code, keep = sweep_keep),
        env = c(callr::rcmd_safe_env(), engine_env()), libpath = .libPaths(),
        timeout = sweep_timeout()),
      error = function(e) {
        # The process died (or hung) in the first run it did not record.
        crashed <<- c(crashed, setdiff(rest, recorded()$i)[1L])
      })
  }
  out <- cbind(faults, outcome = "crash", code = NA_integer_, balanced = NA,
               detail = "", stringsAsFactors = FALSE)
  r <- recorded()
  out[r$i, c("outcome", "code", "balanced", "detail")] <-
    r[c("outcome", "code", "balanced", "detail")]
  out
}

# The faults of a clean run's calls: every function at every position.
sweep_faults <- function(calls) {
  count <- table(factor(calls, levels = unique(calls)))
  data.frame(fn = rep(names(count), count),
             nth = unlist(lapply(count, seq_len), use.names = FALSE),
             stringsAsFactors = FALSE)
}

test_that("every backend call of the workload may fail: a vorn_error, no crash, nothing left out", {
  skip_if_no_engine()
  workload <- fault_workload
  environment(workload) <- globalenv()
  clean <- run_fresh(sweep_process, env = engine_env(), args = list(
    engine = engine_path(), workload = workload, faults = NULL, progress = NULL,
    code = sweep_code, keep = sweep_keep))
  expect_false(inherits(clean$result, "error"))
  # The workload reaches every backend function.
  expect_setequal(unique(clean$calls), strsplit(engine("names"), "\n")[[1]])
  faults <- sweep_faults(clean$calls)
  out <- run_fault_sweep(faults, workload)
  show <- function(rows) {
    paste(sprintf("%s #%d: %s %s", rows$fn, rows$nth, rows$outcome, rows$detail),
          collapse = "\n")
  }
  crashes <- out[out$outcome == "crash", ]
  expect(nrow(crashes) == 0L, paste("crashed:", show(crashes)))
  judged <- !out$fn %in% sweep_no_code
  ends <- out$fn %in% sweep_ends_data & out$outcome == "different"
  wrong <- out[judged & !ends & !out$outcome %in% c("vorn_error", "same", "crash"), ]
  expect(nrow(wrong) == 0L, paste("neither a vorn_error nor the clean result:", show(wrong)))
  unbalanced <- out[out$balanced %in% FALSE, ]
  expect(nrow(unbalanced) == 0L, paste("account not balanced:", show(unbalanced)))
  # The injected code is the one that reaches R.
  errors <- out[judged & out$outcome == "vorn_error", ]
  # (After an advance or a fetch that ends a split group early, the code
  # is SplitChange's, as the engine judges the group.)
  other_code <- errors[!errors$code %in% sweep_code & !errors$fn %in% sweep_ends_data, ]
  expect(nrow(other_code) == 0L, paste("another code reached R:", show(other_code)))
  report <- Sys.getenv("VORN_FAULT_SWEEP_REPORT")
  if (nzchar(report)) utils::write.table(out, report, sep = "\t", row.names = FALSE)
})

test_that("a failing advance ends the data; a failing type table keeps its code", {
  local_cases(6)
  # NextCaseBatch's third call: two cases read, then the data ends.
  engine("fail NextCaseBatch 9000 3")
  r <- read_all()
  expect_identical(tail_code(r), 0L)
  expect_identical(length(r[[1]]), 2L)
  engine("fail clear")
  open_cursor("rs")
  engine("fail NextCaseBatch 9000 3")
  engine("fail SplitChange 91 1")
  expect_identical(tail_code(read_group()), 91L)
  engine("fail clear")
  expect_identical(close_cursor(), 0L)
  # Without the type table every case would be misread.
  for (fail in c("fail GetVariableCount 9000 1", "fail GetVariableType 9000 4")) {
    engine(fail)
    expect_identical(tail_code(read_all()), 9000L, info = fail)
    engine("fail clear")
    open_cursor("rs")
    engine(fail)
    expect_identical(tail_code(read_group()), 9000L, info = fail)
    engine("fail clear")
    expect_identical(close_cursor(), 0L)
  }
  expect_account_clean()
})
