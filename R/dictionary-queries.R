# The dictionary's queries by 0-based index, as the entry points take
# them: a constant number of engine calls per variable.

# The word (of profile_keys$missing_formats) of a definition by its
# discrete values and its range (NULL for none).
missing_format_key <- function(values, range) {
  if (is.null(range)) c("none", "one", "two", "three")[[length(values) + 1L]]
  else if (length(values) == 0L) "range" else "range_one"
}

# One variable of the active dataset: its 0-based index, named.  A
# position needs only the count and its own name, so that a loop over the
# variables by position makes a constant number of engine calls for each.
variable_index <- function(variable) {
  if (missing(variable)) stop_missing("variable")
  if (!is.numeric(variable)) return(check_variable(variable, "variable", vorn_variable_names()))
  index <- check_variable(variable, "variable", character(max(0L, vorn_variable_count())))
  names(index) <- variable_names_of(list(unname(index)))
  index
}

# Indices of every variable; a negative count from the engine counts as none.
all_variables <- function() as.list(seq_len(max(0L, vorn_variable_count())) - 1L)

# The vectorised queries, over a list of 0-based indices.
variable_types <- function(indices) native_call(ext_GetVarTypes, indices)

variable_format_types <- function(indices) native_call(ext_GetVarFormatTypes, indices)

variable_levels <- function(indices) native_call(ext_GetVarMeasurementLevels, indices)

variable_labels_of <- function(indices) native_call(ext_GetVarLabels, indices)

variable_names_of <- function(indices) native_call(ext_GetVarNames, indices)

# The value labels of numeric variable `index`, ordered by value.
numeric_value_labels <- function(index) {
  r <- native_call(ext_GetNValueLabels, index)
  o <- order(r[[1L]])
  list(values = r[[1L]][o], labels = r[[2L]][o])
}

variable_type <- function(index) {
  native_c(ext_GetVariableType, type = 0L, index)$type
}

# The value labels and the missing values of the variable at 0-based
# `index`, whose type (0 numeric, else the width) the caller may know.
value_labels_at <- function(index, type = variable_type(index)) {
  entry <- if (type == 0L) ext_GetNValueLabels else ext_GetCValueLabels
  r <- native_call(entry, index)
  labels_frame(r[[1]], r[[2]])
}

# Values and their labels as a data frame of two columns, made directly:
# data.frame() would cost several times the engine's calls for them.
labels_frame <- function(values, labels) {
  frame <- list(value = values, label = labels)
  attr(frame, "row.names") <- .set_row_names(length(values))
  class(frame) <- "data.frame"
  frame
}

missing_values_at <- function(index, name, type = variable_type(index),
                              formats = vorn_get_engine_profile()$missing_formats) {
  r <- if (type == 0L) {
    native_c(ext_GetVarNMissingValues, index, format = 0L, 0, 0, 0)
  } else {
    native_c(ext_GetVarCMissingValues, index, format = 0L, "", "", "")
  }
  missing_values(name, r$format, unlist(r[3:5], use.names = FALSE), formats)
}

# A missing-value definition from the engine's format code and its three
# values, read by the format codes of the profile (`formats`, NULL when it
# gives none): none, one to three discrete values, a range (values 1 and
# 2), or a range and one discrete value (value 3).  `values` and `range`
# are those vorn_set_missing_values takes; `format` keeps the engine's
# code, and `raw` the three values as the engine gave them.  A code the
# profile does not give leaves `values` and `range` NULL.
missing_values <- function(variable, format, v, formats = NULL) {
  kind <- names(formats)[match(format, formats)]
  if (length(kind) == 0L) kind <- NA_character_
  values <- switch(kind, none = v[0], one = v[1], two = v[1:2], three = v[1:3],
                   range = v[0], range_one = v[3], NULL)
  range <- if (kind %in% c("range", "range_one")) v[1:2] else NULL
  definition <- list(variable = variable, values = values, range = range, format = format,
                     raw = v)
  class(definition) <- "vorn_missing_values"
  definition
}
