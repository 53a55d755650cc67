# vorn_discover_engine(): an engine's conventions found by trial, through
# the contract's functions only, in scratch datasets and a procedure of its
# own.  The trials are in R/discover-trials.R, the reading of what the
# engine showed in R/discover-read.R.

#' @title Find an engine's conventions by trial
#'
#' @description
#' Try, on the engine that is loaded, what its contract leaves to it, and
#' return what was found as an engine profile (\code{\link{vorn_engine_profile}})
#' with a record of every trial.  For an engine the package has no profile
#' of: discover its conventions, check them with \code{\link{vorn_check_engine}},
#' keep them with \code{\link{vorn_write_engine_profile}} and name the file
#' for every session (\env{VORN_PROFILE}).
#'
#' @param name whose conventions these are, the profile's name: a non-empty
#' text.
#' @param x a discovered profile to print.
#' @param ... passed on to the profile's print method.
#'
#' @details
#' Everything is tried through the engine's functions as any engine has
#' them: nothing of the reference engine's own is asked.  In one data step
#' the discovery makes two scratch datasets of its own (named, like the
#' self-check's, unlike every dataset of the engine in any case) and tries
#' on them:
#' \itemize{
#' \item the display format types 0 to 255, each on a numeric and on a
#'   string variable with a few widths; each type the engine takes is named
#'   by the letters of the format text the engine gives back (`"F"` of
#'   `"F20"`), which gives `format_types`; the type whose letters are
#'   `"F"` is the `number_format`;
#' \item the shortest and longest variable name in bytes (longer names tried
#'   by doubling, then halving the gap, up to 65536 bytes), whether two names
#'   that differ in ASCII case are one (answered like the same name again),
#'   the bytes 1 to 127 in a name (`name_forbidden`), and the widest string
#'   variable (up to 1048576 bytes);
#' \item missing-value format codes -8 to 8 on numeric variables with the
#'   values 1, 5 and 9, told apart by which of the cases 1, 3, 5, 7 and 9
#'   the engine then flags as missing (`missing_formats`);
#' \item the words for the measurement levels, told by the level code the
#'   engine gives back (`measurement_levels`).
#' }
#' It then makes the scratch dataset active and, in a procedure of its own,
#' builds a pivot table: the dimension places -2 to 9 that the engine takes,
#' each told as row, column or layer by the words in which the engine's
#' output, read by XPath, names the dimension's element (`dimension_places`;
#' not found when the output does not say); and a dimension per numeric
#' format and value (0, one, a minute, an hour, a day and powers of ten of
#' seconds, and below 0), whose category is the variable's value as the
#' engine shows it.  Those texts tell which formats are dates, date-times
#' and times, and from them come the date origin and the seconds per unit:
#' the dates are read in the styles 2024-02-29, 29-FEB-2024, 02/29/2024,
#' 29.02.2024 and 2024/02/29, with or without a time of day.  Where the engine
#' writes its dates otherwise, or its values disagree, `date_origin` stays
#' unset and the record says why: nothing is guessed.  The origin is exact to
#' the second when a date-time format shows seconds, else to the minute or
#' the day (the record says which).  The width of `date_format` and
#' `datetime_format` is that of the engine's text of a date.
#'
#' The codes the engine answered when it refused something are in the
#' record with what was asked; what they mean is for the user to give
#' (`codes` of \code{\link{vorn_engine_profile}}).  Not found by trial:
#' the codes' meanings, `mr_set_kinds`, `dataset_name_bytes`,
#' `output_page`, `graphic_text` and `code_page`, which stay unset.
#'
#' What is the user's stays as it was: the datasets (no other is written,
#' renamed or closed), the active dataset, made active again, and its cases;
#' also when a step fails or the user interrupts, the scratch datasets are
#' closed, the data step ended and the XPath snapshot removed.  The pivot
#' table stays in the engine's output.  While it runs the contract-only
#' profile is in use; the profile in use before is set again afterwards.
#' On the reference engine it takes about a second.
#'
#' @return
#' An engine profile of class `c("vorn_discovered_profile", "vorn_engine_profile")`
#' with an attribute `"record"`: a data frame with a row per convention
#' tried and the columns `convention` (a profile field, or `"code"` for a
#' code the engine answered), `value` (what was found, as text), `how` (how
#' it was found, or why not) and `found` (`TRUE` or `FALSE`).  The print
#' method shows the profile, then the record.
#'
#' @section Conditions:
#' A `name` that is not a non-empty text raises a `"vorn_invalid_argument"`
#' condition before the engine is called.  Without an engine, when the
#' active dataset cannot be told (the datasets whose variables are the
#' active dataset's are none or more than one), or when the engine refuses a
#' step the discovery cannot do without (listing the datasets, a data step,
#' the scratch dataset, making it active), a `"vorn_discovery_error"`
#' condition (also a `"vorn_error"`) says which step, with the engine's
#' answer; what the discovery made is gone again.
#'
#' @seealso
#' \code{\link{vorn_check_engine}} to check the profile,
#' \code{\link{vorn_write_engine_profile}} to keep it,
#' \code{\link{vorn_set_engine_profile}} to use it,
#' \code{\link{vorn_engine_profile}} for its fields.
#'
#' @examples
#' vorn_use_reference_engine()
#' found <- vorn_discover_engine("my engine")
#' found
#' attr(found, "record")[, c("convention", "value", "found")]
#' # With the output: the dates and the places of a table's dimensions
#' # that were found are checked only there.
#' vorn_check_engine(found, output = TRUE)
#'
#' @name discover-engine
NULL

