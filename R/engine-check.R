# The engine self-check: what the loaded engine does with a profile's
# conventions, tried on a scratch dataset of the check's own.
#
# The user's data are never touched: the scratch dataset has a name no
# dataset has (compared without case, whatever the engine's rule), only it
# is written to and closed, and the active dataset is made active again.
# The contract has no call that names the active dataset, so the check
# recognises it among the engine's datasets by its variables (names and
# types); when it cannot tell which one it is, it leaves the active dataset
# alone and skips what needs the scratch dataset active.  A check that
# fails is a row, never a condition; only the arguments raise one.

vorn_check_engine <- function(profile = vorn_get_engine_profile(), output = FALSE) {
  check_flag(output, "output")
  check_profile(profile, "profile")
  run <- new_check_run(profile)
  old <- vorn_set_engine_profile(profile)
  on.exit(vorn_set_engine_profile(old))
  # Also on an interrupt: whatever the check holds in the engine goes.
  on.exit(check_cleanup(run), add = TRUE, after = FALSE)
  check_steps(run, output)
  check_cleanup(run)
  check_verify(run)
  check_result(run)
}

# The rows, in the order they are shown.  Those a run never reached are
# skipped with the reason of the step that stopped it.
engine_checks <- c(
  "engine", "datasets", "active dataset", "data step", "write", "names",
  "double column", "integer column", "logical column", "character column",
  "factor column", "ordered column", "Date column", "POSIXct column",
  "widest string", "dictionary", "value labels", "missing values", "cursor read",
  "codes", "pivot table", "scratch dataset closed", "active dataset kept",
  "user's datasets kept")

new_check_run <- function(profile) {
  run <- new.env(parent = emptyenv())
  run$profile <- profile
  run$rows <- list()
  run$formats <- structure(empty_formats(), note = "not asked: the engine did not answer")
  run$active_text <- "not asked"
  run$scratch <- NULL        # the scratch dataset's name, once chosen
  run$step_open <- FALSE     # a data step of the check's own is open
  run$scratch_active <- FALSE
  run$procedure_open <- FALSE
  run$handle <- NULL         # an XPath snapshot of the check's own
  run$cleaned <- FALSE
  run
}

record <- function(run, check, result, detail) {
  if (is.null(run$rows[[check]])) {
    run$rows[[check]] <- list(result = result, detail = paste(detail, collapse = " "))
  }
  invisible(result == "pass")
}
pass <- function(run, check, detail) record(run, check, "pass", detail)
fail <- function(run, check, detail) record(run, check, "fail", detail)
skip <- function(run, check, detail) record(run, check, "skip", detail)

# `code` evaluated; a condition becomes a "fail" row of `check` (when
# given) and NULL.  Interrupts pass through, to the cleanup.
attempt <- function(run, check, code, what = NULL) {
  tryCatch(code, error = function(e) {
    if (!is.null(check)) {
      fail(run, check, c(if (!is.null(what)) paste0(what, ":"), conditionMessage(e)))
    }
    NULL
  })
}

# The last rows are made after the cleanup, whatever stopped the checks.
verify_checks <- c("scratch dataset closed", "active dataset kept", "user's datasets kept")

skip_rest <- function(run, reason, also_verify = FALSE) {
  rest <- setdiff(engine_checks, c(names(run$rows), if (!also_verify) verify_checks))
  for (check in rest) skip(run, check, reason)
}

