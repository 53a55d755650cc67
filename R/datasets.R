# Data steps, named datasets and their editing.  Variables are named by
# their name or by their 0-based position, cases by their 0-based position,
# as the engine counts them.

vorn_start_data_step <- function() {
  invisible(check_code(.C(ext_StartDataStep, err = 0L)$err))
}

vorn_end_data_step <- function() {
  invisible(check_code(.C(ext_EndDataStep, err = 0L)$err))
}

# Runs `code` inside a data step, which ends also when `code` fails.
vorn_data_step <- function(code) {
  vorn_start_data_step()
  on.exit(vorn_end_data_step())
  invisible(code)
}

vorn_create_dataset <- function(name, replace = FALSE, activate = FALSE) {
  r <- .C(ext_CreateDataset, as.character(name), as.integer(replace),
          as.integer(activate), err = 0L)
  invisible(check_code(r$err))
}

vorn_close_dataset <- function(name) {
  invisible(check_code(.C(ext_CloseDataset, as.character(name), err = 0L)$err))
}

vorn_set_active <- function(name) {
  invisible(check_code(.C(ext_SetActive, as.character(name), err = 0L)$err))
}

vorn_datasets <- function(opened = FALSE) {
  if (opened) text_list_result(.Call(ext_GetOpenedVornDatasets, integer(1)))
  else text_list_result(.Call(ext_GetVornDatasets, integer(1)))
}

# The dataset's variables: name and type (0 numeric, else the width).
variable_count <- function(dataset) {
  r <- .C(ext_GetVarCountInDS, as.character(dataset), count = 0L, err = 0L)
  check_code(r$err)
  r$count
}

vorn_dataset_variables <- function(dataset) {
  dataset <- as.character(dataset)
  index <- seq_len(variable_count(dataset)) - 1L
  name <- vapply(index, function(i) {
    r <- .C(ext_GetVarNameInDS, dataset, i, name = "", err = 0L)
    check_code(r$err)
    r$name
  }, "")
  type <- vapply(index, function(i) {
    r <- .C(ext_GetVarTypeInDS, dataset, i, type = 0L, err = 0L)
    check_code(r$err)
    r$type
  }, 0L)
  data.frame(name = name, type = type, stringsAsFactors = FALSE)
}

# A variable's 0-based position from its name or position.
dataset_variable_index <- function(dataset, variable) {
  if (is.numeric(variable)) return(as.integer(variable))
  i <- match(variable, vorn_dataset_variables(dataset)$name)
  if (is.na(i)) stop("no variable ", variable, " in dataset ", dataset)
  i - 1L
}

vorn_insert_variable <- function(dataset, name, type = 0L, index = NULL) {
  if (is.null(index)) index <- variable_count(dataset)
  r <- .C(ext_InsertVariable, as.character(dataset), as.integer(index),
          as.character(name), as.integer(type), err = 0L)
  invisible(check_code(r$err))
}

vorn_set_variable_label <- function(dataset, variable, label) {
  r <- .C(ext_SetVarLabelInDS, as.character(dataset),
          dataset_variable_index(dataset, variable), as.character(label), err = 0L)
  invisible(check_code(r$err))
}

vorn_set_variable_format <- function(dataset, variable, type, width, decimals = 0L) {
  r <- .C(ext_SetVarFormatInDS, as.character(dataset),
          dataset_variable_index(dataset, variable), as.integer(type),
          as.integer(width), as.integer(decimals), err = 0L)
  invisible(check_code(r$err))
}

vorn_set_measurement_level <- function(dataset, variable, level) {
  r <- .C(ext_SetVarMeasurementLevelInDS, as.character(dataset),
          dataset_variable_index(dataset, variable), as.character(level), err = 0L)
  invisible(check_code(r$err))
}

