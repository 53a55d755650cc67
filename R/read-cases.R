# Reading the active dataset's cases into R: all at once.

#' @title Read the cases of the active dataset with R's types
#'
#' @description
#' Copy cases of the engine's active dataset into R data frames, all at once
#' or one split group at a time.  What the dictionary says about a variable
#' decides the R type of its column: labelled categories become factors,
#' dates become `Date` and `POSIXct`, variable labels become
#' `"label"` attributes.  Each conversion can be turned off.
#'
#' @param variables the variables to read, in the order wanted: a character
#' vector of their names, or a vector of whole numbers giving their 1-based
#' positions in the active dataset; `NULL` (the default) for all of
#' them.  A zero-length vector reads no variable: a data frame of no
#' columns with a row per case read.
#' @param n the largest number of cases to read: a single whole number, 0 or
#' more, or `Inf` (the default) for all of them.
#' @param keep_user_missing `TRUE` or `FALSE`: whether values
#' declared missing by a variable's missing-value definition are kept as
#' values (otherwise they become missing in R).
#' @param missing_as_na `TRUE` or `FALSE`: whether a missing number
#' is R's `NA` (otherwise `NaN`).
#' @param factors `TRUE` or `FALSE`: whether a numeric variable
#' with value labels and the measurement level nominal becomes a factor,
#' ordinal an ordered factor.
#' @param logicals `TRUE` or `FALSE`: whether a numeric variable
#' with the value labels 0 `"FALSE"` and 1 `"TRUE"` (and no
#' others), nominal or ordinal, becomes a logical vector.
#' @param dates `TRUE` or `FALSE`: whether a numeric variable of
#' a date format becomes `Date` and one of a date-time format
#' `POSIXct` in UTC, as the engine profile in use says which formats
#' those are and where the engine's dates start
#' (\code{\link{vorn_engine_profile}}); without a profile that says, dates
#' stay numbers.
#' @param variable_labels `TRUE` or `FALSE`: whether a variable's
#' label becomes the column's `"label"` attribute.
#' @param labelled `TRUE` or `FALSE`: whether a variable with value labels
#' becomes a `haven::labelled()` vector (numbers or texts, with its labels)
#' instead of a factor; needs the package haven.  See Details.
#'
#' @details
#' The engine holds numbers (doubles) and texts.  What else a column was is
#' kept in its variable's dictionary, which \code{\link{vorn_create_dataset_from}}
#' writes and these functions read.  With the reference engine (the formats,
#' levels and dates below are its own; another engine's come from its
#' profile, \code{\link{vorn_engine_profile}}):
#'
#' \tabular{llll}{
#'   **R column written** \tab **engine variable** \tab **dictionary** \tab **R column read back** \cr
#'   double \tab number \tab F8.2, scale \tab double \cr
#'   integer \tab number \tab F11.0, scale \tab double \cr
#'   logical \tab number 0 / 1 \tab F1.0, nominal, labels 0 `"FALSE"`, 1 `"TRUE"` \tab logical \cr
#'   character \tab string, as wide as the longest text in bytes (at least 1) \tab A*width*, nominal \tab character \cr
#'   factor \tab number: the level's code 1 to *k* \tab F*w*.0, nominal, label *i* = level *i* \tab factor, same levels \cr
#'   ordered \tab number: the level's code \tab F*w*.0, ordinal, labels as for a factor \tab ordered factor, same levels \cr
#'   Date \tab number: seconds from 1970-01-01 \tab DATE10, scale \tab Date (double) \cr
#'   POSIXct \tab number: seconds from 1970-01-01 00:00:00 UTC \tab DATETIME19, scale \tab POSIXct, time zone `"UTC"` \cr
#'   `"label"` attribute \tab \tab variable label \tab `"label"` attribute \cr
#' }
#'
#' Missing values: `NA` of a double, integer, logical, factor, Date or
#' POSIXct column, and `NaN`, `Inf` and `-Inf`, become the
#' engine's system-missing value and read back as `NA` (`NaN` with
#' `missing_as_na = FALSE`).  The engine has no missing text: `NA`
#' in a character column is written as the empty text and reads back as
#' `""`; the text `"NA"` stays `"NA"`.
#'
#' An integer column comes back as double: the engine holds every number as a
#' double, and a format with 0 decimals is only a display width (it would
#' show 2.5 as 3), so it cannot tell that the values were whole;
#' `as.integer()` restores the column.  A `Date` comes back with
#' double storage also when it had integer storage; a `POSIXct` takes the
#' time zone `"UTC"` and keeps its instant as far as the engine's date value
#' holds it.  That value is a double counting `seconds_per_unit` seconds
#' from the profile's `date_origin` (\code{\link{vorn_engine_profile}}),
#' and a double holds about 16 significant digits: an instant `d`
#' seconds from the origin is kept to about `d * 2.2e-16` seconds (to the
#' next power of two), plus the rounding of the conversion when the origin
#' is not 1970-01-01 or a unit is not one second.  With the reference
#' engine (seconds from 1970) an instant of this century is kept to about
#' 0.25 microseconds; with an engine whose day 0 is 1582-10-14 (its dates
#' near 1.4e10 seconds) to about 2 microseconds, so a written
#' `05:00:00.123456` may read back a microsecond off.  Whole seconds come
#' back `identical()` on both, fractions of a second to that resolution.  A
#' `Date` of whole days comes back as written.
#' Empty labels (`""`) are not kept, and a factor without levels has no
#' value labels and comes back as numbers.
#'
#' For variables the engine made (not written from R): a numeric variable
#' with value labels and the level nominal or ordinal becomes a factor whose
#' levels are the labels in the order of their values; a value that has no
#' label becomes a level of its own, its number as text, in its place among
#' the values (so that the groups of `vorn_read_split_groups` may have
#' levels their labels do not name).  A variable in which two values share a
#' label stays numeric; so does every variable of level scale or unknown,
#' with or without labels.  String variables stay texts.  The reference
#' engine's date formats are DATE and DATETIME, values in seconds from
#' 1970-01-01 00:00:00; its format TIME (a duration in seconds) stays a
#' number.
#'
#' **Labelled vectors.**  With `labelled = TRUE` (the package haven
#' installed), every variable with value labels, numeric or string, of any
#' measurement level, is read as `haven::labelled(values, labels)`: the
#' numbers (or texts) as they are, the value labels as its `"labels"`
#' attribute, the variable label as its `"label"` attribute (with
#' `variable_labels = TRUE`), as the users of labelled survey data hold
#' them; `haven::as_factor()` makes factors of them.  Dates stay dates, and a
#' variable labelled 0 `"FALSE"`, 1 `"TRUE"` stays logical while
#' `logicals = TRUE`.  Written back with
#' \code{\link{vorn_create_dataset_from}}, such a column becomes a variable
#' of its type with its value labels, its variable label and the level
#' nominal; reading it back with `labelled = TRUE` gives it again, with
#' double storage (an integer one comes back double), and with the
#' defaults a factor.  What a labelled vector of haven's does not hold is
#' not read: the measurement level, the display format, user-missing
#' values (read as `NA`, or kept as values with `keep_user_missing =
#' TRUE`); empty labels are left out.  Without `labelled = TRUE` factors stay the
#' default.
#'
#' A read of many cases shows a progress bar in an interactive session once
#' it has run a few seconds (\link{progress}); it changes nothing of what
#' is read.
#'
#' The dictionary is read once per call, before the cases: the conversions
#' cost a few queries per variable, and columns that are not converted are
#' not copied.
#'
#' Reading ends where the engine says that no further case follows: any
#' answer of its case-batch function but 0 (a case) and 1900 (fetch the next
#' batch) ends the data, or the split group.  The engine's contract has no
#' other answer for that, so a batch function that fails part way through
#' cannot be told from the end of the data: the cases read before it are
#' returned without a condition.  A failing cell read, a failing dictionary
#' query or a first batch of a split group that the engine refuses do raise
#' a condition.
#'
#' `vorn_read_split_groups` reads one group after the other until the
#' cases read reach the active dataset's case count
#' (\code{\link{vorn_case_count}}), or until a group comes back without
#' cases (the data ended sooner than the count said); a negative count, which
#' an engine answers for a count it does not know, ends them only there.
#' What the engine's own end-of-group flag (`IsEndSplit`) signals differs
#' between engines, so it is not asked: the loop ends, whatever the engine,
#' after at most one read more than there are cases (than there are groups,
#' when the count is not known).
#'
#' @return
#' `vorn_read_cases`: a data frame with one column per variable, named by
#' the variables' names.  `vorn_read_split_groups`: a list of such data
#' frames, one per split group in the order of the data (one for the whole
#' data when there are no split variables, none when there are no cases).  It
#' opens the engine's case cursor itself, so no other cursor may be open; to
#' handle one group at a time without holding them all, see
#' \code{\link{vorn_for_each_split_group}} (which converts the columns in the
#' same way, with every conversion on).
#'
#' @section Conditions:
#' Every argument is checked before the engine is called; a wrong one (not a
#' flag, a position outside the dataset, a name the dataset does not have,
#' `TRUE` for `variables`) raises a condition of class
#' `"vorn_invalid_argument"`.  A code from the engine raises a
#' `"vorn_engine_error"` (with the reference engine, code 14 when there
#' is no active dataset), a missing engine a `"vorn_not_loaded"`; all three are
#' `"vorn_error"` conditions carrying the code and its meaning, see
#' \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{vorn_create_dataset_from}}, \code{\link{vorn_write_cases}},
#'   \code{\link{vorn_case_count}};
#'   \code{\link{vorn}} for the functions by task
#'
#' @examples
#' vorn_use_reference_engine()
#' survey <- data.frame(id = 1:3,
#'                      group = factor(c("b", "a", "b")),
#'                      agreed = c(TRUE, NA, FALSE),
#'                      day = as.Date(c("2024-01-31", "2024-02-29", NA)))
#' attr(survey$group, "label") <- "Group of the respondent"
#' vorn_data_step(vorn_create_dataset_from("survey", survey, replace = TRUE,
#'                                         activate = TRUE))
#' str(vorn_read_cases())
#' str(vorn_read_cases(c("group", "day"), factors = FALSE, dates = FALSE))
#' length(vorn_read_split_groups())
#' # Value labels as haven's labelled vectors, where haven is installed.
#' if (requireNamespace("haven", quietly = TRUE)) {
#'   str(vorn_read_cases("group", labelled = TRUE)$group)
#' }
#'
#' @name read-cases
NULL

