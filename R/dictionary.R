# The dictionary of the active dataset, and the definition of new variables.
# Variables are named by name or by 1-based position.

#' @title The dictionary of the active dataset
#'
#' @description
#' Read the dictionary of the active dataset: names, types, labels, display
#' formats, measurement levels, the weight variable, value labels,
#' missing-value definitions and split variables; append new variables to
#' the active dataset.  Custom attributes and multiple-response sets are
#' read and written with the functions of \link{dictionary-attributes}.
#'
#' @param variable one variable: its name, or its 1-based position in the
#' active dataset.
#' @param names a character vector: the names of the new variables.
#' @param types whole numbers, one per name or one for all: 0 for a number,
#' the width in bytes for a string (at most the widest string of the
#' engine's profile, 32767 for the reference engine).
#' @param x an object to print.
#' @param ... ignored.
#'
#' @details
#' The queries take one variable each.  `vorn_define_variables` defines
#' several variables at once and cannot run inside a data step.  Its
#' `names` are checked by the one rule for new variable names (that of
#' \code{\link{vorn_insert_variable}} and \code{\link{vorn_create_dataset_from}}):
#' as far as the engine profile gives the engine's naming rules, a name the
#' engine would refuse, or two names it takes for one, are refused before
#' it is asked.
#'
#' @return
#' `vorn_dictionary` returns a data frame of class
#' `"vorn_dictionary"` with one row per variable and the columns
#' `name`, `type` (`"numeric"`, or `"string(8)"` for a
#' string of 8 bytes), `width` (0 for a number, else the string's width
#' in bytes), `label`, `format` (as the engine spells it, such as
#' `"F8.2"`) and `measure` (`"unknown"`, `"nominal"`,
#' `"ordinal"`, `"scale"` or `"error"`); its print method
#' also lists the value labels and missing values of the variables that have
#' them (the attributes `value_labels` and `missing_values`).  Which
#' format code of the engine means "no missing values" only the engine
#' profile's `missing_formats` say; without them, or for a code they do
#' not give, a variable has a definition the package cannot read, so the
#' print method does not list
#' them one by one but once per answer of the engine (its format code and
#' three values), with the variables that have it, the most common answer
#' first (often that of the variables without a definition, but only the
#' engine can say), and says whether the profile gives no
#' `missing_formats` or only not those codes.  `attr(x, "missing_values")`
#' keeps them all, one a variable.  The print shows the texts of string
#' variables' values (value labels' values, missing values) quoted, without
#' the blanks that pad them to the variable's width, and cut after 40
#' characters; the objects keep them whole.
#' `vorn_variable_format` returns the integers `type`, `width`
#' and `decimals` of the display format, named, of class
#' `"vorn_format"`, with the format as the engine spells it in the
#' attribute `format`.
#' `vorn_value_labels` returns a data frame of `value` and
#' `label`.
#' `vorn_missing_values` returns an object of class
#' `"vorn_missing_values"`: a list of `variable` (the name),
#' `values` (the discrete missing values, numbers or texts),
#' `range` (`c(low, high)` or `NULL`), `format` (the
#' engine's code; for the reference engine 0 none, 1 to 3 discrete values, -2
#' a range, -3 a range and one value) and `raw` (the three values as the
#' engine gives them); `values` and `range` are the arguments
#' \code{\link{vorn_set_missing_values}} takes.  The codes are the engine's:
#' they are read by the engine profile's `missing_formats`
#' (\code{\link{vorn_engine_profile}}), and where it gives none, `values`
#' and `range` are `NULL`.
#' `vorn_weight_variable` the weight variable's name or `NA`;
#' `vorn_define_variables` `TRUE` invisibly; the print methods `x`
#' invisibly.
#'
#' @section Conditions:
#' A wrong argument (a position outside the dataset, an unknown name,
#' numbers for `values`) raises a `"vorn_invalid_argument"`
#' condition naming the argument; a code from the engine a
#' `"vorn_engine_error"` (code 14 when there is no active dataset, 63 for
#' `vorn_define_variables` inside a data step); see
#' \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{vorn_read_cases}}, which converts the columns as the
#' dictionary says; \link{dictionary-attributes} for attributes and
#' multiple-response sets; \link{dataset-editing} to edit a dataset's
#' dictionary; \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_data_step({
#'   vorn_create_dataset_from("dictionary_example",
#'                            data.frame(id = 1:3, score = c(1.5, 2, 99), group = c("a", "b", "a")),
#'                            replace = TRUE, activate = TRUE)
#'   vorn_set_missing_values("dictionary_example", "score", 99)
#'   vorn_set_value_label("dictionary_example", "group", c("a", "b"), c("first", "second"))
#' })
#' vorn_dictionary()
#' vorn_variable_names()
#' vorn_variable_format("score")
#' vorn_value_labels("group")
#' vorn_missing_values("score")
#' vorn_split_variables()
#' vorn_weight_variable()
#' vorn_define_variables(c("extra", "note"), c(0, 12))
#' vorn_variable_count()
#'
#' @name dictionary
NULL

