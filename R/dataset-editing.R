# Editing a dataset in a data step: its variables, dictionary, cases and
# cells.  Variables by name or 1-based position, cases by 1-based
# position; the entry points take 0-based indices.

#' @title Edit a dataset of the Vorn engine in a data step
#'
#' @description
#' Define a dataset's variables and dictionary, insert cases and set cells.
#' Every function takes the dataset's name first, and every edit needs an
#' open data step (\code{\link{vorn_data_step}}).
#'
#' @param dataset a single string: the name of the dataset to edit.
#' @param name a single string: the new variable's name.
#' @param type for a variable, a single whole number: 0 for a number,
#' otherwise the width in bytes of a string (at most the engine's widest
#' string where its profile gives it).  For a format: the format's text,
#' such as `"F8.2"`, `"DATE11"` or `"A20"` (its width and decimals are then
#' those of the text), or its letters alone (`"F"`, with `width`), translated
#' to the engine's number by the engine profile's `format_types`
#' (\code{\link{vorn_discover_engine}} finds them); or the engine's own
#' format type number.
#' @param index a single whole number: the 1-based position the new variable
#' or case will have (a variable goes after the last one when `NULL`).
#' @param variable one variable of `dataset`: its name, or its 1-based
#' position (`vorn_set_cell`: one or several).
#' @param label the label text: a single string, or for
#' `vorn_set_value_label` one string per value.
#' @param width,decimals single whole numbers: the display format's width and
#' decimals.  A format text that gives them needs neither; given as well, they
#' must agree with it.
#' @param level `"unknown"`, `"nominal"`, `"ordinal"` or
#' `"scale"`.
#' @param values up to three missing values, numbers for a numeric variable
#' and texts for a string variable; with a range, at most one number.
#' `NULL` or a zero-length vector, without a range, removes the
#' definition.
#' @param range for a numeric variable, `c(low, high)`: every number from
#' `low` to `high` is missing.
#' @param value values of the variable's type (numbers for a numeric variable,
#' texts for a string one): for `vorn_set_value_label` the values to
#' label, for `vorn_set_cell` the cells' values (`NA` makes a
#' number system-missing and a text the empty text, as
#' \code{\link{vorn_write_cases}} does: see there what reads back).  The
#' numbers of `vorn_set_cell` go to the engine as they are: one equal to the
#' engine's system-missing value (\code{\link{vorn_system_missing}}) is held
#' as missing too, and reads back as `NA`, where the case writers refuse it.
#' @param case whole numbers: the 1-based positions of the cases.
#'
#' @details
#' The scalar functions take one dataset, one variable and one value each.
#' Two are vectorised: `vorn_set_value_label` sets one label per element
#' of `value` (`label` as long as `value`), and
#' `vorn_set_cell` sets one cell per element, `case`,
#' `variable` and `value` recycled to the longest of them (each of
#' length 1 or that length, none empty).  Both check every value before the
#' first is set.
#'
#' A new variable's name is checked by the same rule as those of
#' \code{\link{vorn_define_variables}} and the columns of
#' \code{\link{vorn_create_dataset_from}}: as far as the engine profile gives
#' the engine's naming rules (for the reference engine 1 to 64 bytes, no
#' blanks or control characters), a name the engine would refuse is refused
#' before it is asked.
#'
#' @return
#' `TRUE` invisibly.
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
#' \link{datasets} for data steps and datasets, \code{\link{vorn_create_dataset_from}}
#' and \code{\link{vorn_write_cases}} to write a data frame,
#' \code{\link{dictionary}} to read the dictionary back,
#' \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_data_step({
#'   vorn_create_dataset("edit_example", replace = TRUE)
#'   vorn_insert_variable("edit_example", "id")
#'   vorn_insert_variable("edit_example", "group", type = 8L)
#'   vorn_insert_case("edit_example", 1)
#'   vorn_insert_case("edit_example", 2)
#'   vorn_set_cell("edit_example", 1:2, "id", c(101, 102))
#'   vorn_set_cell("edit_example", 1:2, 2, c("a", "b"))
#'   vorn_set_variable_label("edit_example", "id", "Identifier")
#'   vorn_set_variable_format("edit_example", "id", type = "F6")
#'   vorn_set_measurement_level("edit_example", "group", "nominal")
#'   vorn_set_value_label("edit_example", "group", c("a", "b"), c("first", "second"))
#'   vorn_set_missing_values("edit_example", "id", 999)
#'   vorn_datasets(opened = TRUE)
#' })
#' vorn_dataset_variables("edit_example")
#' vorn_set_active("edit_example")
#' vorn_read_cases()
#'
#' vorn_data_step({
#'   vorn_create_dataset_from("small_example", data.frame(x = 1:3, g = c("a", "b", "c")),
#'                            replace = TRUE)
#'   vorn_close_dataset("small_example")
#' })
#' vorn_datasets()
#'
#' # A failure is a condition carrying the engine's code.
#' tryCatch(vorn_create_dataset("outside"), vorn_error = function(e) conditionMessage(e))
#'
#' @name dataset-editing
NULL

# A variable is inserted at the 1-based position it will have, by default
# after the last one.
#' @rdname dataset-editing
#' @export
vorn_insert_variable <- function(dataset, name, type = 0L, index = NULL) {
  dataset <- check_string(dataset, "dataset")
  name <- check_new_variable_names(check_string(name, "name"), "name",
                                   vorn_get_engine_profile())
  type <- check_variable_type(type, "type")
  edit_of(dataset, {
    count <- variable_count(dataset)
    index <- if (is.null(index)) count else check_whole(index, "index", 1, count + 1) - 1L
    native_c(ext_InsertVariable, dataset, index, name, type)
  }, variable_label(name, dataset))
  invisible(TRUE)
}