check_steps <- function(run, output) {
  profile <- run$profile
  unicode <- attempt(run, "engine", vorn_unicode())
  if (is.null(unicode)) return(skip_rest(run, "needs the engine, which did not answer"))
  pass(run, "engine", sprintf("loaded, %s; profile \"%s\"",
                              if (unicode) "in Unicode mode" else "in its code page",
                              profile$name))
  list_active_formats(run)
  before <- attempt(run, "datasets", engine_state(), "listing the datasets")
  if (is.null(before)) return(skip_rest(run, "needs the list of the engine's datasets"))
  run$before <- before
  run$scratch <- free_dataset_name(before$datasets)
  pass(run, "datasets", sprintf("%d dataset%s%s; the scratch dataset is \"%s\"",
                                length(before$datasets),
                                if (length(before$datasets) == 1L) "" else "s",
                                if (length(before$datasets)) paste0(": ", paste0(
                                  "\"", before$datasets, "\"", collapse = ", ")) else "",
                                run$scratch))
  identify_active(run)

  data <- scratch_data(profile)
  run$data <- data
  if (!write_scratch(run, data)) return(skip_rest(run, "needs the scratch dataset"))
  check_names_in_dataset(run)
  if (!identical(run$active$known, TRUE)) {
    return(skip_rest(run, paste(
      "needs the scratch dataset active, and the check cannot tell which dataset is",
      "active now, so it would not be able to make it active again")))
  }
  if (is.null(attempt(run, "names", {
    vorn_set_active(run$scratch)
    run$scratch_active <- TRUE
  }, "making the scratch dataset active"))) {
    return(skip_rest(run, "needs the scratch dataset active, which the engine refused"))
  }
  check_names_active(run)
  check_columns(run)
  check_dictionary(run)
  check_value_labels(run)
  check_missing_values(run)
  check_cursor(run)
  check_codes(run)
  check_pivot_table(run, output)
}

# ---------------------------------------------------------------------------
# What the engine holds of the user's: the datasets with their variables,
# and the active dataset's variables and case count.

engine_state <- function() {
  datasets <- vorn_datasets()
  list(datasets = datasets,
       shapes = structure(lapply(datasets, dataset_shape), names = datasets),
       active = active_shape())
}

dataset_shape <- function(dataset) {
  v <- vorn_dataset_variables(dataset)
  list(names = v$name, types = v$type)
}

# The active dataset's variables and cases, or, when there is none, the
# condition by which the engine says so.  Two queries must both be
# refused, so that one failing call is not taken for "no active dataset".
active_shape <- function() {
  shape <- tryCatch(list(names = vorn_variable_names(),
                         types = as.integer(variable_types(all_variables())),
                         cases = vorn_case_count()),
                    vorn_engine_error = function(e) e)
  if (!inherits(shape, "condition")) return(shape)
  count <- tryCatch(vorn_case_count(), vorn_engine_error = function(e) e)
  if (inherits(count, "condition") && identical(count$code, shape$code)) return(shape)
  stop(shape)
}

# Which of the datasets is active: the one whose variables are the active
# dataset's.  `known` is TRUE when that is one dataset or none is active.
identify_active <- function(run) {
  active <- run$before$active
  if (inherits(active, "condition")) {
    run$active <- list(known = TRUE, name = NULL)
    run$active_text <- sprintf("none (the engine answered: %s)", conditionMessage(active))
    return(pass(run, "active dataset", run$active_text))
  }
  same <- Filter(function(d) {
    identical(run$before$shapes[[d]], active[c("names", "types")])
  }, run$before$datasets)
  if (length(same) == 1L) {
    run$active <- list(known = TRUE, name = same)
    run$active_text <- sprintf("\"%s\"", same)
    return(pass(run, "active dataset", sprintf(
      "\"%s\", %d variables and %d cases", same, length(active$names), active$cases)))
  }
  run$active <- list(known = FALSE)
  run$active_text <- if (length(same) == 0L) "one that is not among the engine's datasets"
    else sprintf("one of %s", paste0("\"", same, "\"", collapse = ", "))
  skip(run, "active dataset", sprintf(paste(
    "the active dataset is %s (no call of the engine names it), so the check leaves",
    "it active and reads nothing of its own"), run$active_text))
}

