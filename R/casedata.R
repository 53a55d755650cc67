# Reading the active dataset's cases into R.

vorn_case_count <- function() {
  r <- .C(ext_GetCaseCount, count = 0L, err = 0L)
  check_code(r$err)
  r$count
}

vorn_system_missing <- function() {
  r <- .C(ext_GetSystemMissingValue, value = 0, err = 0L)
  check_code(r$err)
  r$value
}

# Variables by name or 1-based position; the columns converted as the
# active dataset's dictionary says (R/convert.R).
vorn_read_cases <- function(variables = NULL, n = -1, keep_user_missing = FALSE,
                            missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                            dates = TRUE, variable_labels = TRUE) {
  index <- check_variables(variables, "variables", vorn_variable_names())
  n <- check_whole(n, "n", min = -1)
  keep_user_missing <- check_flag(keep_user_missing, "keep_user_missing")
  missing_as_na <- check_flag(missing_as_na, "missing_as_na")
  conversion <- read_conversion(index, check_flag(factors, "factors"),
                                check_flag(logicals, "logicals"), check_flag(dates, "dates"),
                                check_flag(variable_labels, "variable_labels"))
  cases_frame(convert_columns(
    .Call(ext_GetDataFromVORN, as.list(unname(index)), n, as.integer(keep_user_missing),
          as.integer(missing_as_na), integer(1)),
    conversion), names(index))
}

# Opens the cursor, reads one split group after the other until the data
# ends, and removes the cursor again.  The dictionary is read once.
vorn_read_split_groups <- function(variables = NULL, keep_user_missing = FALSE,
                                   missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                                   dates = TRUE, variable_labels = TRUE) {
  index <- check_variables(variables, "variables", vorn_variable_names())
  keep_user_missing <- as.integer(check_flag(keep_user_missing, "keep_user_missing"))
  missing_as_na <- as.integer(check_flag(missing_as_na, "missing_as_na"))
  conversion <- read_conversion(index, check_flag(factors, "factors"),
                                check_flag(logicals, "logicals"), check_flag(dates, "dates"),
                                check_flag(variable_labels, "variable_labels"))
  check_code(.C(ext_MakeCaseCursor, "rs", err = 0L)$err)
  on.exit(.C(ext_RemoveCaseCursor, err = 0L))
  groups <- list()
  if (vorn_case_count() == 0L) return(groups)
  variables <- as.list(unname(index))
  repeat {
    groups[[length(groups) + 1L]] <- cases_frame(convert_columns(
      .Call(ext_GetSplitDataFromVORN, "", variables, keep_user_missing, missing_as_na,
            0L, integer(1)),
      conversion), names(index))
    end <- .C(ext_IsEndSplit, flag = 0L, err = 0L)
    check_code(end$err)
    if (end$flag != 0L) break
  }
  groups
}

# 0-based indices of the variables asked for (names or 0-based indices; NULL
# for all), named by the variables' names.
variable_indices <- function(variables) {
  r <- .C("ext_GetVariableCount", count = 0L, err = 0L, PACKAGE = "RInvokeVorn")
  check_code(r$err)
  all <- seq_len(r$count) - 1L
  names(all) <- text_list_result(
    .Call("ext_GetVarNames", as.list(all), integer(1), PACKAGE = "RInvokeVorn"))
  if (is.null(variables)) return(all)
  index <- if (is.character(variables)) match(variables, names(all)) - 1L
           else as.integer(variables)
  unknown <- is.na(index) | !(index %in% all)
  if (any(unknown)) {
    stop("no such variable in the active dataset: ",
         paste(variables[unknown], collapse = ", "), call. = FALSE)
  }
  all[index + 1L]
}

# The columns of a reader's result as a data frame; its code must be 0.
cases_frame <- function(r, names) {
  n <- length(r)
  check_code(r[[n]])
  columns <- r[-n]
  names(columns) <- names
  rows <- if (length(columns) > 0L) length(columns[[1L]]) else 0L
  structure(columns, class = "data.frame", row.names = .set_row_names(rows))
}