# Variables by name or 1-based position; the columns converted as the
# active dataset's dictionary says (R/convert.R).
#' @rdname read-cases
#' @export
vorn_read_cases <- function(variables = NULL, n = Inf, keep_user_missing = FALSE,
                            missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                            dates = TRUE, variable_labels = TRUE, labelled = FALSE) {
  n <- check_case_limit(n, "n")
  q <- read_request(variables, keep_user_missing, missing_as_na, factors, logicals,
                    dates, variable_labels, labelled)
  probe <- needs_probe(q$index)
  progress <- progress_start(function() cases_to_read(n))
  on.exit(progress_end(progress, complete = FALSE))
  variables <- with_progress(if (probe) list(0L) else as.list(q$index), progress)
  cases <- cases_frame(read_converted(function() {
    native_result(ext_GetDataFromVORN, variables, n,
                  as.integer(keep_user_missing), as.integer(missing_as_na))
  }, q$conversion), names(q$index), probe)
  progress_end(progress)
  cases
}

#' @rdname read-cases
#' @export
vorn_read_split_groups <- function(variables = NULL, keep_user_missing = FALSE,
                                   missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                                   dates = TRUE, variable_labels = TRUE, labelled = FALSE) {
  q <- read_request(variables, keep_user_missing, missing_as_na, factors, logicals,
                    dates, variable_labels, labelled)
  read_split_groups(q$index, keep_user_missing, missing_as_na, identity, q$conversion)
}

