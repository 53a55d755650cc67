# What the check keeps as it found it: the active dataset, the user's
# datasets, and the listing of the active dataset's formats.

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
# refused, so that one failing call is not taken for "no active dataset";
# their codes are the engine's own and are not compared.
active_shape <- function() {
  shape <- tryCatch(list(names = vorn_variable_names(),
                         types = as.integer(variable_types(all_variables())),
                         cases = vorn_case_count()),
                    vorn_engine_error = function(e) e)
  if (!inherits(shape, "condition")) return(shape)
  count <- tryCatch(vorn_case_count(), vorn_engine_error = function(e) e)
  if (inherits(count, "condition")) return(shape)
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
# Everything the check holds given back, once: the procedure, the XPath
# snapshot, its data step, the active dataset made active again and the
# scratch dataset closed.  Nothing here raises.

check_cleanup <- function(run) {
  if (run$cleaned) return(invisible())
  run$cleaned <- TRUE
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
  changes <- dataset_changes(before, after, run$active$name)
  if (!length(changes)) {
    pass(run, "user's datasets kept", paste(
      "the same datasets, with the same variables", if (!is.null(run$active$name))
        "(and the active one with the same cases)"))
  } else {
    fail(run, "user's datasets kept", paste0(paste(changes, collapse = "; "), "."))
  }
}

# What changed of the user's datasets between two engine_state()s, in
# words: datasets gone or new, variables (names and types) changed, and the
# cases of the active dataset `active` (NULL: none, or not known).
dataset_changes <- function(before, after, active) {
  changes <- character()
  gone <- setdiff(before$datasets, after$datasets)
  new <- setdiff(after$datasets, before$datasets)
  if (length(gone)) changes <- c(changes, sprintf("gone: %s", shown_names(gone)))
  if (length(new)) changes <- c(changes, sprintf("new: %s", shown_names(new)))
  for (d in intersect(before$datasets, after$datasets)) {
    b <- before$shapes[[d]]
    a <- after$shapes[[d]]
    if (!identical(a$names, b$names)) {
      changes <- c(changes, sprintf("\"%s\" had the variables %s, now %s", d,
                                    shown_variables(b$names), shown_variables(a$names)))
    } else if (!identical(a$types, b$types)) {
      at <- which(a$types != b$types)
      changes <- c(changes, sprintf("\"%s\": the type of %s was %s, now %s", d,
                                    shown_names(a$names[at]), paste(b$types[at], collapse = ", "),
                                    paste(a$types[at], collapse = ", ")))
    }
  }
  if (!is.null(active) && !inherits(before$active, "condition") &&
      !inherits(after$active, "condition") && !identical(before$active$cases, after$active$cases)) {
    changes <- c(changes, sprintf("\"%s\" had %d cases, now %d", active, before$active$cases,
                                  after$active$cases))
  }
  if (!length(changes) && !identical(after$datasets, before$datasets)) {
    changes <- sprintf("the datasets were %s, now %s", shown_names(before$datasets),
                       shown_names(after$datasets))
  }
  changes
}

shown_variables <- function(x) if (length(x)) shown_names(x) else "none"

# `code`'s value, or the error it raised as its value: for the cleanups of
# the check and the discovery, which go on whatever one step raises.
quietly <- function(code) tryCatch(code, error = function(e) e)