# "vorncheck", or with a number, unlike every dataset's name in any case.
free_dataset_name <- function(datasets) {
  taken <- tolower(datasets)
  for (i in c("", seq_len(length(datasets) + 1L))) {
    name <- paste0("vorncheck", i)
    if (!name %in% taken) return(name)
  }
}

# The active dataset's variables with the engine's format type and text,
# and what the profile reads each as.
list_active_formats <- function(run) {
  listing <- tryCatch({
    index <- all_variables()
    numeric <- variable_types(index) == 0L
    type <- as.integer(variable_format_types(index))
    profile <- run$profile
    dates <- !is.null(profile$date_origin)
    data.frame(variable = vorn_variable_names(), format_type = type,
               format = native_call(ext_GetVarFormats, index),
               read_as = ifelse(!numeric, "text",
                         ifelse(dates & type %in% profile$date_types, "Date",
                         ifelse(dates & type %in% profile$datetime_types, "POSIXct",
                                "number"))),
               stringsAsFactors = FALSE)
  }, error = function(e) e)
  if (inherits(listing, "condition")) {
    run$formats <- structure(empty_formats(), note = sprintf(
      "no variables listed: no dataset is active, or the engine refused to say (%s)",
      conditionMessage(listing)))
  } else {
    run$formats <- listing
  }
}

empty_formats <- function() {
  data.frame(variable = character(), format_type = integer(), format = character(),
             read_as = character(), stringsAsFactors = FALSE)
}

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
    data$Stamp <- as.POSIXct(c("2024-02-29 12:34:56", "1901-01-01 00:00:01", NA), tz = "UTC")
  }
  data$MvOne <- c(1, 9, 2)
  data$MvRange <- c(1, 95, 2)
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
      sprintf("the engine refused %s; the rest was written", shown_names(names(run$refused)))
    } else {
      c("the engine refused the scratch dataset once, then took each column and the whole:",
        conditionMessage(whole))
    })
    run$data <- data[kept]
  } else {
    pass(run, "write", sprintf("%d columns of 3 cases", length(data)))
  }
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
      vorn_set_missing_values(scratch, "MvRange", range = c(90, 99))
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

# ---------------------------------------------------------------------------
# The columns read back.

check_columns <- function(run) {
  profile <- run$profile
  data <- run$data
  back <- attempt(run, NULL, vorn_read_cases(), "reading the scratch dataset")
  reason <- if (is.null(back)) tryCatch(vorn_read_cases(), error = conditionMessage)
  for (kind in names(scratch_columns)) {
    check <- paste(kind, "column")
    column <- scratch_columns[[kind]]
    if (kind %in% c("Date", "POSIXct") && !is.null(gap <- date_gap(profile, kind))) {
      skip(run, check, sprintf("the profile gives no %s, which a %s column needs",
                               paste(gap, collapse = ", "), kind))
      next
    }
    if (column %in% names(run$refused)) {
      fail(run, check, c("the engine refused the column:", run$refused[[column]]))
      next
    }
    if (is.null(back)) {
      fail(run, check, c("reading the scratch dataset failed:", reason))
      next
    }
    compare_column(run, check, kind, data[[column]], back[[column]])
  }
  check_widest(run, back)
}

compare_column <- function(run, check, kind, written, got) {
  attr(written, "label") <- NULL
  attr(got, "label") <- NULL
  expected <- if (kind == "integer") as.double(written) else written
  codes <- kind %in% c("logical", "factor", "ordered") &&
    is.null(run$profile$measurement_levels)
  if (identical(got, expected)) {
    return(pass(run, check, c("read back identical", if (kind == "integer") "(as double)")))
  }
  if (codes && identical(got, as.double(unclass(written)))) {
    return(pass(run, check, sprintf(paste(
      "read back as its codes, as with a profile without measurement_levels",
      "(which would give the variable the level that makes it %s)"),
      c(logical = "a logical", factor = "a factor", ordered = "an ordered factor")[[kind]])))
  }
  fail(run, check, sprintf("wrote %s; came back %s", shown_column(expected), shown_column(got)))
}

