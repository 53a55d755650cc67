# A run of the engine check: its rows, added as the checks go.

new_check_run <- function(profile) {
  run <- new.env(parent = emptyenv())
  run$profile <- profile
  run$rows <- list()
  run$formats <- structure(empty_formats(), note = "not asked: the engine did not answer")
  run$active_text <- "not asked"
  run$scratch <- NULL        # the scratch dataset's name, once chosen
  run$step_open <- FALSE     # a data step of the check's own is open
  run$scratch_active <- FALSE
  run$procedure_open <- FALSE
  run$handle <- NULL         # an XPath snapshot of the check's own
  run$cleaned <- FALSE
  run
}

record <- function(run, check, result, detail) {
  if (is.null(run$rows[[check]])) {
    run$rows[[check]] <- list(result = result, detail = paste(detail, collapse = " "))
  }
  invisible(result == "pass")
}

pass <- function(run, check, detail) record(run, check, "pass", detail)

fail <- function(run, check, detail) record(run, check, "fail", detail)

skip <- function(run, check, detail) record(run, check, "skip", detail)

# A note added to a row that is there.
note_row <- function(run, check, detail) {
  if (!is.null(run$rows[[check]])) {
    run$rows[[check]]$detail <- paste(run$rows[[check]]$detail, detail)
  }
}

# `code` evaluated; a condition becomes a "fail" row of `check` (when
# given) and NULL.  Interrupts pass through, to the cleanup.
attempt <- function(run, check, code, what = NULL) {
  tryCatch(code, error = function(e) {
    if (!is.null(check)) {
      fail(run, check, c(if (!is.null(what)) paste0(what, ":"), conditionMessage(e)))
    }
    NULL
  })
}