#' @rdname dictionary
#' @export
vorn_variable_count <- function() {
  native_c(ext_GetVariableCount, count = 0L)$count
}

#' @rdname dictionary
#' @export
vorn_variable_names <- function() variable_names_of(all_variables())

# One vectorised query per column over every variable of the active
# dataset; each result ends with its code.  Types are words ("numeric",
# "string(8)") beside the width in bytes (0 for a number); the value labels
# and missing values of the variables that have them go with the table,
# for its print method.  Each variable costs the same few engine calls,
# however many there are: nothing here looks a variable up by name.
#' @rdname dictionary
#' @export
vorn_dictionary <- function() {
  indices <- all_variables()
  width <- variable_types(indices)
  d <- data.frame(
    name = variable_names_of(indices),
    type = ifelse(width == 0L, "numeric", sprintf("string(%d)", width)),
    width = width,
    label = variable_labels_of(indices),
    format = native_call(ext_GetVarFormats, indices),
    measure = variable_levels(indices),
    stringsAsFactors = FALSE)
  formats <- vorn_get_engine_profile()$missing_formats
  labels <- missing <- vector("list", length(indices))
  for (i in seq_along(indices)) {
    labels[[i]] <- value_labels_at(indices[[i]], width[[i]])
    missing[[i]] <- missing_values_at(indices[[i]], d$name[[i]], width[[i]], formats)
  }
  has_labels <- vapply(labels, function(l) length(l$value), 0L) > 0L
  # A definition whose code the profile does not give is shown as it is.
  has_missing <- vapply(missing, function(m) {
    is.null(m$values) || length(m$values) > 0L || !is.null(m$range)
  }, TRUE)
  structure(d, class = c("vorn_dictionary", "data.frame"),
            value_labels = structure(labels[has_labels], names = d$name[has_labels]),
            missing_values = structure(missing[has_missing], names = d$name[has_missing]))
}

# The three format integers, with the format as the engine spells it.
#' @rdname dictionary
#' @export
vorn_variable_format <- function(variable) {
  index <- unname(variable_index(variable))
  r <- native_c(ext_GetVariableFormatType, index, type = 0L, width = 0L, decimals = 0L)
  structure(c(type = r$type, width = r$width, decimals = r$decimals),
            format = native_c(ext_GetVariableFormat, format = "", index)$format,
            class = "vorn_format")
}

#' @rdname dictionary
#' @export
print.vorn_format <- function(x, ...) {
  cat(sprintf("<format> %s (type %d, width %d, decimals %d)\n", attr(x, "format"),
              x[["type"]], x[["width"]], x[["decimals"]]))
  invisible(x)
}

#' @rdname dictionary
#' @export
vorn_weight_variable <- function() {
  r <- native_c(ext_GetWeightVar, name = "")
  if (nzchar(r$name)) r$name else NA_character_
}

#' @rdname dictionary
#' @export
vorn_value_labels <- function(variable) value_labels_at(unname(variable_index(variable)))

#' @rdname dictionary
#' @export
vorn_missing_values <- function(variable) {
  index <- variable_index(variable)
  missing_values_at(unname(index), names(index))
}

#' @rdname dictionary
#' @export
vorn_split_variables <- function() {
  native_call(ext_GetSplitVariableNames)
}

# New variables appended to the active dataset: type 0 for a number, the
# width in bytes for a string; `types` is recycled when of length 1.
#' @rdname dictionary
#' @export
vorn_define_variables <- function(names, types) {
  names <- check_new_variable_names(check_strings(names, "names"), "names",
                                    vorn_get_engine_profile())
  types <- check_variable_types(types, "types")
  if (length(names) > 0L) check_length_of(types, "types", length(names), "names")
  types <- rep_len(types, length(names))
  native_c(ext_AllocNewVarsBuffer, length(names))
  native_call(ext_SetVarNameAndType, as.list(names), as.list(types))
  native_c(ext_CommitHeader)
  invisible(TRUE)
}