#' @rdname discover-engine
#' @export
vorn_discover_engine <- function(name = "discovered") {
  name <- check_string(name, "name", empty = FALSE)
  d <- new_discovery(sys.call())
  old <- vorn_set_engine_profile(vorn_contract_profile())
  on.exit(vorn_set_engine_profile(old))
  # Also on an interrupt: whatever the discovery holds in the engine goes.
  on.exit(discovery_cleanup(d), add = TRUE, after = FALSE)
  discovery_start(d)
  discovery_trials(d)
  discovery_cleanup(d)
  discovery_verify(d)
  discovered_profile(name, d)
}

#' @rdname discover-engine
#' @export
print.vorn_discovered_profile <- function(x, ...) {
  NextMethod()
  record <- attr(x, "record")
  if (is.null(record)) return(invisible(x))
  codes <- record$convention == "code"
  cat(sprintf("  found by trial: %d of %d conventions; %d codes the engine answered\n",
              sum(record$found & !codes), sum(!codes), sum(codes & record$found)))
  for (i in seq_len(nrow(record))) {
    cat(sprintf("  %s %-19s %s\n      %s\n", if (record$found[i]) "+" else "-",
                record$convention[i], record$value[i], record$how[i]))
  }
  invisible(x)
}

# ---------------------------------------------------------------------------
# A discovery: its record, what it found, and what it holds in the engine.

new_discovery <- function(call) {
  d <- new.env(parent = emptyenv())
  d$call <- call
  d$record <- list()
  d$found <- list()
  d$run <- NULL          # the self-check's run, for the active dataset
  d$datasets <- character()   # scratch datasets made, to be closed
  d$step_open <- FALSE
  d$procedure_open <- FALSE
  d$handle <- NULL
  d$active_set <- FALSE
  d$cleaned <- FALSE
  d
}

# One row of the record.
note <- function(d, convention, value, how, found = TRUE) {
  d$record[[length(d$record) + 1L]] <- list(
    convention = convention, value = paste(value, collapse = ", "),
    how = paste(how, collapse = " "), found = found)
  invisible(found)
}

# A step without which nothing can be discovered: its condition becomes a
# "vorn_discovery_error" that names it.
essential <- function(d, step, code) {
  tryCatch(code, error = function(e) {
    discovery_cleanup(d)
    stop_discovery(d, sprintf("could not %s: %s", step, conditionMessage(e)),
                   if (inherits(e, "vorn_error")) e$code)
  })
}

stop_discovery <- function(d, problem, code = NULL) {
  stop(structure(class = c("vorn_discovery_error", "vorn_error", "error", "condition"),
                 list(message = paste0(problem, "; nothing was discovered, and the engine's ",
                                       "datasets and active dataset are as they were"),
                      call = d$call, code = code)))
}