# Missing values: up to three discrete values (numbers or texts), or for
# numbers a range c(low, high), optionally with one discrete value.
vorn_set_missing_values <- function(dataset, variable, values = NULL,
                                    range = NULL) {
  index <- dataset_variable_index(dataset, variable)
  dataset <- as.character(dataset)
  string <- vorn_dataset_variables(dataset)$type[index + 1L] > 0L
  stopifnot(length(values) <= if (is.null(range)) 3L else 1L,
            is.null(range) || length(range) == 2L, !isTRUE(string) || is.null(range))
  r <- if (isTRUE(string)) {
    v <- c(as.character(values), "", "", "")[1:3]
    .C(ext_SetVarCMissingValuesInDS, dataset, index, length(values),
       v[1], v[2], v[3], err = 0L)
  } else {
    format <- if (is.null(range)) length(values) else -(2L + length(values))
    v <- as.double(c(range, values, 0, 0, 0)[1:3])
    .C(ext_SetVarNMissingValuesInDS, dataset, index, as.integer(format),
       v[1], v[2], v[3], err = 0L, NAOK = TRUE)
  }
  invisible(check_code(r$err))
}

vorn_set_value_label <- function(dataset, variable, value, label) {
  index <- dataset_variable_index(dataset, variable)
  dataset <- as.character(dataset)
  r <- if (is.character(value)) {
    .C(ext_SetVarCValueLabelInDS, dataset, index, value, as.character(label),
       err = 0L)
  } else {
    .C(ext_SetVarNValueLabelInDS, dataset, index, as.double(value),
       as.character(label), err = 0L)
  }
  invisible(check_code(r$err))
}

vorn_insert_case <- function(dataset, index) {
  r <- .C(ext_InsertCase, as.character(dataset), as.integer(index), err = 0L)
  invisible(check_code(r$err))
}

# One cell; a text goes to a string variable, anything else as a number.
vorn_set_cell <- function(dataset, case, variable, value) {
  index <- dataset_variable_index(dataset, variable)
  dataset <- as.character(dataset)
  r <- if (is.character(value)) {
    .C(ext_SetCCellValue, dataset, as.integer(case), index, value, err = 0L)
  } else {
    .C(ext_SetNCellValue, dataset, as.integer(case), index, as.double(value),
       err = 0L, NAOK = TRUE)
  }
  invisible(check_code(r$err))
}

# Writes the rows of `data` as the cases of a dataset that has none yet,
# each column into the variable of its name.  Everything the engine would
# refuse is refused before the first case is written (R/convert.R).
vorn_write_cases <- function(dataset, data) {
  dataset <- check_string(dataset, "dataset", empty = FALSE)
  data <- check_data_frame(data, "data")
  variables <- vorn_dataset_variables(dataset)
  columns <- existing_dataset_columns(data, variables, dataset)
  if (dataset_has_cases(dataset, variables$type)) {
    stop_invalid("dataset", sprintf(paste(
      "names dataset \"%s\", which holds cases already; vorn_write_cases() writes",
      "only into a dataset without cases"), dataset))
  }
  code <- write_columns(dataset, columns)
  if (code != 0L) {
    stop_code(code, sprintf(paste(
      "the engine refused the write into dataset \"%s\" part way;",
      "the cases written before the refusal stay, the last one possibly incomplete"), dataset))
  }
  invisible(TRUE)
}

# Inside a data step: a dataset `dataset` with one variable per column of
# `data`, its dictionary saying what the column was, holding its rows.
# All or nothing: once the dataset exists, any failure closes it again, and
# it becomes the active dataset only when it is complete.
vorn_create_dataset_from <- function(dataset, data, replace = FALSE, activate = FALSE) {
  dataset <- enc2native(check_string(dataset, "dataset", empty = FALSE))
  data <- check_data_frame(data, "data")
  replace <- check_flag(replace, "replace")
  activate <- check_flag(activate, "activate")
  columns <- new_dataset_columns(data)
  check_code(.C(ext_CreateDataset, dataset, as.integer(replace), 0L, err = 0L)$err)
  complete <- FALSE
  on.exit(if (!complete) .C(ext_CloseDataset, dataset, err = 0L))
  for (j in seq_along(columns)) define_variable(dataset, j - 1L, columns[[j]])
  check_code(write_columns(dataset, columns))
  if (activate) check_code(.C(ext_SetActive, dataset, err = 0L)$err)
  complete <- TRUE
  invisible(TRUE)
}
