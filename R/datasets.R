# Data steps, named datasets and their editing.  Variables are named by
# their name or by their 1-based position in the dataset, cases by their
# 1-based position; the entry points take 0-based indices.

# What the package did to the engine's datasets through its own calls:
# whether it has a data step open, and which dataset it last made active.
# The contract has no question for either, so this is all the package can
# know of them; it serves the messages and the case count of
# vorn_write_cases(), and is checked against the engine where it matters
# (known_case_count()).
dataset_state <- new.env(parent = emptyenv())
dataset_state$data_step <- FALSE
dataset_state$active <- NULL

vorn_start_data_step <- function() {
  native_c(ext_StartDataStep)
  dataset_state$data_step <- TRUE
  invisible(TRUE)
}

vorn_end_data_step <- function() {
  native_c(ext_EndDataStep)
  dataset_state$data_step <- FALSE
  invisible(TRUE)
}

# How a refusal names the user's objects.
dataset_label <- function(dataset) sprintf("dataset %s", encodeString(dataset, quote = "\""))

variable_label <- function(variable, dataset) {
  shown <- if (is.character(variable)) encodeString(variable, quote = "\"") else format(variable)
  sprintf("variable %s of %s", shown, dataset_label(dataset))
}

# A case by its 1-based position, with the dataset's number of cases where
# the package can know it.
case_label <- function(case, dataset, variable = NULL) {
  count <- known_case_count(dataset)
  sprintf("case %d%s of %s%s", as.integer(case),
          if (is.null(variable)) "" else sprintf(", variable %s", if (is.character(variable))
            encodeString(variable, quote = "\"") else format(variable)),
          dataset_label(dataset),
          if (is.na(count)) "" else sprintf(", which holds %d case%s", count,
                                            if (count == 1L) "" else "s"))
}

# The next step after a refused edit, when the package has no data step
# open (the edits of a dataset belong in one).
data_step_advice <- function(e) {
  if (!isTRUE(dataset_state$data_step)) {
    "the package has no data step open: edit datasets inside vorn_data_step()"
  }
}

# ... and after a refused creation, when a dataset of that name exists.
creation_advice <- function(dataset, replace) {
  function(e) {
    c(data_step_advice(e),
      if (!replace && dataset %in% vorn_datasets()) {
        "pass replace = TRUE to replace the dataset of that name"
      })
  }
}

