# New variable names, checked by the one rule the profile gives.

# The names of new variables, checked by the engine's naming rules as far
# as the profile gives them (its name lengths in bytes, the characters it
# refuses, whether case is ignored); names that are the same also when
# case is kept are refused whatever the engine.  One rule for every
# function that makes variables: `arg` is the user's argument, "data" for
# the column names of a data frame.
check_new_variable_names <- function(names, arg, profile = NULL) {
  columns <- identical(arg, "data")
  what <- if (columns) "column name" else "name"
  if (is.null(names) || anyNA(names) || !all(validEnc(names))) {
    stop_invalid(arg, if (columns) "needs a valid name for every column"
                      else "must hold valid names, not NA")
  }
  names <- enc2native(names)
  bytes <- nchar(names, type = "bytes")
  limits <- profile$name_bytes
  bad <- if (is.null(limits)) rep(FALSE, length(names)) else bytes < limits[1L] | bytes > limits[2L]
  if (!is.null(profile$name_forbidden)) {
    bad <- bad | grepl(profile$name_forbidden, names, useBytes = TRUE)
  }
  if (any(bad)) {
    stop_invalid(arg, sprintf(
      "%s the %s %s, which is not a variable name for this engine (%s)",
      if (columns) "has" else "holds", what, quoted(names[bad][1L]),
      name_rule_broken(names[bad][1L], profile)))
  }
  folded <- name_key(names, profile)
  twice <- duplicated(folded)
  if (any(twice)) {
    same <- names[folded == folded[twice][1L]]
    stop_invalid(arg, sprintf(
      "%s the %ss %s, which the engine takes for one name%s",
      if (columns) "has" else "holds", what,
      paste(quoted(same), collapse = " and "),
      if (isTRUE(profile$names_ignore_case)) " (case is ignored)" else ""))
  }
  names
}

# Names as the engine compares them: ASCII case folded where the profile
# says the engine ignores it, else as they are.
name_key <- function(names, profile) {
  if (isTRUE(profile$names_ignore_case)) {
    chartr("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", names)
  } else {
    names
  }
}

# What of the profile's naming rule `name` breaks, in the profile's own
# terms: its range of bytes, and what of the name its pattern of refused
# characters matches.  The profile gives the pattern, not what it means,
# so the words name the characters matched rather than a kind of them.
name_rule_broken <- function(name, profile) {
  limits <- profile$name_bytes
  bytes <- nchar(name, type = "bytes")
  size <- if (!is.null(limits)) {
    sprintf("its names have %d to %d bytes%s", limits[1L], limits[2L],
            if (bytes < limits[1L] || bytes > limits[2L]) sprintf(", this one %d", bytes) else "")
  }
  pattern <- profile$name_forbidden
  found <- if (!is.null(pattern)) regmatches(name, regexpr(pattern, name, useBytes = TRUE))
  held <- if (length(found) == 1L) {
    if (nzchar(found)) sprintf("it holds %s, which its names may not hold",
                               quoted(found))
    else "it has a form its names may not have"
  }
  paste(c(size, held), collapse = "; ")
}
