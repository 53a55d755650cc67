# How the editing functions find a dataset's variable and name what a
# refusal concerns.

variable_label <- function(variable, dataset) {
  sprintf("variable %s of %s", shown_value(variable, quoted), dataset_label(dataset))
}

# A case by its 1-based position, with the dataset's number of cases where
# the package can know it.
case_label <- function(case, dataset, variable = NULL) {
  count <- known_case_count(dataset)
  sprintf("case %d%s of %s%s", as.integer(case),
          if (is.null(variable)) "" else sprintf(", variable %s", shown_value(variable, quoted)),
          dataset_label(dataset),
          if (is.na(count)) "" else sprintf(", which holds %d case%s", count,
                                            if (count == 1L) "" else "s"))
}

# Runs an edit of `dataset`; a refusal names the dataset (or `what`).
edit_of <- function(dataset, code, what = dataset_label(dataset)) {
  about(what, code, advice = data_step_advice)
}

# The code of one call of an edit (native_raw()), judged as edit_of() would.
edit_checked <- function(r, what) about_code(r, what, data_step_advice)

# The variable count of a checked dataset name, a refusal naming the dataset.
dataset_variable_count <- function(dataset) {
  about_code(native_raw(ext_GetVarCountInDS, dataset, count = 0L), dataset_label(dataset))$count
}

dataset_variable_type_of <- function(dataset, index) {
  about_code(native_raw(ext_GetVarTypeInDS, dataset, index, type = 0L),
             dataset_label(dataset))$type
}

# A checked dataset name and one of its variables, by name or 1-based
# position: the variable's 0-based index and, when asked for, its type.
# A position needs only the variable count, a name the names.
# `what` is a function: the label is made only when a refusal needs it.
dataset_variable <- function(dataset, variable, type = FALSE) {
  dataset <- check_string(dataset, "dataset")
  check_variable_ref(variable, "variable", single = TRUE)
  what <- function() variable_label(variable, dataset)
  if (!is.character(variable)) {
    index <- check_whole(variable, "variable", 1, max(0L, dataset_variable_count(dataset))) - 1L
    return(list(dataset = dataset, index = index, what = what,
                type = if (type) dataset_variable_type_of(dataset, index)))
  }
  about(dataset_label(dataset), {
    count <- max(0L, variable_count(dataset))
    variable_names <- dataset_variable_names(dataset, seq_len(count) - 1L)
    index <- unname(check_variable(variable, "variable", variable_names))
    list(dataset = dataset, index = index, what = what,
         type = if (type) dataset_variable_type(index, dataset))
  })
}

# Several variables of a dataset by names or 1-based positions (checked
# by check_variable_ref(), repeats allowed): their 0-based indices and
# types.  Positions need only the variable count, names the names; the
# types are asked once for each variable named.
dataset_variables_of <- function(dataset, variable) {
  if (!is.character(variable)) {
    index <- check_positions(variable, "variable", max(0L, dataset_variable_count(dataset))) - 1L
    named <- unique(index)
    types <- vapply(named, dataset_variable_type_of, 0L, dataset = dataset)
    return(list(index = index, type = types[match(index, named)]))
  }
  about(dataset_label(dataset), {
    count <- max(0L, variable_count(dataset))
    index <- unname(check_variables(variable, "variable",
                                    dataset_variable_names(dataset, seq_len(count) - 1L),
                                    unique = FALSE))
    named <- unique(index)
    types <- dataset_variable_types(dataset, named)
    list(index = index, type = types[match(index, named)])
  })
}

# The checks of `dataset_variable()` that need no engine call, for an
# editor that checks its other arguments before the variable is looked up.
check_dataset_variable <- function(dataset, variable) {
  check_string(dataset, "dataset")
  check_variable_ref(variable, "variable", single = TRUE)
  invisible()
}
