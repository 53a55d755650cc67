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

# The checks of `dataset_variable()` that need no engine call, for an
# editor that checks its other arguments before the variable is looked up.
check_dataset_variable <- function(dataset, variable) {
  check_string(dataset, "dataset")
  check_variable_ref(variable, "variable", single = TRUE)
  invisible()
}