# Runs an edit of `dataset`; a refusal names the dataset (or `what`).
edit_of <- function(dataset, code, what = dataset_label(dataset)) {
  about(what, code, advice = data_step_advice)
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
vorn_data_step <- function(code) {
  vorn_start_data_step()
  on.exit(vorn_end_data_step())
  invisible(code)
}

vorn_create_dataset <- function(dataset, replace = FALSE, activate = FALSE) {
  dataset <- check_string(dataset, "dataset")
  check_flag(replace, "replace")
  check_flag(activate, "activate")
  about(dataset_label(dataset), advice = creation_advice(dataset, replace),
        native_c(ext_CreateDataset, dataset, as.integer(replace), as.integer(activate)))
  if (activate) remember_active(dataset) else forget_active(dataset)
  invisible(TRUE)
}

vorn_close_dataset <- function(dataset) {
  dataset <- check_string(dataset, "dataset")
  edit_of(dataset, native_c(ext_CloseDataset, dataset))
  forget_active(dataset)
  invisible(TRUE)
}

vorn_set_active <- function(dataset) {
  dataset <- check_string(dataset, "dataset")
  about(dataset_label(dataset), native_c(ext_SetActive, dataset))
  remember_active(dataset)
  invisible(TRUE)
}

vorn_datasets <- function(opened = FALSE) {
  check_flag(opened, "opened")
  if (opened) native_call(ext_GetOpenedVornDatasets)
  else native_call(ext_GetVornDatasets)
}

# The dataset's variables: name and type (0 numeric, else the width).
variable_count <- function(dataset) {
  native_c(ext_GetVarCountInDS, dataset, count = 0L)$count
}

vorn_dataset_variables <- function(dataset) {
  dataset <- check_string(dataset, "dataset")
  about(dataset_label(dataset), {
    index <- seq_len(max(0L, variable_count(dataset))) - 1L
    data.frame(name = dataset_variable_names(dataset, index),
               type = vapply(index, dataset_variable_type, 0L, dataset = dataset),
               stringsAsFactors = FALSE)
  })
}

dataset_variable_names <- function(dataset, index) {
  vapply(index, function(i) {
    native_c(ext_GetVarNameInDS, dataset, i, name = "")$name
  }, "")
}

dataset_variable_type <- function(i, dataset) {
  native_c(ext_GetVarTypeInDS, dataset, i, type = 0L)$type
}

# A checked dataset name and one of its variables, by name or 1-based
# position: the variable's 0-based index and, when asked for, its type.
# A position needs only the variable count, a name the names.
dataset_variable <- function(dataset, variable, type = FALSE) {
  dataset <- check_string(dataset, "dataset")
  check_variable_ref(variable, "variable", single = TRUE)
  about(dataset_label(dataset), {
    index <- if (is.character(variable)) {
      count <- max(0L, variable_count(dataset))
      variable_names <- dataset_variable_names(dataset, seq_len(count) - 1L)
      unname(check_variable(variable, "variable", variable_names))
    } else {
      check_whole(variable, "variable", 1, max(0L, variable_count(dataset))) - 1L
    }
    list(dataset = dataset, index = index, what = variable_label(variable, dataset),
         type = if (type) dataset_variable_type(index, dataset))
  })
}

# A variable is inserted at the 1-based position it will have, by default
# after the last one.
vorn_insert_variable <- function(dataset, name, type = 0L, index = NULL) {
  dataset <- check_string(dataset, "dataset")
  name <- check_new_variable_names(check_string(name, "name"), "name",
                                   vorn_get_engine_profile())
  type <- check_variable_type(type, "type")
  edit_of(dataset, {
    count <- variable_count(dataset)
    index <- if (is.null(index)) count else check_whole(index, "index", 1, count + 1) - 1L
    native_c(ext_InsertVariable, dataset, index, name, type)
  })
  invisible(TRUE)
}

vorn_set_variable_label <- function(dataset, variable, label) {
  v <- dataset_variable(dataset, variable)
  label <- check_string(label, "label")
  edit_of(v$dataset, native_c(ext_SetVarLabelInDS, v$dataset, v$index, label), v$what)
  invisible(TRUE)
}

vorn_set_variable_format <- function(dataset, variable, type, width, decimals = 0L) {
  v <- dataset_variable(dataset, variable)
  type <- check_whole(type, "type", min = 0)
  width <- check_whole(width, "width", min = 0)
  decimals <- check_whole(decimals, "decimals", min = 0)
  edit_of(v$dataset, native_c(ext_SetVarFormatInDS, v$dataset, v$index, type, width, decimals),
          v$what)
  invisible(TRUE)
}

# The level as a word of the four; the engine takes the text its profile
# gives for it, or, where the profile gives none, the word itself.
vorn_set_measurement_level <- function(dataset, variable, level) {
  v <- dataset_variable(dataset, variable)
  level <- check_choice(level, "level", profile_keys$measurement_levels)
  texts <- vorn_get_engine_profile()$measurement_levels
  if (!is.null(texts)) level <- texts[[level]]
  edit_of(v$dataset, native_c(ext_SetVarMeasurementLevelInDS, v$dataset, v$index, level),
          v$what)
  invisible(TRUE)
}

# Missing values: up to three discrete values (numbers or texts), or for
# numbers a range c(low, high), optionally with one discrete value.  NULL
# and a zero-length `values` without a range clear the definition.
vorn_set_missing_values <- function(dataset, variable, values = NULL, range = NULL) {
  v <- dataset_variable(dataset, variable, type = TRUE)
  string <- v$type > 0L
  if (string) {
    if (!is.null(range)) stop_invalid("range", "is for numeric variables only")
    values <- if (is.null(values)) character() else check_strings(values, "values")
    check_length_at_most(values, "values", 3L)
    format <- missing_formats_known("values")[[missing_format_key(values, range)]]
    texts <- c(values, "", "", "")[1:3]
    edit_of(v$dataset, v$what, code = native_c(ext_SetVarCMissingValuesInDS, v$dataset,
                                               v$index, format, texts[1], texts[2], texts[3]))
    return(invisible(TRUE))
  }
  values <- if (is.null(values)) numeric() else check_numbers(values, "values")
  if (!is.null(range)) {
    range <- check_interval(range, "range")
    check_length_at_most(values, "values", 1L, beside = " beside a range")
  } else {
    check_length_at_most(values, "values", 3L)
  }
  format <- missing_formats_known("values")[[missing_format_key(values, range)]]
  x <- c(range, values, 0, 0, 0)[1:3]
  edit_of(v$dataset, v$what, code = native_c(ext_SetVarNMissingValuesInDS, v$dataset, v$index,
                                             as.integer(format), x[1], x[2], x[3]))
  invisible(TRUE)
}

# The word (of profile_keys$missing_formats) of a definition by its
# discrete values and its range (NULL for none).
missing_format_key <- function(values, range) {
  if (is.null(range)) c("none", "one", "two", "three")[[length(values) + 1L]]
  else if (length(values) == 0L) "range" else "range_one"
}

# A value of the variable's type: numbers for a numeric variable, texts for
# a string variable.
check_values_of <- function(x, arg, type, na = FALSE) {
  if (type > 0L) {
    # A plain NA, or NA in texts, is the empty text where NA is allowed.
    if (na && is.logical(x) && !is.object(x) && all(is.na(x))) x <- as.character(x)
    if (!is.character(x) || is.object(x)) {
      refuse(x, arg, "texts (the variable is a string variable)")
    }
    if (na) x[is.na(x)] <- ""
    x <- check_strings(x, arg)
    long <- nchar(x, type = "bytes") > type
    if (any(long)) {
      stop_invalid(arg, sprintf("holds a text longer than the variable's width of %d bytes", type))
    }
    return(x)
  }
  # A plain NA is a missing number where NA is allowed.
  if (na && is.logical(x) && !is.object(x) && all(is.na(x))) return(rep(NA_real_, length(x)))
  if (!is.numeric(x) || is.object(x)) refuse(x, arg, "numbers (the variable is numeric)")
  check_numbers(x, arg, na = na)
}

# Several labels at once: `value` and `label` of the same length.
vorn_set_value_label <- function(dataset, variable, value, label) {
  v <- dataset_variable(dataset, variable, type = TRUE)
  value <- check_values_of(value, "value", v$type)
  label <- check_strings(label, "label", n = length(value))
  entry <- if (v$type > 0L) ext_SetVarCValueLabelInDS else ext_SetVarNValueLabelInDS
  edit_of(v$dataset, v$what, code = for (i in seq_along(value)) {
    native_c(entry, v$dataset, v$index, value[[i]], label[[i]])
  })
  invisible(TRUE)
}

# A new empty case at the 1-based position it will have.
vorn_insert_case <- function(dataset, index) {
  dataset <- check_string(dataset, "dataset")
  index <- check_whole(index, "index", min = 1)
  edit_of(dataset, native_c(ext_InsertCase, dataset, index - 1L),
          function() case_label(index, dataset))
  invisible(TRUE)
}

# Several cells at once: `case`, `variable` and `value` recycled to the
# longest of them (each of length 1 or that length).  Each value has its
# variable's type; an NA number is stored as the system-missing value, an
# NA text as the empty text (as the case writer stores them).
vorn_set_cell <- function(dataset, case, variable, value) {
  dataset <- check_string(dataset, "dataset")
  case <- check_wholes(case, "case", min = 1)
  vars <- vorn_dataset_variables(dataset)
  check_variable_ref(variable, "variable")
  index <- unname(check_variables(variable, "variable", vars$name, unique = FALSE))
  check_plain_values(value, "value")
  n <- check_recycled(list(case = case, variable = index, value = value))
  case <- rep_len(case, n)
  index <- rep_len(index, n)
  types <- vars$type[index + 1L]
  cells <- rep_len(value, n)
  value <- vector("list", n)
  for (type in unique(types)) {
    value[types == type] <- as.list(check_values_of(cells[types == type], "value", type,
                                                    na = TRUE))
  }
  i <- 0L
  edit_of(dataset, function() case_label(case[[i]], dataset, vars$name[[index[[i]] + 1L]]),
          code = for (i in seq_len(n)) {
    if (types[[i]] > 0L) {
      native_c(ext_SetCCellValue, dataset, case[[i]] - 1L, index[[i]], enc2utf8(value[[i]]))
    } else {
      native_c(ext_SetNCellValue, dataset, case[[i]] - 1L, index[[i]], as.double(value[[i]]),
               NAOK = TRUE)
    }
  })
  invisible(TRUE)
}

# Writes the rows of `data` as cases 1 to n of a dataset (the engine's case
# indices 0 to n - 1), each column into the variable of its name.  The
# engine's case writer always inserts its rows from case index 0 on, so
# rows written into a dataset that holds cases go before them.  Where the
# package can know that (known_case_count(): the active dataset, made
# active by the package), such a write is refused unless `before` asks for
# it; elsewhere the help says where the rows go.  Everything the engine
# would refuse, as far as the package knows its rules, is refused before
# the first case is written (R/convert.R).
vorn_write_cases <- function(dataset, data, before = FALSE) {
  dataset <- check_dataset_name(dataset, "dataset")
  data <- check_data_frame(data, "data")
  check_flag(before, "before")
  edit_of(dataset, {
    variables <- vorn_dataset_variables(dataset)
    profile <- vorn_get_engine_profile()
    columns <- existing_dataset_columns(data, variables, dataset, vorn_unicode(), profile)
    if (!before && nrow(data) > 0L) check_no_cases(dataset, variables$name, nrow(data))
    code <- write_columns(dataset, columns)
    if (code != 0L) {
      stop_code(code, paste(
        "the engine refused the write part way; the cases written before the refusal",
        "stay, the last one possibly incomplete"))
    }
  })
  invisible(TRUE)
}

# A write of `n` rows, which would go before the cases the dataset holds,
# refused when the package knows that it holds some.
check_no_cases <- function(dataset, names, n) {
  count <- known_case_count(dataset, names)
  if (is.na(count) || count == 0L) return(invisible())
  stop(make_condition(code_invalid_argument, sprintf(paste(
    "%s holds %d case%s already, and the engine's case writer would put the %d new",
    "row%s before them, as cases 1 to %d; nothing was written.  To keep the cases in",
    "order, write the old and the new rows in one call into a new dataset",
    "(vorn_create_dataset_from(replace = TRUE)); to put the new rows first, pass",
    "before = TRUE"), dataset_label(dataset), count, if (count == 1L) "" else "s", n,
    if (n == 1L) "" else "s", n), class = c("vorn_dataset_has_cases", "vorn_invalid_argument"),
    argument = "dataset"))
}

# Inside a data step: a dataset `dataset` with one variable per column of
# `data`, its dictionary saying what the column was, holding its rows.
# All or nothing: once the dataset exists, any failure closes it again, and
# it becomes the active dataset only when it is complete.
vorn_create_dataset_from <- function(dataset, data, replace = FALSE, activate = FALSE) {
  dataset <- enc2native(check_dataset_name(dataset, "dataset"))
  data <- check_data_frame(data, "data")
  replace <- check_flag(replace, "replace")
  activate <- check_flag(activate, "activate")
  columns <- new_dataset_columns(data, vorn_unicode(), vorn_get_engine_profile())
  created <- complete <- FALSE
  on.exit(if (created && !complete) native_code(ext_CloseDataset, dataset))
  about(dataset_label(dataset), advice = creation_advice(dataset, replace), {
    native_c(ext_CreateDataset, dataset, as.integer(replace), 0L)
    created <- TRUE
    forget_active(dataset)
    for (j in seq_along(columns)) define_variable(dataset, j - 1L, columns[[j]])
    check_code(write_columns(dataset, columns))
    if (activate) native_c(ext_SetActive, dataset)
    complete <- TRUE
  })
  if (activate) remember_active(dataset)
  invisible(TRUE)
}

# A dataset name, as long as the engine takes one where the profile says.
check_dataset_name <- function(x, arg) {
  x <- check_string(x, arg)
  limits <- profile_or_contract()$dataset_name_bytes
  bytes <- nchar(x, type = "bytes")
  if (!is.null(limits) && (bytes < limits[1L] || bytes > limits[2L])) {
    if (bytes == 0L) stop_invalid(arg, "must not be empty")
    stop_invalid(arg, sprintf("must be a name of %d to %d bytes", limits[1L], limits[2L]))
  }
  x
}

# A variable type: 0 for a number, else a string's width, at most the
# widest string of the engine where the profile gives it.
check_variable_type <- function(x, arg) check_whole(x, arg, min = 0, max = widest_type())
check_variable_types <- function(x, arg) check_wholes(x, arg, min = 0, max = widest_type())

widest_type <- function() {
  widest <- vorn_get_engine_profile()$widest_string
  if (is.na(widest)) int_max else widest
}

# The engine's missing-value format codes, or a condition saying that the
# profile in use does not give them.
missing_formats_known <- function(arg) {
  formats <- vorn_get_engine_profile()$missing_formats
  if (is.null(formats)) stop_unknown_convention(arg, "the engine's missing-value format codes")
  formats
}

# Writes the prepared columns as the dataset's cases 0 to n - 1 and
# returns the engine's code.  The case writer turns the text "NA" into an
# empty text, as it does R's NA; cells that held that text are set to it
# again afterwards.
write_columns <- function(dataset, columns) {
  values <- lapply(columns, `[[`, "values")
  code <- native_code_call(ext_SetDataToVORN, dataset, values)
  for (j in seq_along(columns)) {
    if (code != 0L) break
    for (i in columns[[j]]$na_text) {
      code <- native_code(ext_SetCCellValue, dataset, i - 1L, j - 1L, "NA")
      if (code != 0L) break
    }
  }
  code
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
  for (i in seq_along(labels$values)) {
    native_c(ext_SetVarNValueLabelInDS, dataset, j, labels$values[i],
             enc2native(labels$labels[i]))
  }
  if (!is.null(column$label)) {
    native_c(ext_SetVarLabelInDS, dataset, j, column$label)
  }
}
