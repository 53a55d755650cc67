# The active dataset's number of cases and the engine's missing number.

#' @title The number of cases and the missing number
#'
#' @description
#' Ask for the number of cases of the engine's active dataset and for the
#' engine's system-missing number.  The cases themselves are read by
#' \code{\link{vorn_read_cases}}, \code{\link{vorn_read_split_groups}} and
#' \code{\link{vorn_for_each_split_group}}.
#'
#' @return
#' `vorn_case_count`: the number of cases.
#' `vorn_system_missing`: the engine's missing number, the one number the
#' engine holds as "no value"; it is the engine's own (another engine may
#' take another).  The case writers (\code{\link{vorn_write_cases}}) refuse
#' a column holding it, and write `NA` as it.
#'
#' @section Conditions:
#' A code from the engine raises a
#' `"vorn_engine_error"` (such as code 14 when there is no active
#' dataset), a missing engine a `"vorn_not_loaded"`; both are
#' `"vorn_error"` conditions, see \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{vorn_read_cases}} to read the cases,
#'   \code{\link{vorn_missing_values}} for user-missing values,
#'   \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_data_step(
#'   vorn_create_dataset_from("cases_example",
#'                            data.frame(id = 1:4, score = c(2.5, NA, 7, 1)),
#'                            replace = TRUE, activate = TRUE))
#' vorn_case_count()
#' vorn_read_cases()
#' vorn_read_cases(c("score", "id"), n = 2)
#' vorn_read_cases(2)
#' groups <- vorn_read_split_groups("score")
#' length(groups)
#' vorn_system_missing()
#'
#' @name casedata
NULL

#' @rdname casedata
#' @export
vorn_case_count <- function() {
  native_c(ext_GetCaseCount, count = 0L)$count
}

#' @rdname casedata
#' @export
vorn_system_missing <- function() {
  native_c(ext_GetSystemMissingValue, value = 0)$value
}
