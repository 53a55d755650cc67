# Data steps, named datasets and their editing.  Variables are named by
# their name or by their 1-based position in the dataset, cases by their
# 1-based position; the entry points take 0-based indices.

#' @title Data steps and named datasets of the Vorn engine
#'
#' @description
#' Open and end data steps; create, list, activate and close the engine's
#' datasets, and list a dataset's variables.  Their variables, dictionary and
#' cases are edited with the functions of \link{dataset-editing}; data
#' frames are written by \code{\link{vorn_write_cases}} and
#' \code{\link{vorn_create_dataset_from}}.
#'
#' @param code R code to run inside a data step.
#' @param dataset a single string: the name of the dataset to create, close,
#' activate or list the variables of.
#' @param replace `TRUE` or `FALSE`: whether an existing dataset of
#' that name is emptied and reused; otherwise such a name is refused.
#' @param activate `TRUE` or `FALSE`: whether the new dataset becomes
#' the active dataset.
#' @param opened `TRUE` for the datasets the current data step created
#' only, `FALSE` for every dataset the engine holds.
#'
#' @details
#' Creating and closing datasets and every edit need an open data step
#' (`vorn_data_step` opens one around its code and ends it also when the
#' code fails); listing, activating and reading a dataset's variables do not.
#' Ending the data step keeps the datasets and the active dataset.
#'
#' @return
#' `vorn_datasets` gives the names; `vorn_dataset_variables` a data
#' frame of `name` and `type`; `vorn_data_step` the value of
#' `code`, invisibly; the others `TRUE` invisibly.
#'
#' @section Conditions:
#' Arguments are checked before the engine is called: a wrong type, length,
#' `NA`, a position outside the dataset, a name it does not have or a
#' text longer than a string variable's width raise a
#' `"vorn_invalid_argument"` condition naming the argument.  A code from
#' the engine raises a `"vorn_engine_error"` carrying the code and its
#' meaning, for instance code 10 when no data step is open; its message
#' names what the call concerned (the dataset, the variable, the case, and
#' the dataset's number of cases where the package can know it: for the
#' dataset it made active) and adds the next step where the package knows
#' one (`vorn_data_step()` when it has no data step open,
#' `replace = TRUE` when a dataset of the name exists).  See
#' \code{\link{vorn_error}}.
#'
#' @seealso
#' \link{dataset-editing} to edit a dataset, \code{\link{vorn_create_dataset_from}}
#' and \code{\link{vorn_write_cases}} to write a data frame,
#' \code{\link{dictionary}} for the active dataset's dictionary,
#' \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_data_step({
#'   vorn_create_dataset_from("small_example", data.frame(x = 1:3, g = c("a", "b", "c")),
#'                            replace = TRUE)
#'   vorn_create_dataset("empty_example", replace = TRUE)
#'   vorn_datasets(opened = TRUE)
#' })
#' vorn_dataset_variables("small_example")
#' vorn_set_active("small_example")
#' vorn_read_cases()
#' vorn_data_step(vorn_close_dataset("empty_example"))
#' vorn_datasets()
#'
#' # A failure is a condition carrying the engine's code.
#' tryCatch(vorn_create_dataset("outside"), vorn_error = function(e) conditionMessage(e))
#'
#' @name datasets
NULL

# What the package did to the engine's datasets through its own calls:
# whether it has a data step open, and which dataset it last made active.
# The contract has no question for either, so this is all the package can
# know of them; it serves the messages and the case count of
# vorn_write_cases(), and is checked against the engine where it matters
# (known_case_count()).
dataset_state <- new.env(parent = emptyenv())

dataset_state$data_step <- FALSE

dataset_state$active <- NULL

#' @rdname datasets
#' @export
vorn_start_data_step <- function() {
  native_c(ext_StartDataStep)
  dataset_state$data_step <- TRUE
  invisible(TRUE)
}

#' @rdname datasets
#' @export
vorn_end_data_step <- function() {
  native_c(ext_EndDataStep)
  dataset_state$data_step <- FALSE
  invisible(TRUE)
}

# How a refusal names the user's objects.
dataset_label <- function(dataset) sprintf("dataset %s", quoted(dataset))