# A column in a few words: its class and its values.
shown_column <- function(x) {
  if (is.null(x)) return("no column")
  what <- if (is.factor(x)) sprintf("%s (levels %s)", class(x)[1L],
                                     paste(levels(x), collapse = ", "))
          else if (is.object(x)) class(x)[1L] else typeof(x)
  values <- if (inherits(x, "POSIXct")) format(x, "%Y-%m-%d %H:%M:%S", usetz = TRUE)
            else if (is.double(x) && !is.object(x)) format(x, digits = 15)
            else as.character(x)
  values[is.na(x)] <- "NA"
  sprintf("%s %s", what, paste(trimws(values), collapse = ", "))
}

check_widest <- function(run, back) {
  widest <- widest_text(run$profile)
  if (is.null(widest)) {
    return(skip(run, "widest string", if (is.na(run$profile$widest_string))
      "the profile gives no widest_string" else "the profile's widest_string is over 1e6 bytes"))
  }
  bytes <- nchar(widest, "bytes")
  if ("Wide" %in% names(run$refused)) {
    return(fail(run, "widest string", sprintf(
      "the engine refused a text of %d bytes, the profile's widest_string: %s", bytes,
      run$refused$Wide)))
  }
  if (is.null(back)) return(fail(run, "widest string", "reading the scratch dataset failed"))
  if (!identical(back$Wide, c(widest, "w", ""))) {
    return(fail(run, "widest string", sprintf(
      "wrote a text of %d bytes, came back one of %s", bytes,
      paste(nchar(back$Wide[1L], "bytes"), collapse = ", "))))
  }
  pass(run, "widest string", sprintf("a text of %d bytes kept", bytes))
}

# ---------------------------------------------------------------------------
# The dictionary as the engine answers it.

check_dictionary <- function(run) {
  d <- attempt(run, "dictionary", vorn_dictionary(), "reading the dictionary")
  if (is.null(d)) return()
  profile <- run$profile
  data <- run$data
  problems <- character()
  expect <- function(what, got, wanted) {
    if (!identical(got, wanted)) {
      problems <<- c(problems, sprintf("%s is %s, not %s", what, deparse1(got), deparse1(wanted)))
    }
  }
  at <- function(name) match(name, d$name)
  texts <- vapply(data, is.character, TRUE)
  wanted <- ifelse(texts, vapply(data, function(x) if (is.character(x))
    max(1L, nchar(x, "bytes")) else 0L, 0L), 0L)
  expect("the widths", as.integer(d$width), unname(wanted))
  if ("Num" %in% d$name) expect("the variable label of \"Num\"", d$label[at("Num")], "A number")
  types <- as.integer(variable_format_types(as.list(seq_len(nrow(d)) - 1L)))
  formats <- c(Int = profile$number_format, Lgl = profile$number_format,
               Fct = profile$number_format, Ord = profile$number_format,
               Day = profile$date_format[1L], Stamp = profile$datetime_format[1L])
  for (name in intersect(names(formats), d$name)) {
    expect(sprintf("the format type of \"%s\"", name), types[at(name)], formats[[name]])
  }
  if (!is.null(profile$measurement_levels)) {
    levels <- c(Lgl = "nominal", Fct = "nominal", Ord = "ordinal")
    for (name in intersect(names(levels), d$name)) {
      expect(sprintf("the level of \"%s\"", name), d$measure[at(name)], levels[[name]])
    }
  }
  if (length(problems)) return(fail(run, "dictionary", paste(problems, collapse = "; ")))
  pass(run, "dictionary", sprintf(paste(
    "names, widths and the variable label as written; %d format types as the profile",
    "writes them%s"), sum(names(formats) %in% d$name), if (is.null(profile$measurement_levels))
      " (no measurement levels: the profile gives none)" else ", and the levels"))
}