discovery_start <- function(d) {
  unicode <- essential(d, "reach the engine", vorn_unicode())
  before <- essential(d, "list the engine's datasets", engine_state())
  run <- new_check_run(vorn_contract_profile())
  run$before <- before
  identify_active(run)
  if (!identical(run$active$known, TRUE)) {
    stop_discovery(d, sprintf(paste(
      "the active dataset is %s, and no call of the engine names it, so the discovery",
      "could not make it active again after trying its own"), run$active_text))
  }
  d$run <- run
  d$before <- before
  d$unicode <- unicode
  first <- free_dataset_name(before$datasets)
  d$scratch <- sub("vorncheck", "vorndiscover", first, fixed = TRUE)
  d$names_scratch <- paste0(d$scratch, "n")
  taken <- tolower(before$datasets)
  if (tolower(d$scratch) %in% taken || tolower(d$names_scratch) %in% taken) {
    d$scratch <- paste0(first, "d")
    d$names_scratch <- paste0(first, "n")
  }
}

# Everything the discovery holds given back, once; nothing here raises.
discovery_cleanup <- function(d) {
  if (d$cleaned) return(invisible())
  d$cleaned <- TRUE
  if (d$procedure_open) quietly(vorn_end_procedure())
  if (!is.null(d$handle)) quietly(vorn_xpath_remove(d$handle))
  if (d$step_open) quietly(vorn_end_data_step())
  if (d$active_set && !is.null(d$run$active$name)) {
    d$restored <- quietly(vorn_set_active(d$run$active$name))
  }
  if (length(d$datasets)) {
    open <- quietly(vorn_datasets())
    gone <- if (inherits(open, "condition")) d$datasets else intersect(d$datasets, open)
    if (length(gone)) d$closed <- quietly(vorn_data_step(for (s in gone) vorn_close_dataset(s)))
  }
  invisible()
}

# The user's datasets and the active dataset as they were.
discovery_verify <- function(d) {
  after <- tryCatch(engine_state(), error = function(e) e)
  if (inherits(after, "condition")) {
    stop_discovery(d, paste("the engine did not list its datasets afterwards:",
                            conditionMessage(after)))
  }
  if (!identical(after$datasets, d$before$datasets) ||
      !identical(after$shapes, d$before$shapes) || !identical(after$active, d$before$active)) {
    stop(structure(class = c("vorn_discovery_error", "vorn_error", "error", "condition"),
                   list(message = sprintf(paste(
                     "after the discovery the engine's datasets or the active dataset are not",
                     "as before (before: %s; after: %s)"), shown_names(d$before$datasets),
                     shown_names(after$datasets)), call = d$call, code = NULL)))
  }
}

# The profile of what was found, with the record.
discovered_profile <- function(name, d) {
  f <- d$found
  profile <- vorn_engine_profile(
    name, date_types = or_else(f$date_types, integer()),
    datetime_types = or_else(f$datetime_types, integer()), number_format = f$number_format,
    date_format = f$date_format, datetime_format = f$datetime_format,
    date_origin = f$date_origin, seconds_per_unit = or_else(f$seconds_per_unit, 1),
    name_bytes = f$name_bytes, names_ignore_case = or_else(f$names_ignore_case, NA),
    name_forbidden = f$name_forbidden, widest_string = or_else(f$widest_string, NA),
    measurement_levels = f$measurement_levels, missing_formats = f$missing_formats,
    dimension_places = f$dimension_places, format_types = f$format_types)
  rows <- d$record
  attr(profile, "record") <- data.frame(
    convention = vapply(rows, `[[`, "", "convention"),
    value = vapply(rows, `[[`, "", "value"), how = vapply(rows, `[[`, "", "how"),
    found = vapply(rows, `[[`, TRUE, "found"), stringsAsFactors = FALSE)
  class(profile) <- c("vorn_discovered_profile", class(profile))
  profile
}

# `a`, or `b` when `a` is NULL.
or_else <- function(a, b) if (is.null(a)) b else a
