# Reading the active dataset's cases into R.

vorn_case_count <- function() {
  native_c(ext_GetCaseCount, count = 0L)$count
}

vorn_system_missing <- function() {
  native_c(ext_GetSystemMissingValue, value = 0)$value
}

# Variables by name or 1-based position; the columns converted as the
# active dataset's dictionary says (R/convert.R).
vorn_read_cases <- function(variables = NULL, n = Inf, keep_user_missing = FALSE,
                            missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                            dates = TRUE, variable_labels = TRUE) {
  n <- check_case_limit(n, "n")
  q <- read_request(variables, keep_user_missing, missing_as_na, factors, logicals,
                    dates, variable_labels)
  cases_frame(read_converted(function() {
    native_result(ext_GetDataFromVORN, as.list(q$index), n,
                  as.integer(keep_user_missing), as.integer(missing_as_na))
  }, q$conversion), names(q$index))
}

vorn_read_split_groups <- function(variables = NULL, keep_user_missing = FALSE,
                                   missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                                   dates = TRUE, variable_labels = TRUE) {
  q <- read_request(variables, keep_user_missing, missing_as_na, factors, logicals,
                    dates, variable_labels)
  read_split_groups(q$index, keep_user_missing, missing_as_na, identity, q$conversion)
}

# The readers' options checked, and the variables with the conversion of
# their columns that the dictionary asks for (R/convert.R).
read_request <- function(variables, keep_user_missing, missing_as_na, factors,
                         logicals, dates, variable_labels) {
  check_flag(keep_user_missing, "keep_user_missing")
  check_flag(missing_as_na, "missing_as_na")
  index <- check_variables(variables, "variables", vorn_variable_names())
  list(index = index,
       conversion = read_conversion(index, check_flag(factors, "factors"),
                                    check_flag(logicals, "logicals"),
                                    check_flag(dates, "dates"),
                                    check_flag(variable_labels, "variable_labels"),
                                    vorn_get_engine_profile()))
}

# Each split group read and handed to FUN at once, so that only one group
# is held in R at a time.
vorn_for_each_split_group <- function(FUN, variables = NULL, ...,
                                      keep_user_missing = FALSE,
                                      missing_as_na = TRUE, factors = TRUE,
                                      logicals = TRUE, dates = TRUE,
                                      variable_labels = TRUE) {
  check_function(FUN, "FUN")
  q <- read_request(variables, keep_user_missing, missing_as_na, factors, logicals,
                    dates, variable_labels)
  read_split_groups(q$index, keep_user_missing, missing_as_na,
                    function(group) FUN(group, ...), q$conversion)
}

# Opens the cursor, reads one split group after the other, gives each to
# `FUN` and removes the cursor again (also when FUN fails).  The results of
# FUN, in the order of the groups.  Every group's columns are converted as
# `conversion` says (read once, R/convert.R).
#
# The groups end when the cases read reach the dataset's case count, or
# when a group comes back empty (the data has ended sooner than the count
# said).  What IsEndSplit's flag signals is the engine's own, so it is not
# asked: an engine whose flag never says "end" must not keep the loop
# going.  Each group read either adds a case or ends the loop, so there
# are at most count + 1 reads.
read_split_groups <- function(index, keep_user_missing, missing_as_na, FUN,
                              conversion = NULL) {
  native_c(ext_MakeCaseCursor, "rs")
  on.exit(native_code(ext_RemoveCaseCursor))
  results <- list()
  cases <- vorn_case_count()
  # A read of no variables has no column to count its cases by: it reads
  # the first variable for that and leaves it out of the group.
  probe <- length(index) == 0L && cases > 0L && vorn_variable_count() > 0L
  variables <- if (probe) list(0L) else as.list(index)
  read <- 0
  while (read < cases) {
    columns <- read_converted(function() {
      native_result(ext_GetSplitDataFromVORN, "", variables,
                  as.integer(keep_user_missing), as.integer(missing_as_na), 0L)
    }, conversion)
    group <- cases_frame(if (probe) columns[-1L] else columns, names(index))
    rows <- if (length(columns) > 1L) length(columns[[1L]]) else 0L
    if (rows == 0L) break
    read <- read + rows
    results[length(results) + 1L] <- list(FUN(group))
  }
  results
}

# The largest number of cases to read: a whole number, or Inf for all of
# them (the reader's -1).
check_case_limit <- function(n, arg) {
  if (identical(n, Inf)) return(-1L)
  check_whole(n, arg, min = 0)
}

# The columns of a reader's result (native_result()) as a data frame; its
# code must be 0.
cases_frame <- function(r, names) {
  columns <- code_tail(r)
  names(columns) <- names
  rows <- if (length(columns) > 0L) length(columns[[1L]]) else 0L
  structure(columns, class = "data.frame", row.names = .set_row_names(rows))
}
