# vorn_check_engine(): the run of checks, its rows and their print method.

#' @title Check an engine profile against the loaded engine
#'
#' @description
#' Try what the package does with an engine profile's conventions on the
#' engine that is loaded, on a scratch dataset of its own, and say per
#' check whether the engine did what the profile says.  A profile whose
#' date formats, codes of missing-value definitions, name rules or widest
#' string are not the engine's makes data come back wrong; this check shows
#' where, before the user's own data are read or written with it.  Beside
#' the checks, it lists what the engine answers for the active dataset's
#' variables (format type and format text), so that the engine's date
#' formats can be found among them.
#'
#' @param profile the engine profile to check (\code{\link{vorn_engine_profile}}),
#' by default the profile in use.  It is in use while the check runs, and
#' the profile in use before is set again afterwards.
#' @param output `TRUE` or `FALSE`: whether to build pivot tables too,
#' which stay in the engine's output.  Only with them are the date origin,
#' the kinds of the date formats and the places of a table's dimensions
#' checked: without them those rows are skipped, saying so.
#' @param x the result of `vorn_check_engine`.
#' @param ... not used.
#'
#' @details
#' In one data step the check writes, with \code{\link{vorn_create_dataset_from}},
#' a scratch dataset of 3 cases with a column of each type the profile can
#' write: double, integer, logical, character, factor and ordered factor
#' always; `Date` and `POSIXct` (with fractions of a second) when the
#' profile gives their format types, formats and the date origin, and a
#' column for each other type of its `date_types` and `datetime_types`; a
#' variable name as long as the profile's `name_bytes` allow and a text as
#' wide as its `widest_string`, where it gives them.  It sets a variable
#' label, a text's value label and, with the profile's `missing_formats`,
#' a missing value, a missing range and a missing text.  It then makes the
#' scratch dataset active and reads it back: every column compared with
#' `identical()` to what was written (an integer column comes back as
#' double; a logical or factor comes back as its codes where the profile
#' gives no `measurement_levels`; a `POSIXct` column to within the
#' resolution a double keeps of the engine's values with the profile's
#' origin and unit), the dictionary (names, widths, the label, the format
#' types the profile wrote, their letters in `format_types` against the
#' engine's own texts of them, the levels), the value labels, the missing
#' values (one, two and three values, a range, a range with a value: their
#' definitions, and the cases read with and without them) and the
#' cases once more through a case cursor.  It writes a variable label
#' beyond ASCII and reads it back (outside Unicode mode the characters of
#' the single bytes the code page in use holds, or of a code page of more
#' bytes a character the letters it holds, see \link{session}), and
#' hands its bytes to the engine's own conversion
#' (\code{\link{vorn_transcode}}), which must read the same characters: a
#' round trip alone comes back alike under any code page that holds the
#' text, while the engine reads the bytes of a wrong code page as other
#' characters.  The `"code page"` row fails when they differ or the engine's
#' conversion refuses them, passes with a note when that conversion does
#' not give back a plain text, and is skipped when no code page is known
#' (the profile's `code_page`).  It asks the engine to make a dataset that
#' does not exist active, and shows the code the engine answers with the
#' meaning the profile gives it.
#'
#' With `output = TRUE` it builds, in a procedure of its own, a table of 2
#' rows and 3 columns and one table per value of its date and date-time
#' variables, and reads them back by XPath: the row and column dimensions
#' must come out where the profile's `dimension_places` put them (the
#' output must name a dimension's place in a word, such as `row`); each
#' type of `date_types` must show a date, each of `datetime_types` a date
#' with a time of day (not a time alone, as a TIME format shows); and the
#' dates shown must be those written, which checks `date_origin` and
#' `seconds_per_unit`.  The engine's date texts are read in the common
#' styles (2024-02-29, 29-FEB-2024, 02/29/2024, 29.02.2024, 2024/02/29),
#' with or without a time of day; a text in another style
#' leaves those rows skipped, never guessed.
#'
#' In a last data step it probes the engine's own rules, under a profile
#' without them: a name that differs from another only in case (the
#' `case rule` row, against `names_ignore_case`), a name one byte longer
#' than `name_bytes` allow and a string one byte wider than
#' `widest_string` (a limit narrower than the engine's passes with a note:
#' it refuses what the engine would take, but keeps nothing wrong; a
#' limit wider than the engine's fails, as the engine refuses the name or
#' text written), and the code by which the engine says a variable has no
#' missing values (`missing_formats`' `"none"`).  At the end it makes the
#' user's active dataset active again, closes the scratch dataset in a
#' second data step, and checks that the datasets, the active dataset's
#' variables and case count and the other datasets' variables are as they
#' were; the row that says otherwise says what changed.
#'
#' The user's data are left alone: the scratch dataset's name
#' (`"vorncheck"`, or with a number) is one that no dataset of the
#' engine has in any case, and no other dataset is written to, renamed,
#' replaced or closed.  The engine's contract has no call that names the
#' active dataset, so the check finds it as the one dataset whose variables
#' (names and types) are those of the active dataset.  When no dataset or
#' more than one has them, it cannot make that dataset active again, so it
#' leaves the active dataset as it is and skips the checks that read the
#' scratch dataset.  Whatever fails, the data step, the case cursor, the
#' procedure and the XPath snapshot of the check are given back, also on an
#' interrupt.  A data step or case cursor the user has open makes the
#' checks that need one fail.
#'
#' A check the engine fails is a row with the result `"fail"` whose
#' detail says what was written and what came back, or the condition's
#' message, and names the profile's field that is wrong where one decides
#' it; the check itself raises no condition for it.  A check the
#' profile cannot support is `"skip"`, with a detail naming the
#' profile's field that would enable it (`date_origin`,
#' `date_types`, `missing_formats`, `dimension_places`, ...).
#' A `"pass"` says the engine did what the profile says, as far as these
#' checks reach.  The `"codes"` row passes when the engine answers a code
#' at all: its detail shows the meaning the profile gives that code, which
#' only the user can judge against the engine's documentation.  The listing
#' of the active dataset's formats shows what a variable of the user's is
#' read as.
#'
#' @return
#' A data frame of class `"vorn_engine_check"` with one row per check
#' and the columns `check` (its name), `result` (`"pass"`,
#' `"fail"` or `"skip"`) and `detail` (a text).  Its
#' attributes: `"profile"`, the checked profile's name; `"output"`,
#' the argument `output`;
#' `"active"`, the active dataset (its name in quotes, or what the
#' check could tell of it); `"formats"`, a data frame of the active
#' dataset's variables as the engine answers for them before the check, with
#' the columns `variable`, `format_type` (the format type number),
#' `format` (the engine's format text) and `read_as`
#' (`"number"`, `"text"`, `"Date"` or `"POSIXct"`, as
#' \code{\link{vorn_read_cases}} reads the variable with the profile).  When
#' no dataset is active (or the engine refuses to answer) it has no rows and
#' an attribute `"note"` that says so with the engine's answer.  The
#' print method shows the checks, then the listing or its note, and returns
#' `x` invisibly.
#'
#' @section Conditions:
#' A `profile` that is not an engine profile and an `output` that
#' is not `TRUE` or `FALSE` raise a `"vorn_invalid_argument"`
#' condition before the engine is called.  Nothing else does: without an
#' engine, the first row fails and the others are skipped.
#'
#' @seealso
#' \code{\link{vorn_engine_profile}}, \code{\link{vorn_read_cases}},
#'   \code{\link{vorn_create_dataset_from}}
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_data_step(vorn_create_dataset_from(
#'   "visits", data.frame(id = 1:2, day = as.Date(c("2024-05-01", "2024-05-02"))),
#'   replace = TRUE, activate = TRUE))
#' vorn_check_engine(output = TRUE)
#'
#' # The profile of another engine (the reference engine's alternate
#' # dialect) against this one: its names, widest string, formats and
#' # dates fail.
#' wrong <- vorn_reference_profile("alternate")
#' x <- vorn_check_engine(wrong, output = TRUE)
#' x[x$result == "fail", ]
#' attr(x, "formats")
#'
#' @name engine-check
NULL

#' @rdname engine-check
#' @export
vorn_check_engine <- function(profile = vorn_get_engine_profile(), output = FALSE) {
  check_flag(output, "output")
  check_profile(profile, "profile")
  run <- new_check_run(profile)
  old <- vorn_set_engine_profile(profile)
  on.exit(vorn_set_engine_profile(old))
  # Also on an interrupt: whatever the check holds in the engine goes.
  on.exit(check_cleanup(run), add = TRUE, after = FALSE)
  check_steps(run, output)
  check_cleanup(run)
  check_verify(run)
  structure(check_result(run), output = output)
}

# The rows, in the order they are shown.  Those a run never reached are
# skipped with the reason of the step that stopped it.
engine_checks <- c(
  "engine", "datasets", "active dataset", "data step", "write", "names", "case rule",
  "double column", "integer column", "logical column", "character column",
  "factor column", "ordered column", "Date column", "POSIXct column",
  "widest string", "dictionary", "value labels", "missing values", "no missing values",
  "cursor read", "code page", "codes", "pivot table", "dimension places", "date formats shown",
  "date origin", "scratch dataset closed", "active dataset kept", "user's datasets kept")

# The rows made only in the engine's output, and the profile fields that
# only they check.
output_checks <- c("pivot table", "dimension places", "date formats shown", "date origin")
output_fields <- c("dimension_places", "date_types", "datetime_types", "date_origin",
                   "seconds_per_unit")

# The last rows are made after the cleanup, whatever stopped the checks.
verify_checks <- c("scratch dataset closed", "active dataset kept", "user's datasets kept")

skip_rest <- function(run, reason, also_verify = FALSE) {
  rest <- setdiff(engine_checks, c(names(run$rows), if (!also_verify) verify_checks))
  for (check in rest) skip(run, check, reason)
}

check_steps <- function(run, output) {
  profile <- run$profile
  unicode <- attempt(run, "engine", vorn_unicode())
  if (is.null(unicode)) return(skip_rest(run, "needs the engine, which did not answer"))
  run$unicode <- unicode
  pass(run, "engine", sprintf("loaded, %s; profile \"%s\"",
                              if (unicode) "in Unicode mode" else "in its code page",
                              profile$name))
  list_active_formats(run)
  before <- attempt(run, "datasets", engine_state(), "listing the datasets")
  if (is.null(before)) return(skip_rest(run, "needs the list of the engine's datasets"))
  run$before <- before
  run$scratch <- free_dataset_name(before$datasets)
  pass(run, "datasets", sprintf("%d dataset%s%s; the scratch dataset is \"%s\"",
                                length(before$datasets),
                                if (length(before$datasets) == 1L) "" else "s",
                                if (length(before$datasets)) paste0(": ", paste0(
                                  "\"", before$datasets, "\"", collapse = ", ")) else "",
                                run$scratch))
  identify_active(run)

  data <- scratch_data(profile)
  run$data <- data
  if (!write_scratch(run, data)) return(skip_rest(run, "needs the scratch dataset"))
  check_names_in_dataset(run)
  if (!identical(run$active$known, TRUE)) {
    return(skip_rest(run, paste(
      "needs the scratch dataset active, and the check cannot tell which dataset is",
      "active now, so it would not be able to make it active again")))
  }
  if (is.null(attempt(run, "names", {
    vorn_set_active(run$scratch)
    run$scratch_active <- TRUE
  }, "making the scratch dataset active"))) {
    return(skip_rest(run, "needs the scratch dataset active, which the engine refused"))
  }
  check_names_active(run)
  check_columns(run)
  check_dictionary(run)
  check_value_labels(run)
  check_missing_values(run)
  check_cursor(run)
  check_engine_texts(run)
  check_codes(run)
  check_output(run, output)
  check_probes(run)
}

check_result <- function(run) {
  rows <- run$rows[intersect(engine_checks, names(run$rows))]
  structure(data.frame(check = names(rows),
                       result = vapply(rows, `[[`, "", "result"),
                       detail = vapply(rows, `[[`, "", "detail"),
                       stringsAsFactors = FALSE, row.names = NULL),
            class = c("vorn_engine_check", "data.frame"),
            profile = run$profile$name, active = run$active_text, formats = run$formats)
}