# The next step after a refused edit, when the package has no data step
# open (the edits of a dataset belong in one).
data_step_advice <- function(e) {
  if (!isTRUE(dataset_state$data_step)) {
    "the package has no data step open: edit datasets inside vorn_data_step()"
  }
}

# ... and after a refused creation, when a dataset of that name exists:
# asked once the engine has refused, which is only right while the call
# has made no dataset itself; `created()` says whether it has (the
# dataset then exists because of the call, not before it).
creation_advice <- function(dataset, replace, created = function() FALSE) {
  function(e) {
    c(data_step_advice(e),
      if (!replace && !created() && dataset %in% vorn_datasets()) {
        "pass replace = TRUE to replace the dataset of that name"
      })
  }
}

# The number of cases of `dataset`, or NA where the package cannot know
# it.  The engine counts the cases of the active dataset only, so the
# count is asked only when the package made `dataset` active itself and
# the active dataset still has the variables of `dataset` (`names`, when
# the caller has them); any failure on the way means not known.
known_case_count <- function(dataset, names = NULL) {
  if (!identical(dataset_state$active, dataset)) return(NA_integer_)
  tryCatch({
    if (is.null(names)) names <- vorn_dataset_variables(dataset)$name
    if (!identical(vorn_variable_names(), names)) return(NA_integer_)
    count <- vorn_case_count()
    if (count < 0L) NA_integer_ else count
  }, error = function(e) NA_integer_)
}

remember_active <- function(dataset) dataset_state$active <- dataset

forget_active <- function(dataset) {
  if (identical(dataset_state$active, dataset)) dataset_state$active <- NULL
}

# Runs `code` inside a data step, which ends also when `code` fails.
#' @rdname datasets
#' @export
vorn_data_step <- function(code) {
  if (missing(code)) stop_missing("code")
  vorn_start_data_step()
  on.exit(vorn_end_data_step())
  invisible(code)
}

#' @rdname datasets
#' @export
vorn_create_dataset <- function(dataset, replace = FALSE, activate = FALSE) {
  dataset <- check_string(dataset, "dataset")
  check_flag(replace, "replace")
  check_flag(activate, "activate")
  about(dataset_label(dataset), advice = creation_advice(dataset, replace),
        native_c(ext_CreateDataset, dataset, as.integer(replace), as.integer(activate)))
  if (activate) remember_active(dataset) else forget_active(dataset)
  invisible(TRUE)
}

#' @rdname datasets
#' @export
vorn_close_dataset <- function(dataset) {
  dataset <- check_string(dataset, "dataset")
  edit_of(dataset, native_c(ext_CloseDataset, dataset))
  forget_active(dataset)
  invisible(TRUE)
}

#' @rdname datasets
#' @export
vorn_set_active <- function(dataset) {
  dataset <- check_string(dataset, "dataset")
  about(dataset_label(dataset), native_c(ext_SetActive, dataset))
  remember_active(dataset)
  invisible(TRUE)
}

#' @rdname datasets
#' @export
vorn_datasets <- function(opened = FALSE) {
  check_flag(opened, "opened")
  if (opened) native_call(ext_GetOpenedVornDatasets)
  else native_call(ext_GetVornDatasets)
}

# The dataset's variables: name and type (0 numeric, else the width).
variable_count <- function(dataset) {
  native_c(ext_GetVarCountInDS, dataset, count = 0L)$count
}

#' @rdname datasets
#' @export
vorn_dataset_variables <- function(dataset) {
  dataset <- check_string(dataset, "dataset")
  about(dataset_label(dataset), {
    index <- seq_len(max(0L, variable_count(dataset))) - 1L
    data.frame(name = dataset_variable_names(dataset, index),
               type = dataset_variable_types(dataset, index),
               stringsAsFactors = FALSE)
  })
}

# The names and the types of a dataset's variables at 0-based `index`.
dataset_variable_names <- function(dataset, index) native_dataset_names(dataset, index)

dataset_variable_types <- function(dataset, index) native_dataset_types(dataset, index)

dataset_variable_type <- function(i, dataset) native_dataset_types(dataset, i)
