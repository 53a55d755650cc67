# Reading the active dataset's cases into R one split group at a time.

#' @title Apply a function to each split group of the active dataset
#'
#' @description
#' Read the active dataset's cases one split group at a time and hand each
#' group to a function as soon as it is read, so that a large dataset need
#' not be held in R as a whole.
#'
#' @param FUN a function called once per split group with the group's data
#' frame as its first argument (then the arguments in `...`).
#' @param variables the variables to read: names or 1-based positions, or
#' `NULL` for all, as for \code{\link{vorn_read_cases}}.
#' @param ... further arguments passed to `FUN`.
#' @param keep_user_missing,missing_as_na `TRUE` or `FALSE`, as for
#' \code{\link{vorn_read_cases}}.
#' @param factors,logicals,dates,variable_labels,labelled `TRUE` or
#' `FALSE`: which conversions of the columns to make, as for
#' \code{\link{vorn_read_cases}}.
#'
#' @details
#' Groups are consecutive cases with equal values of the split variables; with
#' no split variables the whole data is one group, with no cases there is
#' none.  Each group's data frame is the one \code{\link{vorn_read_split_groups}}
#' would give at its place.  The engine's case cursor stays open while
#' `FUN` runs, so `FUN` cannot read cases through the package itself
#' (the engine refuses a second cursor); it is removed when the last group has
#' been handled and also when `FUN` fails.  An error of `FUN` is
#' passed on unchanged.
#'
#' A group ends where the engine's case-batch function answers anything but
#' 0 or 1900, as for \code{\link{vorn_read_cases}}: a failure of that function
#' part way through a group cannot be told from the group's end.  The groups
#' end when the cases read reach the active dataset's case count
#' (\code{\link{vorn_case_count}}) or when a group comes back without cases;
#' the engine's own end-of-group flag is not needed for that, so the loop
#' ends with any engine that keeps the contract.  A negative case count (an
#' engine that does not know it) ends the groups only where one comes back
#' without cases.  With no variables to read (`character(0)`) each group is
#' a data frame of no columns with the group's number of rows.
#'
#' @return
#' A list of the values `FUN` returned, one per group in the order of
#' the data.
#'
#' @section Conditions:
#' A wrong argument raises a `"vorn_invalid_argument"` condition; a code
#' from the engine a `"vorn_engine_error"`; see \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{vorn_read_split_groups}}, which reads every group at
#'   once; \code{\link{vorn_split_variables}}; \code{\link{vorn}} for the
#'   functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_data_step(
#'   vorn_create_dataset_from("groups_example",
#'                            data.frame(g = c(1, 1, 2, 3, 3), x = c(10, 11, 12, 13, 14)),
#'                            replace = TRUE, activate = TRUE))
#' # Without split variables the whole data is one group.
#' vorn_for_each_split_group(function(group) colMeans(group))
#' vorn_for_each_split_group(function(group, digits) round(mean(group$x), digits), "x",
#'                           digits = 1)
#'
#' @name split-groups
NULL

# Each split group read and handed to FUN at once, so that only one group
# is held in R at a time.
#' @rdname split-groups
#' @export
vorn_for_each_split_group <- function(FUN, variables = NULL, ...,
                                      keep_user_missing = FALSE,
                                      missing_as_na = TRUE, factors = TRUE,
                                      logicals = TRUE, dates = TRUE,
                                      variable_labels = TRUE, labelled = FALSE) {
  check_function(FUN, "FUN")
  q <- read_request(variables, keep_user_missing, missing_as_na, factors, logicals,
                    dates, variable_labels, labelled)
  read_split_groups(q$index, keep_user_missing, missing_as_na,
                    function(group) FUN(group, ...), q$conversion)
}

# Opens the cursor, reads one split group after the other, gives each to
# `FUN` and removes the cursor again (also when FUN fails).  The results of
# FUN, in the order of the groups.  Every group's columns are converted as
# `conversion` says (read once, R/convert.R).
#
# The groups end when the cases read reach the dataset's case count, or
# when a group comes back empty (the data has ended sooner than the count
# said).  A negative count is one the engine does not know: then only an
# empty group ends them.  What IsEndSplit's flag signals is the engine's
# own, so it is not asked: an engine whose flag never says "end" must not
# keep the loop going.  Each group read either adds a case or ends the
# loop, so with a known count there are at most count + 1 reads.
read_split_groups <- function(index, keep_user_missing, missing_as_na, FUN,
                              conversion = NULL) {
  native_c(ext_MakeCaseCursor, "rs")
  on.exit(native_code(ext_RemoveCaseCursor))
  cases <- vorn_case_count()
  # Room for the results made ahead, doubled when it runs out: a list grown
  # by one element per group would be copied for every group.
  results <- vector("list", if (cases > 0L) min(cases, 1024L) else 16L)
  groups <- 0L
  probe <- cases != 0L && needs_probe(index)
  variables <- if (probe) list(0L) else as.list(index)
  progress <- progress_start(function() if (cases < 0L) NA_real_ else cases)
  on.exit(progress_end(progress, complete = FALSE), add = TRUE)
  keep <- as.integer(keep_user_missing)
  missing <- as.integer(missing_as_na)
  read <- 0
  while (cases < 0L || read < cases) {
    # The reader written out, as native_result() would check its form for
    # every group; its result is structured, the code last, which
    # cases_frame() judges.  Outside Unicode mode native_result() converts
    # its texts.
    columns <- read_converted(function() {
      vars <- with_progress(variables, progress, read)
      if (is.null(text_state$plain)) {
        return(native_result(ext_GetSplitDataFromVORN, "", vars, keep, missing, 0L))
      }
      .Call(ext_GetSplitDataFromVORN, "", vars, keep, missing, 0L, integer(1))
    }, conversion)
    group <- cases_frame(columns, names(index), probe)
    rows <- .row_names_info(group, 2L)
    if (rows == 0L) break
    read <- read + rows
    groups <- groups + 1L
    if (groups > length(results)) length(results) <- 2L * length(results)
    results[groups] <- list(FUN(group))
    progress_show(progress, read)
  }
  progress_end(progress)
  results[seq_len(groups)]
}