check_value_labels <- function(run) {
  data <- run$data
  labels <- list(Lgl = data.frame(value = c(0, 1), label = c("FALSE", "TRUE")),
                 Fct = data.frame(value = c(1, 2), label = c("lo", "hi")),
                 Ord = data.frame(value = c(1, 2), label = c("s", "m")),
                 Chr = data.frame(value = "a", label = "letter a"))
  labels <- labels[intersect(names(labels), names(data))]
  for (name in names(labels)) {
    got <- attempt(run, "value labels", vorn_value_labels(name),
                   sprintf("reading the value labels of \"%s\"", name))
    if (is.null(got)) return()
    got <- got[order(got$value), , drop = FALSE]
    rownames(got) <- NULL
    if (!identical(got, labels[[name]])) {
      return(fail(run, "value labels", sprintf("of \"%s\": wrote %s, came back %s", name,
                                               shown_labels(labels[[name]]), shown_labels(got))))
    }
  }
  pass(run, "value labels", sprintf("of %d variables, numbers and a text", length(labels)))
}

shown_labels <- function(x) {
  if (nrow(x) == 0L) return("none")
  paste(x$value, paste0("\"", x$label, "\""), collapse = ", ")
}

check_missing_values <- function(run) {
  if (!is.null(run$rows[["missing values"]])) return()
  problems <- character()
  same <- function(what, got, wanted) {
    if (!identical(got, wanted)) {
      problems <<- c(problems, sprintf("%s: %s, not %s", what, deparse1(got), deparse1(wanted)))
    }
  }
  read <- attempt(run, "missing values", {
    one <- vorn_missing_values("MvOne")
    range <- vorn_missing_values("MvRange")
    text <- vorn_missing_values("MvText")
    list(one = one, range = range, text = text,
         na = vorn_read_cases(c("MvOne", "MvRange")),
         kept = vorn_read_cases(c("MvOne", "MvRange"), keep_user_missing = TRUE))
  }, "reading the missing values back")
  if (is.null(read)) return()
  same("the value of \"MvOne\"", read$one$values, 9)
  same("the range of \"MvRange\"", read$range$range, c(90, 99))
  same("the text of \"MvText\"", read$text$values, "zz")
  same("\"MvOne\" read", read$na$MvOne, c(1, NA, 2))
  same("\"MvRange\" read", read$na$MvRange, c(1, NA, 2))
  same("\"MvOne\" read keeping user-missing values", read$kept$MvOne, c(1, 9, 2))
  if (length(problems)) return(fail(run, "missing values", paste(problems, collapse = "; ")))
  pass(run, "missing values", paste(
    "a value, a range and a text defined and read back, with the format codes of the",
    "profile; missing cases read as NA, or kept when asked"))
}

# The cursor, case by case: the numbers and texts as written, and no case
# after the last.
check_cursor <- function(run) {
  data <- run$data
  if (!all(c("Num", "Chr") %in% names(data))) {
    return(skip(run, "cursor read", "needs the columns \"Num\" and \"Chr\""))
  }
  numbers <- data$Num
  attr(numbers, "label") <- NULL
  texts <- enc2utf8(data$Chr)
  width <- max(nchar(texts, "bytes"))
  at <- match(c("Num", "Chr"), names(data)) - 1L
  read <- attempt(run, "cursor read", cursor_cases(at, length(numbers), width),
                  "reading case by case")
  if (is.null(read)) return()
  Encoding(read$texts) <- "UTF-8"
  if (!identical(read$numbers, numbers) || !identical(enc2utf8(read$texts), texts)) {
    return(fail(run, "cursor read", sprintf("wrote %s and %s; read %s and %s",
                                            shown_column(numbers), shown_column(texts),
                                            shown_column(read$numbers), shown_column(read$texts))))
  }
  if (read$beyond) return(fail(run, "cursor read", "the cursor found a case after the last one"))
  pass(run, "cursor read", sprintf("%d cases, a number and a text each, then the end of the data",
                                   length(numbers)))
}

