# The check's scratch dataset: its columns, as far as the profile says,
# written in a data step of the check's own.

# ---------------------------------------------------------------------------
# The scratch dataset: a column of each type the profile can write, with
# the columns the other checks need.

scratch_columns <- c(double = "Num", integer = "Int", logical = "Lgl",
                     character = "Chr", factor = "Fct", ordered = "Ord",
                     Date = "Day", POSIXct = "Stamp")

scratch_data <- function(profile) {
  data <- data.frame(
    Num = structure(c(1.5, NA, -2), label = "A number"),
    Int = c(3L, NA, 4L), Lgl = c(TRUE, NA, FALSE),
    Chr = c("a", "b\u00e9", "NA"),
    Fct = factor(c("lo", NA, "hi"), c("lo", "hi")),
    Ord = factor(c("s", "m", "s"), c("s", "m"), ordered = TRUE),
    stringsAsFactors = FALSE)
  if (is.null(date_gap(profile, "Date"))) {
    data$Day <- as.Date(c("2024-02-29", NA, "1969-07-20"))
  }
  if (is.null(date_gap(profile, "POSIXct"))) {
    # Fractions of a second, kept at the resolution the engine keeps.
    data$Stamp <- as.POSIXct(c("2024-02-29 12:34:56", "1901-01-01 00:00:01", NA), tz = "UTC") +
      c(0.25, 0.123456, 0)
  }
  # The profile's other date and date-time types, shown in the output.
  for (column in names(shown_date_columns(profile))) {
    base <- sub("[0-9]+$", "", column)
    if (column != base) data[[column]] <- data[[base]]
  }
  data$MvOne <- c(1, 9, 2)
  # Two and three values, and a range with a value: the cases the engine
  # flags tell its codes of each kind apart.
  data$MvTwo <- c(7, 8, 2)
  data$MvThree <- c(4, 5, 6)
  data$MvRange <- c(1, 95, 2)
  data$MvRngOne <- c(5, 95, 2)
  data$MvText <- c("x", "zz", "y")
  longest <- longest_name(profile)
  if (!is.null(longest)) data[[longest]] <- c(0, 1, 0)
  widest <- widest_text(profile)
  if (!is.null(widest)) data$Wide <- c(widest, "w", "")
  data
}

# The profile fields a Date or POSIXct column needs that it does not give,
# or NULL.
date_gap <- function(profile, kind) {
  fields <- c("date_origin", "date_format", "datetime_format",
              if (kind == "Date") "date_types" else "datetime_types")
  missing <- fields[vapply(fields, function(f) length(profile[[f]]) == 0L, TRUE)]
  if (length(missing)) missing
}

# A variable name as long as the profile says names may be, when that is
# a size worth writing.
longest_name <- function(profile) {
  n <- profile$name_bytes[2L]
  if (length(n) && n >= 2L && n <= 1024L) paste0("L", strrep("n", n - 1L))
}

widest_text <- function(profile) {
  n <- profile$widest_string
  if (!is.na(n) && n <= 1e6) strrep("w", n)
}

# Writes the scratch dataset in a data step, with the dictionary entries
# the other checks read.  Where the engine refuses the whole, each column
# is tried alone, so that the rows say which it refused; the rest is
# written without them.
write_scratch <- function(run, data) {
  started <- attempt(run, "data step", vorn_start_data_step(), "starting a data step")
  if (is.null(started)) return(FALSE)
  run$step_open <- TRUE
  scratch <- run$scratch
  whole <- tryCatch(vorn_create_dataset_from(scratch, data), error = function(e) e)
  run$refused <- list()
  if (inherits(whole, "condition")) {
    # The name was free when the check began, so what a refused attempt
    # left of the scratch dataset is replaced.
    for (j in names(data)) {
      one <- tryCatch({
        vorn_create_dataset_from(scratch, data[j], replace = TRUE)
        vorn_close_dataset(scratch)
      }, error = function(e) e)
      if (inherits(one, "condition")) run$refused[[j]] <- conditionMessage(one)
    }
    kept <- setdiff(names(data), names(run$refused))
    rest <- if (length(kept)) attempt(run, "write", vorn_create_dataset_from(scratch, data[kept], replace = TRUE),
                                      "writing the columns the engine took one by one")
    if (is.null(rest)) {
      fail(run, "write", c("the engine refused the scratch dataset:", conditionMessage(whole)))
      end_check_step(run)
      return(FALSE)
    }
    fail(run, "write", if (length(run$refused)) {
      refused <- names(run$refused)
      fields <- unique(unlist(lapply(refused, scratch_column_fields, profile = run$profile)))
      sprintf("the engine refused %s%s; the rest was written", shown_names(refused),
              if (length(fields)) sprintf(", written by the profile's %s",
                                          paste(fields, collapse = ", ")) else "")
    } else {
      c("the engine refused the scratch dataset once, then took each column and the whole:",
        conditionMessage(whole))
    })
    run$data <- data[kept]
  } else {
    pass(run, "write", sprintf("%d columns of 3 cases", length(data)))
  }
  set_shown_formats(run)
  attempt(run, "value labels", if (!is.null(run$data$Chr)) {
    vorn_set_value_label(scratch, "Chr", "a", "letter a")
  }, "setting a text's value label")
  if (is.null(run$profile$missing_formats)) {
    skip(run, "missing values", paste(
      "the profile gives no missing_formats (the engine's codes of missing-value",
      "definitions), which setting missing values needs"))
  } else {
    attempt(run, "missing values", {
      vorn_set_missing_values(scratch, "MvOne", 9)
      vorn_set_missing_values(scratch, "MvTwo", c(7, 8))
      vorn_set_missing_values(scratch, "MvThree", c(4, 5, 6))
      vorn_set_missing_values(scratch, "MvRange", range = c(90, 99))
      vorn_set_missing_values(scratch, "MvRngOne", 5, range = c(90, 99))
      vorn_set_missing_values(scratch, "MvText", "zz")
    }, "setting missing values")
  }
  end_check_step(run)
  TRUE
}

