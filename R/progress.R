# Progress bars of the long reads and writes.  The library's case loops
# call an R function of ours every few thousand cases (where they take a
# user interrupt) when the list they are given carries it as its attribute
# "progress"; that function shows base R's text progress bar once the
# work has run a few seconds.  Nothing is hung on the list, and the loops
# run as before, where no bar is wanted: outside an interactive session,
# or with the option vorn.progress set to FALSE.

#' @title Progress bars of long reads and writes
#'
#' @description
#' \code{\link{vorn_read_cases}}, \code{\link{vorn_read_split_groups}},
#' \code{\link{vorn_for_each_split_group}}, \code{\link{vorn_write_cases}}
#' and \code{\link{vorn_create_dataset_from}} show a progress bar (base R's \code{\link[utils]{txtProgressBar}}, on the
#' standard error stream) while they read or write many cases: in an
#' interactive session only, and only once the work has run for a few
#' seconds, so that short calls print nothing.
#'
#' @details
#' Two options govern the bar:
#' \describe{
#' \item{`vorn.progress`}{`FALSE` turns the bars off; `TRUE` or unset
#'   (the default) shows them in interactive sessions.  In a batch session
#'   (`Rscript`, `R CMD BATCH`, knitting), where \code{\link{interactive}}
#'   is `FALSE`, no bar is shown whatever the option says.}
#' \item{`vorn.progress_after`}{the seconds a read or write runs before its
#'   bar appears, 2 by default.}
#' }
#' The bar counts cases: those read against the number asked for (at most
#' the active dataset's case count; a count the engine does not know shows
#' no bar), or the rows written.  It moves every few thousand cases, where
#' the case loops also take a user interrupt: an interrupt (Ctrl-C) stops
#' the call as it does without a bar, the bar is closed and the engine is
#' left with nothing of the call's (no cursor, no batch); the cases a write
#' put in before it stay (see \code{\link{vorn_write_cases}}).
#'
#' @return
#' Nothing; this page documents the options.
#'
#' @seealso
#' \code{\link{vorn_read_cases}}, \code{\link{vorn_write_cases}};
#' \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' # No bar for the rest of the session:
#' old <- options(vorn.progress = FALSE)
#' options(old)
#' # A bar only for work of more than ten seconds:
#' old <- options(vorn.progress_after = 10)
#' options(old)
#'
#' @name progress
NULL

# Whether bars are shown: an interactive session without the option
# vorn.progress set to FALSE.  The session's kind is asked of
# session_is_interactive(), which the tests replace.
progress_wanted <- function() {
  !isFALSE(getOption("vorn.progress")) && session_is_interactive()
}

session_is_interactive <- function() interactive()

# A progress of `total()` cases, or NULL where no bar is wanted (or the
# total is not known: NA).  `total` is asked only where a bar is wanted.
# The bar itself is made only once the work has run `after` seconds.
progress_start <- function(total) {
  if (!progress_wanted()) return(NULL)
  total <- total()
  if (!isTRUE(total >= 1)) return(NULL)
  after <- getOption("vorn.progress_after", 2)
  if (!is.numeric(after) || length(after) != 1L || is.na(after)) after <- 2
  state <- new.env(parent = emptyenv())
  state$total <- total
  state$after <- after
  state$start <- proc.time()[[3L]]
  state$drawn <- -Inf
  state$bar <- NULL
  state
}

# `x` (a list the case loops take) with the function they call, which
# shows `offset` + the cases they have done; `x` itself without a
# progress.
with_progress <- function(x, progress, offset = 0) {
  if (is.null(progress)) return(x)
  attr(x, "progress") <- function(done) progress_show(progress, offset + done)
  x
}

# Moves the bar to `done` cases, making it once the work has run long
# enough, and drawing it at most every tenth of a second (a drawing costs
# tens of microseconds, the loops call every few thousand cases).  What
# fails here must not stop the read or write: only an interrupt passes.
progress_show <- function(progress, done) {
  if (is.null(progress)) return(invisible())
  now <- proc.time()[[3L]]
  if (now - progress$drawn < 0.1) return(invisible())
  tryCatch({
    if (is.null(progress$bar)) {
      if (now - progress$start < progress$after) return(invisible())
      progress$bar <- utils::txtProgressBar(min = 0, max = progress$total, style = 3L,
                                            file = stderr())
    }
    utils::setTxtProgressBar(progress$bar, min(done, progress$total))
    progress$drawn <- now
  }, error = function(e) NULL)
  invisible()
}

# The end of the work: a bar shown is filled when the work ended well and
# closed either way (on.exit(progress_end(progress, FALSE)) for the
# others).
progress_end <- function(progress, complete = TRUE) {
  if (is.null(progress) || is.null(progress$bar)) return(invisible())
  tryCatch({
    if (complete) utils::setTxtProgressBar(progress$bar, progress$total)
    close(progress$bar)
  }, error = function(e) NULL)
  progress$bar <- NULL
  invisible()
}

# The cases a read of at most `n` cases (-1: all of them) goes through:
# the active dataset's count, or NA when the engine does not know it.
cases_to_read <- function(n) {
  count <- vorn_case_count()
  if (count < 0L) NA_real_ else if (n < 0L) count else min(n, count)
}
