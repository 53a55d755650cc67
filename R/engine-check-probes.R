# The probes of the engine's own rules, in a last data step on the scratch
# dataset: whether names differ by case alone, whether the engine takes a
# name and a string a byte past the profile's limits, and the engine's
# code for "no missing values".  The probes are written under the profile
# without those rules, so that the engine alone judges them.

check_probes <- function(run) {
  profile <- run$profile
  started <- attempt(run, NULL, vorn_start_data_step(), "starting a data step")
  if (is.null(started)) {
    reason <- "needs a data step of the check's own, which the engine did not start"
    for (check in c("case rule", "no missing values")) skip(run, check, reason)
    return()
  }
  run$step_open <- TRUE
  probe <- function(code) tryCatch({
    code
    TRUE
  }, error = conditionMessage)
  relaxed <- profile
  relaxed["names_ignore_case"] <- list(NA)
  relaxed["name_bytes"] <- list(NULL)
  relaxed["widest_string"] <- list(NA)
  old <- vorn_set_engine_profile(relaxed)
  results <- tryCatch(list(
    case = probe(vorn_insert_variable(run$scratch, case_twin("Num"), 0L)),
    longer = if (!is.null(long <- longest_name(profile))) {
      probe(vorn_insert_variable(run$scratch, paste0(long, "n"), 0L))
    },
    wider = if (!is.null(widest_text(profile)) && profile$widest_string < 1e6) {
      probe(vorn_insert_variable(run$scratch, "Wider", profile$widest_string + 1L))
    },
    cleared = if (!is.null(profile$missing_formats) && "MvOne" %in% names(run$data)) {
      probe(vorn_set_missing_values(run$scratch, "MvOne", NULL))
    }), finally = vorn_set_engine_profile(old))
  run$step_open <- FALSE
  if (is.null(attempt(run, "case rule", vorn_end_data_step(), "ending the probes' data step"))) {
    return(skip(run, "no missing values", "needs the probes' data step, which did not end"))
  }
  judge_case_rule(run, results$case)
  judge_limits(run, results)
  check_no_missing(run, results$cleared)
}

# "Num" as "nUM": the same name in another case.
case_twin <- function(name) {
  chars <- strsplit(name, "")[[1L]]
  upper <- chars == toupper(chars)
  paste(ifelse(upper, tolower(chars), toupper(chars)), collapse = "")
}

judge_case_rule <- function(run, taken) {
  said <- run$profile$names_ignore_case
  twin <- case_twin("Num")
  keeps <- isTRUE(taken)
  engine <- if (keeps) {
    sprintf("the engine took \"%s\" beside \"Num\" as a variable of its own: it keeps case", twin)
  } else {
    sprintf("the engine refused \"%s\" beside \"Num\" (%s): it ignores case", twin, taken)
  }
  if (is.na(said)) {
    return(skip(run, "case rule", sprintf("%s; the profile's names_ignore_case does not say", engine)))
  }
  if (said == keeps) {
    return(fail(run, "case rule", sprintf(
      "%s, but the profile's names_ignore_case is %s", engine, if (said) "TRUE" else "FALSE")))
  }
  pass(run, "case rule", sprintf("%s, as the profile's names_ignore_case says", engine))
}

# A limit narrower than the engine's passes, with a note: names and texts
# the engine would take are refused, but none is kept wrong.
judge_limits <- function(run, results) {
  if (isTRUE(results$longer)) {
    note_row(run, "names", sprintf(paste(
      "Note: the engine took a name of %d bytes too, so the profile's name_bytes (%d) is",
      "narrower than the engine's limit: longer names are refused that it would take."),
      run$profile$name_bytes[2L] + 1L, run$profile$name_bytes[2L]))
  }
  if (isTRUE(results$wider)) {
    note_row(run, "widest string", sprintf(paste(
      "Note: the engine took a string variable of %d bytes too, so the profile's",
      "widest_string (%d) is narrower than the engine's: wider strings are refused",
      "that it would take."), run$profile$widest_string + 1L, run$profile$widest_string))
  }
}

# The engine's code for "no missing values": what it answers for a variable
# never given any, and for one whose missing values were removed with the
# profile's code.
check_no_missing <- function(run, cleared) {
  formats <- run$profile$missing_formats
  if (is.null(formats)) {
    return(skip(run, "no missing values", "the profile gives no missing_formats"))
  }
  none <- formats[["none"]]
  read <- attempt(run, "no missing values", list(
    never = vorn_missing_values("Num"),
    cleared = if (isTRUE(cleared)) vorn_missing_values("MvOne")),
    "reading missing values")
  if (is.null(read)) return()
  problems <- character()
  if (!identical(read$never$format, none)) {
    problems <- sprintf("the engine answers the format code %d for \"Num\", which has none",
                        read$never$format)
  }
  if (!isTRUE(cleared) && !is.null(cleared)) {
    problems <- c(problems, sprintf("the engine refused the code %d for \"MvOne\": %s", none,
                                    cleared))
  } else if (!is.null(read$cleared) &&
             (!identical(read$cleared$format, none) || length(read$cleared$values))) {
    problems <- c(problems, sprintf(
      "\"MvOne\", its missing values removed with the code %d, has the code %d and %d values",
      none, read$cleared$format, length(read$cleared$values)))
  }
  if (length(problems)) {
    return(fail(run, "no missing values", sprintf(
      "%s: the profile's missing_formats give \"none\" as %d, which is not the engine's code",
      paste(problems, collapse = "; "), none)))
  }
  pass(run, "no missing values", sprintf(paste(
    "the engine answers the profile's code %d for a variable without missing values, and",
    "removes them with it"), none))
}