end_check_step <- function(run) {
  if (!run$step_open) return(invisible())
  run$step_open <- FALSE
  if (!is.null(attempt(run, "data step", vorn_end_data_step(), "ending the data step"))) {
    pass(run, "data step", "started and ended")
  }
  invisible()
}

# The names as written, in the dataset by name and then as active.
check_names_in_dataset <- function(run) {
  written <- names(run$data)
  refused <- names(run$refused)
  got <- attempt(run, "names", vorn_dataset_variables(run$scratch)$name, "listing its variables")
  if (is.null(got)) return()
  long <- longest_name(run$profile)
  if (!is.null(long) && long %in% refused) {
    return(fail(run, "names", sprintf(
      "the engine refused a name of %d bytes, the longest the profile's name_bytes allows: %s",
      nchar(long, "bytes"), run$refused[[long]])))
  }
  if (!identical(got, written)) {
    return(fail(run, "names", sprintf("wrote %s, the dataset has %s", shown_names(written),
                                      shown_names(got))))
  }
  run$names_ok <- TRUE
}

check_names_active <- function(run) {
  if (!isTRUE(run$names_ok)) return()
  got <- attempt(run, "names", vorn_variable_names(), "the active dataset's names")
  if (is.null(got)) return()
  if (!identical(got, names(run$data))) {
    return(fail(run, "names", sprintf("wrote %s, the active dataset has %s",
                                      shown_names(names(run$data)), shown_names(got))))
  }
  long <- longest_name(run$profile)
  pass(run, "names", c(sprintf("%d names kept, in the dataset and as active", length(got)),
                       if (!is.null(long)) sprintf("(the longest %d bytes)", nchar(long, "bytes"))
                       else "(the profile gives no name_bytes, so no longest name was tried)"))
}

shown_names <- function(x) paste0("\"", vapply(x, function(n) {
  if (nchar(n) > 12L) paste0(substr(n, 1L, 10L), "...") else n
}, ""), "\"", collapse = ", ")

# The columns of the profile's other date and date-time types get them;
# a type the engine refuses fails the row of the dates shown.
set_shown_formats <- function(run) {
  columns <- shown_date_columns(run$profile)
  for (column in intersect(names(columns), names(run$data))) {
    f <- columns[[column]]
    if (f$written) next
    done <- tryCatch(vorn_set_variable_format(run$scratch, column, f$type, f$width),
                     error = function(e) e)
    if (inherits(done, "condition")) {
      run$refused[[column]] <- conditionMessage(done)
      fail(run, "date formats shown", sprintf(
        "the engine refused the type %s of the profile's %s for a numeric variable: %s",
        format_label(f$type, run$profile$format_types), f$field, conditionMessage(done)))
    }
  }
}

# The profile's fields that decide how a scratch column is written.
scratch_column_fields <- function(column, profile) {
  if (identical(column, longest_name(profile))) return("name_bytes")
  switch(sub("[0-9]+$", "", column),
         Wide = "widest_string", Day = "date_format", Stamp = "datetime_format",
         Int = , Lgl = , Fct = , Ord = c("number_format", "measurement_levels"),
         MvOne = , MvTwo = , MvThree = , MvRange = , MvRngOne = , MvText = "missing_formats",
         NULL)
}