#' @rdname dataset-editing
#' @export
vorn_set_variable_label <- function(dataset, variable, label) {
  check_given_args()
  check_dataset_variable(dataset, variable)
  label <- check_string(label, "label")
  v <- dataset_variable(dataset, variable)
  edit_checked(native_raw(ext_SetVarLabelInDS, v$dataset, v$index, label), v$what)
  invisible(TRUE)
}

#' @rdname dataset-editing
#' @export
vorn_set_variable_format <- function(dataset, variable, type, width = NULL, decimals = NULL) {
  check_given_args()
  check_dataset_variable(dataset, variable)
  format <- format_of(type, "type", vorn_get_engine_profile()$format_types)
  type <- format[["type"]]
  width <- format_part(width, "width", format[["width"]], NULL)
  decimals <- format_part(decimals, "decimals", format[["decimals"]], 0L)
  v <- dataset_variable(dataset, variable)
  edit_checked(native_raw(ext_SetVarFormatInDS, v$dataset, v$index, type, width, decimals),
               v$what)
  invisible(TRUE)
}

# The level as a word of the four; the engine takes the text its profile
# gives for it, or, where the profile gives none, the word itself.
#' @rdname dataset-editing
#' @export
vorn_set_measurement_level <- function(dataset, variable, level) {
  check_given_args()
  check_dataset_variable(dataset, variable)
  level <- check_choice(level, "level", profile_keys$measurement_levels)
  v <- dataset_variable(dataset, variable)
  texts <- vorn_get_engine_profile()$measurement_levels
  if (!is.null(texts)) level <- texts[[level]]
  edit_checked(native_raw(ext_SetVarMeasurementLevelInDS, v$dataset, v$index, level), v$what)
  invisible(TRUE)
}

# Missing values: up to three discrete values (numbers or texts), or for
# numbers a range c(low, high), optionally with one discrete value.  NULL
# and a zero-length `values` without a range clear the definition.
#' @rdname dataset-editing
#' @export
vorn_set_missing_values <- function(dataset, variable, values = NULL, range = NULL) {
  v <- dataset_variable(dataset, variable, type = TRUE)
  string <- v$type > 0L
  d <- missing_definition(values, range, string)
  x <- d$values
  entry <- if (string) ext_SetVarCMissingValuesInDS else ext_SetVarNMissingValuesInDS
  edit_checked(native_raw(entry, v$dataset, v$index, d$format, x[1], x[2], x[3]), v$what)
  invisible(TRUE)
}

# Several labels at once: `value` and `label` of the same length.
#' @rdname dataset-editing
#' @export
vorn_set_value_label <- function(dataset, variable, value, label) {
  check_given_args()
  v <- dataset_variable(dataset, variable, type = TRUE)
  value <- check_values_of(value, "value", v$type)
  label <- check_strings(label, "label", n = length(value))
  check_code_page(label, engine_code_page(), NULL, "label", item = "element")
  entry <- if (v$type > 0L) ext_SetVarCValueLabelInDS else ext_SetVarNValueLabelInDS
  for (i in seq_along(value)) {
    edit_checked(native_raw(entry, v$dataset, v$index, value[[i]], label[[i]]), v$what)
  }
  invisible(TRUE)
}

# A new empty case at the 1-based position it will have.
#' @rdname dataset-editing
#' @export
vorn_insert_case <- function(dataset, index) {
  dataset <- check_string(dataset, "dataset")
  index <- check_whole(index, "index", min = 1)
  edit_checked(native_raw(ext_InsertCase, dataset, index - 1L),
               function() case_label(index, dataset))
  invisible(TRUE)
}

# Several cells at once: `case`, `variable` and `value` recycled to the
# longest of them (each of length 1 or that length).  Each value has its
# variable's type; an NA number is stored as the system-missing value, an
# NA text as the empty text (as the case writer stores them).
#' @rdname dataset-editing
#' @export
vorn_set_cell <- function(dataset, case, variable, value) {
  check_given_args()
  dataset <- check_string(dataset, "dataset")
  case <- check_wholes(case, "case", min = 1)
  check_variable_ref(variable, "variable")
  check_plain_values(value, "value")
  vars <- dataset_variables_of(dataset, variable)
  n <- check_recycled(list(case = case, variable = vars$index, value = value))
  case <- rep_len(case, n)
  index <- rep_len(vars$index, n)
  types <- rep_len(vars$type, n)
  cells <- rep_len(value, n)
  value <- vector("list", n)
  for (type in unique(types)) {
    value[types == type] <- as.list(check_values_of(cells[types == type], "value", type,
                                                    na = TRUE))
  }
  what <- function() {
    name <- tryCatch(dataset_variable_names(dataset, index[[i]]), error = function(e) NULL)
    case_label(case[[i]], dataset, name)
  }
  for (i in seq_len(n)) {
    edit_checked(if (types[[i]] > 0L) {
      native_raw(ext_SetCCellValue, dataset, case[[i]] - 1L, index[[i]], enc2utf8(value[[i]]))
    } else {
      native_raw(ext_SetNCellValue, dataset, case[[i]] - 1L, index[[i]], as.double(value[[i]]),
                 NAOK = TRUE)
    }, what)
  }
  invisible(TRUE)
}
