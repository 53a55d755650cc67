# Custom attributes and multiple-response sets: read from the active
# dataset, written into a named one.

#' @title Custom attributes and multiple-response sets
#'
#' @description
#' Read the custom attributes of the active dataset's variables and of the
#' dataset itself, and its multiple-response sets; write them into a named
#' dataset, inside a data step.
#'
#' @param variable one variable: its name, or its 1-based position in the
#' active dataset (`vorn_set_attribute`: in `dataset`).
#' @param dataset a single string: the name of a dataset.
#' @param name a single string: an attribute's or a multiple-response set's
#' name.
#' @param values a character vector: the attribute's values, in order; a
#' zero-length vector removes the attribute.
#' @param label,counted_value single strings: a multiple-response set's label
#' and counted value.
#' @param kind a multiple-response set's kind, the engine's number for it: for
#' the reference engine 1 for dichotomies, 2 for categories (the engine
#' profile's `mr_set_kinds`, \code{\link{vorn_engine_profile}}).
#' @param variables the set's variables in `dataset`: names or 1-based
#' positions.
#' @param x an object to print.
#' @param ... ignored.
#'
#' @return
#' `vorn_attributes` and `vorn_file_attributes` return named lists
#' of character vectors; `vorn_mr_sets` a named list of objects of class
#' `"vorn_mr_set"` (lists of `label`, `kind`,
#' `counted_value`, `option` and `variables`);
#' The writers return `TRUE` invisibly, the print method `x` invisibly.
#'
#' @section Conditions:
#' A wrong argument (a position outside the dataset, an unknown name,
#' numbers for `values`) raises a `"vorn_invalid_argument"` condition
#' naming the argument; a code from the engine a `"vorn_engine_error"`
#' (code 14 when there is no active dataset), whose message names the
#' dataset and the variable; see \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{dictionary}} for the rest of the dictionary,
#' \link{dataset-editing} to edit a dataset; \code{\link{vorn}} for the
#' functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_data_step({
#'   vorn_create_dataset_from("attribute_example",
#'                            data.frame(id = 1:3, score = c(1.5, 2, 99)),
#'                            replace = TRUE, activate = TRUE)
#'   vorn_set_attribute("attribute_example", "id", "role", c("key", "unique"))
#'   vorn_set_file_attribute("attribute_example", "origin", "example")
#'   vorn_set_mr_set("attribute_example", "both", "Id and score", 2L, "1", c("id", "score"))
#' })
#' vorn_attributes(1)
#' vorn_file_attributes()
#' vorn_mr_sets()
#'
#' @name dictionary-attributes
NULL

# Attributes as a named list of character vectors, in the engine's order.
attribute_list <- function(names, values_of) {
  structure(lapply(names, values_of), names = names)
}

#' @rdname dictionary-attributes
#' @export
vorn_attributes <- function(variable) {
  index <- unname(variable_index(variable))
  attribute_names <- native_call(ext_GetVarAttributeNames, index)
  attribute_list(attribute_names, function(name) {
    native_call(ext_GetVarAttributes, index, name)
  })
}

#' @rdname dictionary-attributes
#' @export
vorn_file_attributes <- function() {
  attribute_names <- native_call(ext_GetDataFileAttributeNames)
  attribute_list(attribute_names, function(name) {
    native_call(ext_GetDataFileAttributes, name)
  })
}

#' @rdname dictionary-attributes
#' @export
vorn_mr_sets <- function() {
  set_names <- native_call(ext_GetMultiResponseSetNames)
  sets <- lapply(set_names, function(name) {
    r <- native_call(ext_GetMultiResponseSet, name)
    structure(list(label = r[[1]], kind = r[[2]], counted_value = r[[3]], option = r[[4]],
                   variables = r[[5]]), class = "vorn_mr_set")
  })
  structure(sets, names = set_names)
}

#' @rdname dictionary-attributes
#' @export
print.vorn_mr_set <- function(x, ...) {
  kinds <- profile_or_contract()$mr_set_kinds
  kind <- if (x$kind %in% kinds) names(kinds)[match(x$kind, kinds)] else sprintf("kind %d", x$kind)
  cat(sprintf("<multiple-response set of %s> \"%s\", counted value \"%s\"\n", kind,
              x$label, x$counted_value))
  cat("variables:", paste(x$variables, collapse = ", "), "\n")
  invisible(x)
}

# Attribute values are texts; no values remove the attribute.
#' @rdname dictionary-attributes
#' @export
vorn_set_attribute <- function(dataset, variable, name, values) {
  check_given_args()
  check_dataset_variable(dataset, variable)
  name <- check_string(name, "name")
  values <- as.list(check_strings(values, "values"))
  v <- dataset_variable(dataset, variable)
  edit_of(v$dataset, v$what, code = native_call(ext_SetVarAttributesInDS, v$dataset,
                                                v$index, name, values, length(values)))
  invisible(TRUE)
}

#' @rdname dictionary-attributes
#' @export
vorn_set_file_attribute <- function(dataset, name, values) {
  dataset <- check_string(dataset, "dataset")
  name <- check_string(name, "name")
  values <- as.list(check_strings(values, "values"))
  edit_of(dataset, native_call(ext_SetDataFileAttributesInDS, dataset, name, values,
                               length(values)))
  invisible(TRUE)
}

# `variables` by names or 1-based positions in the dataset; the engine
# takes their names.
#' @rdname dictionary-attributes
#' @export
vorn_set_mr_set <- function(dataset, name, label, kind, counted_value, variables) {
  dataset <- check_string(dataset, "dataset")
  name <- check_string(name, "name")
  label <- check_string(label, "label")
  kind <- mr_set_kind(kind, "kind")
  counted_value <- check_string(counted_value, "counted_value")
  check_variable_ref(variables, "variables")
  vars <- names(check_variables(variables, "variables", vorn_dataset_variables(dataset)$name))
  edit_of(dataset, native_call(ext_SetMultiResponseSetInDS, dataset, name, label, kind,
                               counted_value, as.list(vars)))
  invisible(TRUE)
}

# A multiple-response set's kind: the engine's number, one of those the
# profile gives (for the reference engine 1 dichotomies, 2 categories).
mr_set_kind <- function(x, arg) {
  kinds <- vorn_get_engine_profile()$mr_set_kinds
  if (is.null(kinds)) return(check_whole(x, arg))
  check_whole(x, arg, min = min(kinds), max = max(kinds))
}
