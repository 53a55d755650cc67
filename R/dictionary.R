# The dictionary of the active dataset, and the definition of new variables.
# Variables are named by name or by 0-based index.

variable_index <- function(variable) {
  if (is.character(variable)) {
    names <- vorn_variable_names()
    i <- match(variable, names)
    if (is.na(i)) stop("no variable named ", variable, " in the active dataset")
    return(i - 1L)
  }
  as.integer(variable)
}

vorn_variable_count <- function() {
  r <- .C(ext_GetVariableCount, count = 0L, err = 0L)
  check_code(r$err)
  r$count
}

# Indices of every variable; a negative count from the engine counts as none.
all_variables <- function() as.list(seq_len(max(0L, vorn_variable_count())) - 1L)

vorn_variable_names <- function() {
  text_list_result(.Call(ext_GetVarNames, all_variables(), integer(1)))
}

# One vectorised query over every variable of the active dataset.
dictionary_column <- function(entry, indices) {
  x <- .Call(entry, indices, integer(1))
  n <- length(x)
  check_code(x[[n]])
  x[-n]
}

vorn_dictionary <- function() {
  indices <- all_variables()
  data.frame(
    name = dictionary_column(ext_GetVarNames, indices),
    type = dictionary_column(ext_GetVarTypes, indices),
    label = dictionary_column(ext_GetVarLabels, indices),
    format = dictionary_column(ext_GetVarFormats, indices),
    measure = dictionary_column(ext_GetVarMeasurementLevels, indices),
    stringsAsFactors = FALSE)
}

vorn_variable_format <- function(variable) {
  r <- .C(ext_GetVariableFormatType, variable_index(variable),
          type = 0L, width = 0L, decimals = 0L, err = 0L)
  check_code(r$err)
  c(type = r$type, width = r$width, decimals = r$decimals)
}

vorn_weight_variable <- function() {
  r <- .C(ext_GetWeightVar, name = "", err = 0L)
  check_code(r$err)
  if (nzchar(r$name)) r$name else NA_character_
}

variable_type <- function(index) {
  r <- .C(ext_GetVariableType, type = 0L, index, err = 0L)
  check_code(r$err)
  r$type
}

vorn_value_labels <- function(variable) {
  index <- variable_index(variable)
  entry <- if (variable_type(index) == 0L) ext_GetNValueLabels else ext_GetCValueLabels
  err <- integer(1)
  r <- .Call(entry, index, err)
  check_code(if (is.null(r)) err else r[[3]])
  data.frame(value = r[[1]], label = r[[2]], stringsAsFactors = FALSE)
}

vorn_missing_values <- function(variable) {
  index <- variable_index(variable)
  r <- if (variable_type(index) == 0L) {
    .C(ext_GetVarNMissingValues, index, format = 0L, 0, 0, 0, err = 0L)
  } else {
    .C(ext_GetVarCMissingValues, index, format = 0L, "", "", "", err = 0L)
  }
  check_code(r$err)
  list(format = r$format, values = unlist(r[3:5], use.names = FALSE))
}

# Attributes as a named list of character vectors, in the engine's order.
attribute_list <- function(names, values_of) {
  structure(lapply(names, values_of), names = names)
}

vorn_attributes <- function(variable) {
  index <- variable_index(variable)
  names <- text_list_result(.Call(ext_GetVarAttributeNames, index, integer(1)))
  attribute_list(names, function(name) {
    text_list_result(.Call(ext_GetVarAttributes, index, name, integer(1)))
  })
}

vorn_file_attributes <- function() {
  names <- text_list_result(.Call(ext_GetDataFileAttributeNames, integer(1)))
  attribute_list(names, function(name) {
    text_list_result(.Call(ext_GetDataFileAttributes, name, integer(1)))
  })
}

vorn_split_variables <- function() {
  text_list_result(.Call(ext_GetSplitVariableNames, integer(1)))
}

vorn_mr_sets <- function() {
  names <- text_list_result(.Call(ext_GetMultiResponseSetNames, integer(1)))
  sets <- lapply(names, function(name) {
    r <- .Call(ext_GetMultiResponseSet, name, integer(1))
    check_code(as.integer(r[[length(r)]]))
    list(label = r[[1]], kind = r[[2]], counted_value = r[[3]], option = r[[4]],
         variables = r[[5]])
  })
  structure(sets, names = names)
}

vorn_set_attribute <- function(dataset, variable, name, values) {
  values <- as.list(as.character(values))
  r <- .Call(ext_SetVarAttributesInDS, as.character(dataset), as.integer(variable),
             as.character(name), values, length(values), integer(1))
  invisible(check_code(r))
}

vorn_set_file_attribute <- function(dataset, name, values) {
  values <- as.list(as.character(values))
  r <- .Call(ext_SetDataFileAttributesInDS, as.character(dataset), as.character(name),
             values, length(values), integer(1))
  invisible(check_code(r))
}

vorn_set_mr_set <- function(dataset, name, label, kind, counted_value, variables) {
  r <- .Call(ext_SetMultiResponseSetInDS, as.character(dataset), as.character(name),
             as.character(label), as.integer(kind), as.character(counted_value),
             as.list(as.character(variables)), integer(1))
  invisible(check_code(r))
}

# New variables appended to the active dataset: type 0 for a number, the
# width in bytes for a string.
vorn_define_variables <- function(names, types) {
  names <- as.character(names)
  types <- rep_len(as.integer(types), length(names))
  r <- .C(ext_AllocNewVarsBuffer, length(names), err = 0L)
  check_code(r$err)
  check_code(.Call(ext_SetVarNameAndType, as.list(names), as.list(types), integer(1)))
  r <- .C(ext_CommitHeader, err = 0L)
  invisible(check_code(r$err))
}