# `n` cases through a cursor of the check's own, removed on every path:
# variable at[1] as numbers (NA where the engine flags a missing value),
# at[2] as texts of `width` bytes, and whether a case follows the last.
cursor_cases <- function(at, n, width) {
  native_c(ext_MakeCaseCursor, "r")
  on.exit(native_code(ext_RemoveCaseCursor))
  numbers <- numeric(n)
  texts <- character(n)
  for (i in seq_len(n)) {
    native_c(ext_NextCase)
    r <- native_c(ext_GetNumericValue, at[1L], value = 0, flag = 0L)
    numbers[i] <- if (r$flag != 0L) NA else r$value
    texts[i] <- native_c(ext_GetStringValue, at[2L], value = strrep(" ", width), width,
                         flag = 0L)$value
  }
  list(numbers = numbers, texts = texts, beyond = native_code(ext_NextCase) == 0L)
}

# What the engine answers for a dataset that does not exist, and what the
# profile says that code means.
check_codes <- function(run) {
  name <- free_dataset_name(c(run$before$datasets, run$scratch))
  e <- tryCatch({
    vorn_set_active(name)
    NULL
  }, vorn_error = function(e) e, error = function(e) e)
  if (is.null(e)) return(fail(run, "codes", sprintf(
    "the engine made the dataset \"%s\", which does not exist, active", name)))
  if (is.null(e$code)) return(fail(run, "codes", conditionMessage(e)))
  asked <- sprintf("asked to make a dataset that does not exist active, the engine answered code %d",
                   e$code)
  if (is.null(run$profile$codes)) {
    return(skip(run, "codes", sprintf(
      "%s; the profile gives no codes, whose meanings would be shown", asked)))
  }
  pass(run, "codes", sprintf("%s, which the profile %s", asked,
                             if (is.na(e$meaning)) "gives no meaning"
                             else sprintf("calls \"%s\"", e$meaning)))
}

check_pivot_table <- function(run, output) {
  if (!output) {
    return(skip(run, "pivot table", paste(
      "made only with output = TRUE, since the table stays in the engine's output")))
  }
  if (is.null(run$profile$dimension_places)) {
    return(skip(run, "pivot table", paste(
      "the profile gives no dimension_places, which a pivot table needs")))
  }
  title <- sprintf("Engine check %s", run$scratch)
  found <- attempt(run, "pivot table", {
    vorn_start_procedure("Engine check")
    run$procedure_open <- TRUE
    cells <- matrix(c(1, 2, 3, 4), 2, dimnames = list(c("r1", "r2"), c("c1", "c2")))
    vorn_pivot_table(cells, title)
    run$procedure_open <- FALSE
    vorn_end_procedure()
    handles <- vorn_xpath_handles()
    handle <- free_dataset_name(handles)
    vorn_xpath_snapshot(handle)
    run$handle <- handle
    vorn_xpath(handle, sprintf("boolean(//*[text() = '%s'])", title))
  }, "building the table")
  if (is.null(found)) return()
  if (!identical(found, "true")) {
    return(fail(run, "pivot table", sprintf("the output holds no text \"%s\"", title)))
  }
  pass(run, "pivot table", sprintf(
    "\"%s\" built in the output and found there by XPath", title))
}

# ---------------------------------------------------------------------------
# Everything the check holds given back, once: the procedure, the XPath
# snapshot, its data step, the active dataset made active again and the
# scratch dataset closed.  Nothing here raises.

check_cleanup <- function(run) {
  if (run$cleaned) return(invisible())
  run$cleaned <- TRUE
  quietly <- function(code) tryCatch(code, error = function(e) e)
  if (run$procedure_open) quietly(vorn_end_procedure())
  if (!is.null(run$handle)) quietly(vorn_xpath_remove(run$handle))
  end_check_step(run)
  if (run$scratch_active && !is.null(run$active$name)) {
    run$restored <- quietly(vorn_set_active(run$active$name))
  }
  if (is.null(run$scratch)) return(invisible())
  datasets <- quietly(vorn_datasets())
  if (inherits(datasets, "condition") || run$scratch %in% datasets) {
    run$closed <- quietly(vorn_data_step(vorn_close_dataset(run$scratch)))
  }
  invisible()
}

