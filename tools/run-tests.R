# Runs the package's tests against the installed package and ends with a
# one-line count; exits non-zero when any test failed.  Every failure is
# reported: the reporter does not stop after testthat's default of 10.
# An argument, if given, keeps only the test files whose names match it
# (the workflows alone: Rscript tools/run-tests.R workflows).
library(testthat)
options(CBoundsCheck = TRUE, warn = 1)
only <- commandArgs(trailingOnly = TRUE)
results <- test_dir("tests/testthat", package = "vorn", filter = if (length(only)) only[1L],
                    load_package = "installed", stop_on_failure = FALSE,
                    reporter = ProgressReporter$new(show_praise = FALSE,
                                                   max_failures = Inf))
df <- as.data.frame(results)
failed <- sum(df$failed > 0 | df$error)
skipped <- sum(df$skipped & !(df$failed > 0 | df$error))
passed <- nrow(df) - failed - skipped
# Once every file has run, in whatever order: whatever the suite made the
# reference engine hand out has come back.
account <- tryCatch(vorn:::reference_control("account"), error = function(e) NULL)
if (!is.null(account) && !grepl("outstanding 0\nbad 0", account, fixed = TRUE)) {
  cat("\nThe engine's account is not clean after the suite:\n", account, "\n", sep = "")
  failed <- failed + 1L
}
cat(sprintf("\n%d passed, %d failed, %d skipped\n", passed, failed, skipped))
quit(status = if (failed > 0) 1 else 0)
