# The dictionary of the active dataset, and the definition of new variables.
# Variables are named by name or by 1-based position.

# One variable of the active dataset: its 0-based index, named.  A
# position needs only the count and its own name, so that a loop over the
# variables by position makes a constant number of engine calls for each.
variable_index <- function(variable) {
  if (!is.numeric(variable)) return(check_variable(variable, "variable", vorn_variable_names()))
  index <- check_variable(variable, "variable", character(max(0L, vorn_variable_count())))
  names(index) <- variable_names_of(list(unname(index)))
  index
}

vorn_variable_count <- function() {
  native_c(ext_GetVariableCount, count = 0L)$count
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

vorn_variable_names <- function() variable_names_of(all_variables())

# One vectorised query per column over every variable of the active
# dataset; each result ends with its code.  Types are words ("numeric",
# "string(8)") beside the width in bytes (0 for a number); the value labels
# and missing values of the variables that have them go with the table,
# for its print method.  Each variable costs the same few engine calls,
# however many there are: nothing here looks a variable up by name.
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
  labels <- Map(value_labels_at, indices, width)
  missing <- Map(missing_values_at, indices, d$name, width, list(formats))
  has_labels <- vapply(labels, nrow, 0L) > 0L
  # A definition whose code the profile does not give is shown as it is.
  has_missing <- vapply(missing, function(m) {
    is.null(m$values) || length(m$values) > 0L || !is.null(m$range)
  }, TRUE)
  structure(d, class = c("vorn_dictionary", "data.frame"),
            value_labels = structure(labels[has_labels], names = d$name[has_labels]),
            missing_values = structure(missing[has_missing], names = d$name[has_missing]))
}

print.vorn_dictionary <- function(x, ...) {
  print(structure(x, class = "data.frame", value_labels = NULL, missing_values = NULL), ...)
  shown <- function(v) if (is.character(v)) encodeString(v, quote = "\"") else format(v)
  labels <- attr(x, "value_labels")
  if (length(labels)) {
    cat("Value labels:\n")
    for (name in names(labels)) {
      l <- labels[[name]]
      cat(sprintf("  %s: %s\n", name, paste(shown(l$value), shown(l$label), collapse = ", ")))
    }
  }
  missing <- attr(x, "missing_values")
  if (length(missing)) {
    cat("Missing values:\n")
    for (name in names(missing)) {
      cat(sprintf("  %s: %s\n", name, sub("^<missing values of [^>]*> ", "",
                                          utils::capture.output(print(missing[[name]])))))
    }
  }
  invisible(x)
}

# The three format integers, with the format as the engine spells it.
vorn_variable_format <- function(variable) {
  index <- unname(variable_index(variable))
  r <- native_c(ext_GetVariableFormatType, index, type = 0L, width = 0L, decimals = 0L)
  structure(c(type = r$type, width = r$width, decimals = r$decimals),
            format = native_c(ext_GetVariableFormat, format = "", index)$format,
            class = "vorn_format")
}

print.vorn_format <- function(x, ...) {
  cat(sprintf("<format> %s (type %d, width %d, decimals %d)\n", attr(x, "format"),
              x[["type"]], x[["width"]], x[["decimals"]]))
  invisible(x)
}

vorn_weight_variable <- function() {
  r <- native_c(ext_GetWeightVar, name = "")
  if (nzchar(r$name)) r$name else NA_character_
}

variable_type <- function(index) {
  native_c(ext_GetVariableType, type = 0L, index)$type
}

vorn_value_labels <- function(variable) value_labels_at(unname(variable_index(variable)))

vorn_missing_values <- function(variable) {
  index <- variable_index(variable)
  missing_values_at(unname(index), names(index))
}

# The value labels and the missing values of the variable at 0-based
# `index`, whose type (0 numeric, else the width) the caller may know.
value_labels_at <- function(index, type = variable_type(index)) {
  entry <- if (type == 0L) ext_GetNValueLabels else ext_GetCValueLabels
  r <- native_call(entry, index)
  data.frame(value = r[[1]], label = r[[2]], stringsAsFactors = FALSE)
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
  structure(list(variable = variable, values = values, range = range, format = format,
                 raw = v),
            class = "vorn_missing_values")
}

print.vorn_missing_values <- function(x, ...) {
  shown <- function(v) if (is.character(v)) paste0("\"", v, "\"") else format(v)
  parts <- c(if (!is.null(x$range)) sprintf("%s to %s", shown(x$range[1]), shown(x$range[2])),
             if (length(x$values)) paste(shown(x$values), collapse = ", "))
  shown_parts <- if (is.null(x$values) && is.null(x$range)) {
    sprintf("format code %d, values %s (the code's meaning is the engine's)", x$format,
            paste(shown(x$raw), collapse = ", "))
  } else if (length(parts)) paste(parts, collapse = "; ") else "none"
  cat(sprintf("<missing values of %s> %s\n", x$variable, shown_parts))
  invisible(x)
}

# Attributes as a named list of character vectors, in the engine's order.
attribute_list <- function(names, values_of) {
  structure(lapply(names, values_of), names = names)
}

vorn_attributes <- function(variable) {
  index <- unname(variable_index(variable))
  attribute_names <- native_call(ext_GetVarAttributeNames, index)
  attribute_list(attribute_names, function(name) {
    native_call(ext_GetVarAttributes, index, name)
  })
}

vorn_file_attributes <- function() {
  attribute_names <- native_call(ext_GetDataFileAttributeNames)
  attribute_list(attribute_names, function(name) {
    native_call(ext_GetDataFileAttributes, name)
  })
}

vorn_split_variables <- function() {
  native_call(ext_GetSplitVariableNames)
}

vorn_mr_sets <- function() {
  set_names <- native_call(ext_GetMultiResponseSetNames)
  sets <- lapply(set_names, function(name) {
    r <- native_call(ext_GetMultiResponseSet, name)
    structure(list(label = r[[1]], kind = r[[2]], counted_value = r[[3]], option = r[[4]],
                   variables = r[[5]]), class = "vorn_mr_set")
  })
  structure(sets, names = set_names)
}

print.vorn_mr_set <- function(x, ...) {
  kinds <- profile_or_contract()$mr_set_kinds
  kind <- if (x$kind %in% kinds) names(kinds)[match(x$kind, kinds)] else sprintf("kind %d", x$kind)
  cat(sprintf("<multiple-response set of %s> \"%s\", counted value \"%s\"\n", kind,
              x$label, x$counted_value))
  cat("variables:", paste(x$variables, collapse = ", "), "\n")
  invisible(x)
}

# Attribute values are texts; no values remove the attribute.
vorn_set_attribute <- function(dataset, variable, name, values) {
  v <- dataset_variable(dataset, variable)
  name <- check_string(name, "name")
  values <- as.list(check_strings(values, "values"))
  edit_of(v$dataset, v$what, code = native_call(ext_SetVarAttributesInDS, v$dataset,
                                                v$index, name, values, length(values)))
  invisible(TRUE)
}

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

# New variables appended to the active dataset: type 0 for a number, the
# width in bytes for a string; `types` is recycled when of length 1.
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

# A multiple-response set's kind: the engine's number, one of those the
# profile gives (for the reference engine 1 dichotomies, 2 categories).
mr_set_kind <- function(x, arg) {
  kinds <- vorn_get_engine_profile()$mr_set_kinds
  if (is.null(kinds)) return(check_whole(x, arg))
  check_whole(x, arg, min = min(kinds), max = max(kinds))
}