# The user's datasets and the active dataset as they were.
check_verify <- function(run) {
  if (is.null(run$before)) {
    return(skip_rest(run, "needs the list of the engine's datasets", also_verify = TRUE))
  }
  after <- tryCatch(engine_state(), error = function(e) e)
  if (inherits(after, "condition")) {
    msg <- c("the engine did not list its datasets afterwards:", conditionMessage(after))
    for (check in verify_checks) fail(run, check, msg)
    return()
  }
  if (run$scratch %in% after$datasets) {
    fail(run, "scratch dataset closed", c(sprintf("\"%s\" is still open", run$scratch),
      if (inherits(run$closed, "condition")) conditionMessage(run$closed)))
  } else {
    pass(run, "scratch dataset closed", sprintf("\"%s\" is gone", run$scratch))
  }
  before <- run$before
  if (inherits(before$active, "condition")) {
    if (inherits(after$active, "condition")) pass(run, "active dataset kept", "none, as before")
    else fail(run, "active dataset kept", "a dataset is active, where none was before")
  } else if (identical(after$active, before$active)) {
    pass(run, "active dataset kept", sprintf("%s, with its variables and cases",
                                             run$active_text))
  } else {
    fail(run, "active dataset kept", c(sprintf(
      "the active dataset is not %s as before", run$active_text),
      if (inherits(run$restored, "condition")) conditionMessage(run$restored)))
  }
  if (identical(after$datasets, before$datasets) && identical(after$shapes, before$shapes)) {
    pass(run, "user's datasets kept", "the same datasets, with the same variables")
  } else {
    fail(run, "user's datasets kept", sprintf("before: %s; after: %s",
                                              shown_names(before$datasets),
                                              shown_names(after$datasets)))
  }
}

check_result <- function(run) {
  rows <- run$rows[intersect(engine_checks, names(run$rows))]
  structure(data.frame(check = names(rows),
                       result = vapply(rows, `[[`, "", "result"),
                       detail = vapply(rows, `[[`, "", "detail"),
                       stringsAsFactors = FALSE, row.names = NULL),
            class = c("vorn_engine_check", "data.frame"),
            profile = run$profile$name, active = run$active_text, formats = run$formats)
}

print.vorn_engine_check <- function(x, ...) {
  counts <- table(factor(x$result, c("pass", "fail", "skip")))
  cat(sprintf("<engine check> profile \"%s\": %d pass, %d fail, %d skip\n",
              attr(x, "profile"), counts[["pass"]], counts[["fail"]], counts[["skip"]]))
  width <- max(nchar(x$check))
  for (i in seq_len(nrow(x))) {
    lead <- sprintf("  %-4s  %-*s  ", x$result[i], width, x$check[i])
    lines <- strwrap(x$detail[i], width = max(30L, getOption("width") - nchar(lead)))
    cat(lead, paste(lines, collapse = paste0("\n", strrep(" ", nchar(lead)))), "\n", sep = "")
  }
  formats <- attr(x, "formats")
  if (!is.null(attr(formats, "note"))) {
    cat("\n", paste(strwrap(attr(formats, "note")), collapse = "\n"), "\n", sep = "")
  } else {
    cat(sprintf(paste("\nThe variables of the active dataset (%s): the engine's format type",
                      "and text, and what the profile reads them as%s\n"), attr(x, "active"),
                if (nrow(formats) == 0L) ": it has none" else ""))
    if (nrow(formats)) print(structure(formats, note = NULL), row.names = FALSE, right = FALSE)
  }
  invisible(x)
}
