# The writers' steps: the row names as a column, the case writer's call
# and what its code means, and the dictionary of a new variable.

# `data` with its row names as a first column `name`, of texts; the
# user's frame is not changed.
with_row_names <- function(data, name) {
  columns <- c(structure(list(row.names(data)), names = name), as.list(data))
  structure(columns, class = "data.frame", row.names = .set_row_names(nrow(data)))
}

# The new variable for the row names: a name of the engine's, not that of
# a column of `data` (as the engine compares names).
new_row_names_variable <- function(name, columns, profile) {
  name <- check_new_variable_names(name, "row_names", profile)
  taken <- columns[name_key(columns, profile) == name_key(name, profile)]
  if (length(taken) > 0L) {
    stop_invalid("row_names", sprintf(paste(
      "names the new variable for the row names %s, but `data` has a column %s already;",
      "name another variable"), quoted(name), quoted(taken[1L])))
  }
  name
}

# The dataset's string variable for the row names, by its name in the
# dataset; `data` must not have a column for it too.
row_names_variable <- function(name, variables, dataset, profile, columns) {
  at <- match(name_key(name, profile), name_key(variables$name, profile))
  if (is.na(at)) {
    stop_invalid("row_names", sprintf("names %s, which is not a variable of %s", quoted(name),
                                      dataset_label(dataset)))
  }
  if (variables$type[at] == 0L) {
    stop_invalid("row_names", sprintf(paste(
      "names the numeric variable %s of %s; row names are texts and need a string variable"),
      quoted(variables$name[at]), dataset_label(dataset)))
  }
  if (variables$name[at] %in% columns) {
    stop_invalid("row_names", sprintf(paste(
      "names the variable %s for the row names, but `data` has a column %s too; drop the",
      "column or pass row_names = NULL"), quoted(variables$name[at]), quoted(variables$name[at])))
  }
  variables$name[at]
}

# Writes the prepared columns as the dataset's cases 0 to n - 1 and
# returns the engine's code.  The case writer turns the text "NA" into an
# empty text, as it does R's NA; cells that held that text are set to it
# again afterwards.
write_columns <- function(dataset, columns) {
  values <- lapply(columns, `[[`, "values")
  progress <- progress_start(function() length(values[[1L]]))
  on.exit(progress_end(progress, complete = FALSE))
  code <- native_code_call(ext_SetDataToVORN, dataset, with_progress(values, progress))
  if (code == 0L) progress_end(progress)
  for (j in seq_along(columns)) {
    if (code != 0L) break
    for (i in columns[[j]]$na_text) {
      code <- native_code(ext_SetCCellValue, dataset, i - 1L, j - 1L, "NA")
      if (code != 0L) break
    }
  }
  code
}

# Whether the case writer's code is the library's own: 56 or 57 for a
# column whose R type does not fit its variable by the library's test (a
# number for type 0, else a text).  The columns prepared here always fit,
# so such a code is almost always the engine's.
writer_made <- function(code, columns, types) {
  if (!code %in% writer_codes) return(FALSE)
  fits <- function(values, type) {
    if (type == 0L) typeof(values) %in% c("double", "integer", "logical") && !is.factor(values)
    else is.character(values)
  }
  !all(mapply(function(column, type) fits(column$values, type), columns, types))
}

# The dictionary of new variable j (0-based) of the dataset.
define_variable <- function(dataset, j, column) {
  native_c(ext_InsertVariable, dataset, j, column$name, column$type)
  if (!is.null(column$format)) {
    f <- column$format
    native_c(ext_SetVarFormatInDS, dataset, j, f[1L], f[2L], f[3L])
  }
  if (!is.null(column$level)) {
    native_c(ext_SetVarMeasurementLevelInDS, dataset, j, column$level)
  }
  labels <- column$value_labels
  entry <- if (column$type > 0L) ext_SetVarCValueLabelInDS else ext_SetVarNValueLabelInDS
  for (i in seq_along(labels$values)) {
    native_c(entry, dataset, j, labels$values[i], enc2native(labels$labels[i]))
  }
  if (!is.null(column$label)) {
    native_c(ext_SetVarLabelInDS, dataset, j, column$label)
  }
}