# The readers' options checked, and the variables with the conversion of
# their columns that the dictionary asks for (R/convert.R).
read_request <- function(variables, keep_user_missing, missing_as_na, factors,
                         logicals, dates, variable_labels, labelled = FALSE) {
  check_flag(keep_user_missing, "keep_user_missing")
  check_flag(missing_as_na, "missing_as_na")
  check_flag(factors, "factors")
  check_flag(logicals, "logicals")
  check_flag(dates, "dates")
  check_flag(variable_labels, "variable_labels")
  if (check_flag(labelled, "labelled")) check_suggested("haven", "labelled")
  index <- check_variables(variables, "variables", vorn_variable_names())
  list(index = index,
       conversion = read_conversion(index, factors, logicals, dates, variable_labels,
                                    vorn_get_engine_profile(), labelled))
}

# The largest number of cases to read: a whole number, or Inf for all of
# them (the reader's -1).
check_case_limit <- function(n, arg) {
  if (identical(n, Inf)) return(-1L)
  check_whole(n, arg, min = 0)
}

# A read of no variables has no column to count its cases by: it reads the
# first variable for that alone (a probe), when the dataset has one.
needs_probe <- function(index) length(index) == 0L && vorn_variable_count() > 0L

# The columns of a reader's result (native_result()) as a data frame; its
# code must be 0.  The column of a probe counts the rows and is left out.
cases_frame <- function(r, names, probe = FALSE) {
  columns <- code_tail(r)
  rows <- if (length(columns) > 0L) length(columns[[1L]]) else 0L
  if (probe) columns <- list()
  names(columns) <- names
  attr(columns, "row.names") <- .set_row_names(rows)
  class(columns) <- "data.frame"
  columns
}
