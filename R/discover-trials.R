# The trials of vorn_discover_engine(): in one data step, on two scratch
# datasets (formats, missing values and levels on the one, names and string
# widths on the other, which has no cases); then, with the first scratch
# dataset active, what the engine gives back and shows.

# What is tried, and in what range.
discovery_types <- 0:255
discovery_numeric_widths <- list(c(20L, 0L), c(11L, 0L), c(8L, 2L), c(40L, 0L), c(8L, 0L))
discovery_string_widths <- list(c(8L, 0L), c(16L, 0L))
discovery_missing_codes <- -32:32
discovery_places <- -2:9
discovery_longest_name <- 65536L
discovery_widest_string <- 1048576L
discovery_level_words <- list(
  unknown = c("unknown", "UNKNOWN", "Unknown"),
  nominal = c("nominal", "NOMINAL", "Nominal"),
  ordinal = c("ordinal", "ORDINAL", "Ordinal"),
  scale = c("scale", "SCALE", "Scale", "continuous", "interval", "ratio"))
# The values shown in each numeric format, in its units.
discovery_values <- c(0, 1, 60, 3600, 86400, 1e3, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                      -1, -86400, -1e9)
# The missing values set with each code, and the cases it is tried on.
discovery_missing_values <- c(1, 5, 9)
discovery_missing_cases <- c(1, 3, 5, 7, 9)

discovery_trials <- function(d) {
  # A data step the package opened for the caller is still open.
  essential(d, if (isTRUE(dataset_state$data_step)) {
    paste("start a data step of its own while one is open (it runs its own data steps:",
          "call vorn_discover_engine() outside vorn_data_step())")
  } else {
    "start a data step"
  }, vorn_start_data_step())
  d$step_open <- TRUE
  essential(d, "make its scratch datasets", {
    for (s in c(d$scratch, d$names_scratch)) {
      native_c(ext_CreateDataset, s, 0L, 0L)
      d$datasets <- c(d$datasets, s)
    }
    d$count <- 0L
    add_variable(d, d$scratch, "vnum", 0L, must = TRUE)
    add_variable(d, d$scratch, "vstr", 8L, must = TRUE)
  })
  try_formats(d)
  try_missing_codes(d)
  try_levels(d)
  try_names(d)
  try_widest(d)
  essential(d, "write the cases of its scratch dataset", write_missing_cases(d))
  essential(d, "end its data step", vorn_end_data_step())
  d$step_open <- FALSE
  essential(d, "make its scratch dataset active", {
    d$active_set <- TRUE
    vorn_set_active(d$scratch)
  })
  read_formats(d)
  read_missing_codes(d)
  read_levels(d)
  try_output(d)
  read_dates(d)
  try_unknown_dataset(d)
}

# A variable added at the end of a scratch dataset: the engine's code.
# The first scratch dataset's variables are counted (its indices).
add_variable <- function(d, dataset, name, type, must = FALSE) {
  at <- if (dataset == d$scratch) d$count else 0L
  code <- native_code(ext_InsertVariable, dataset, at, name, as.integer(type))
  if (must) check_code(code)
  if (code == 0L && dataset == d$scratch) d$count <- d$count + 1L
  code
}

scratch_format <- function(d, index, type, wd) {
  native_code(ext_SetVarFormatInDS, d$scratch, as.integer(index), as.integer(type), wd[1L], wd[2L])
}

# A code the engine answered, once per thing asked.
answered <- function(d, code, asked) {
  note(d, "code", code, sprintf("answered when %s", asked))
}

# ---------------------------------------------------------------------------
# Format types: each taken on "vnum" (index 0) or "vstr" (1) gets a
# variable of its own in that format, whose text is read once active.

try_formats <- function(d) {
  taken <- list()
  refused <- NULL
  for (t in discovery_types) {
    for (kind in c("numeric", "string")) {
      widths <- if (kind == "numeric") discovery_numeric_widths else discovery_string_widths
      for (wd in widths) {
        code <- scratch_format(d, if (kind == "numeric") 0L else 1L, t, wd)
        if (code == 0L) {
          taken[[length(taken) + 1L]] <- list(type = t, kind = kind, wd = wd)
          break
        }
        if (is.null(refused)) refused <- list(code = code, type = t, kind = kind)
      }
    }
  }
  if (!is.null(refused)) {
    answered(d, refused$code, sprintf("asked for format type %d on a %s variable",
                                      refused$type, refused$kind))
  }
  d$formats <- list()
  for (f in taken) {
    name <- sprintf("vf%s%d", if (f$kind == "numeric") "n" else "s", f$type)
    if (add_variable(d, d$scratch, name, if (f$kind == "numeric") 0L else 8L) != 0L) next
    if (scratch_format(d, d$count - 1L, f$type, f$wd) != 0L) next
    f$index <- d$count - 1L
    d$formats[[length(d$formats) + 1L]] <- f
  }
}

read_formats <- function(d) {
  if (!length(d$formats)) {
    return(note(d, "format_types", "none", sprintf(
      "the engine took none of the format types %d to %d", min(discovery_types),
      max(discovery_types)), FALSE))
  }
  texts <- tryCatch(native_call(ext_GetVarFormats, lapply(d$formats, `[[`, "index")),
                    error = function(e) e)
  if (inherits(texts, "condition")) {
    return(note(d, "format_types", "not known", c(
      "the engine did not give the formats' texts:", conditionMessage(texts)), FALSE))
  }
  letters_of <- sub("[0-9]+([.][0-9]+)?$", "", texts)
  types <- integer()
  for (i in seq_along(d$formats)) {
    if (!nzchar(letters_of[i]) || letters_of[i] %in% names(types)) next
    types[[letters_of[i]]] <- d$formats[[i]]$type
    d$formats[[i]]$letters <- letters_of[i]
    d$formats[[i]]$text <- texts[i]
  }
  d$formats <- Filter(function(f) !is.null(f$letters), d$formats)
  d$found$format_types <- types
  note(d, "format_types", paste(names(types), types), sprintf(
    "the format types of %d to %d the engine took, each named by its text (%s)",
    min(discovery_types), max(discovery_types), paste(texts, collapse = ", ")))
  if ("F" %in% names(types)) {
    d$found$number_format <- unname(types[["F"]])
    note(d, "number_format", types[["F"]], "the type whose text is F")
  } else {
    note(d, "number_format", "not known", "no format type's text is F", FALSE)
  }
}

# ---------------------------------------------------------------------------
# Missing-value format codes: a numeric variable per code, with the values
# 1, 5 and 9, on cases 1, 3, 5, 7 and 9.

try_missing_codes <- function(d) {
  d$missing <- list()
  refused <- NULL
  for (code in discovery_missing_codes) {
    if (add_variable(d, d$scratch, sprintf("vm%d", code + 100L), 0L) != 0L) next
    index <- d$count - 1L
    v <- discovery_missing_values
    answer <- native_code(ext_SetVarNMissingValuesInDS, d$scratch, index, code, v[1], v[2], v[3])
    if (answer == 0L) d$missing[[length(d$missing) + 1L]] <- list(code = code, index = index)
    else if (is.null(refused)) refused <- list(answer = answer, code = code)
  }
  if (!is.null(refused)) {
    answered(d, refused$answer, sprintf("asked for the missing-value format code %d",
                                        refused$code))
  }
}

write_missing_cases <- function(d) {
  for (k in seq_along(discovery_missing_cases)) native_c(ext_InsertCase, d$scratch, k - 1L)
  for (m in d$missing) {
    for (k in seq_along(discovery_missing_cases)) {
      native_c(ext_SetNCellValue, d$scratch, k - 1L, m$index, discovery_missing_cases[k])
    }
  }
}

# Which cases each code makes missing tells what it means.
missing_patterns <- list(none = numeric(), one = 1, two = c(1, 5), three = c(1, 5, 9),
                         range = c(1, 3, 5), range_one = c(1, 3, 5, 9))

read_missing_codes <- function(d) {
  if (!length(d$missing)) {
    return(note(d, "missing_formats", "not known", "the engine took no missing-value code",
                FALSE))
  }
  names <- sprintf("vm%d", vapply(d$missing, `[[`, 0L, "code") + 100L)
  cases <- tryCatch(vorn_read_cases(names, variable_labels = FALSE), error = function(e) e)
  if (inherits(cases, "condition")) {
    return(note(d, "missing_formats", "not known", c(
      "the engine did not give the cases back:", conditionMessage(cases)), FALSE))
  }
  found <- list()
  seen <- character()
  for (i in seq_along(d$missing)) {
    flagged <- discovery_missing_cases[is.na(cases[[names[i]]])]
    # A range and a value may also be the first value and a range of the others.
    meaning <- Find(function(m) identical(flagged, missing_patterns[[m]]), names(missing_patterns))
    if (is.null(meaning) && identical(flagged, c(1, 5, 7, 9))) meaning <- "range_one"
    code <- d$missing[[i]]$code
    seen <- c(seen, sprintf("%d: cases %s", code, if (length(flagged))
      paste(flagged, collapse = " ") else "none"))
    if (!is.null(meaning)) found[[meaning]] <- c(found[[meaning]], code)
  }
  wanted <- names(missing_patterns)
  single <- vapply(wanted, function(m) length(found[[m]]) == 1L, TRUE)
  how <- sprintf(paste("codes set with the values 1, 5 and 9 on cases 1, 3, 5, 7 and 9,",
                       "told by the cases the engine then flags as missing (%s)"),
                 paste(seen, collapse = "; "))
  if (!all(single)) {
    return(note(d, "missing_formats", "not known", c(how, sprintf(
      "; not one code each for %s", paste(wanted[!single], collapse = ", "))), FALSE))
  }
  codes <- vapply(wanted, function(m) as.integer(found[[m]]), 0L)
  d$found$missing_formats <- codes
  note(d, "missing_formats", paste(wanted, codes), how)
}

# ---------------------------------------------------------------------------
# Measurement levels: each word on a numeric variable of its own, read back
# as the contract's level.

try_levels <- function(d) {
  d$levels <- list()
  for (level in names(discovery_level_words)) {
    for (word in discovery_level_words[[level]]) {
      if (add_variable(d, d$scratch, sprintf("vl%d", length(d$levels) + 1L), 0L) != 0L) next
      code <- native_code(ext_SetVarMeasurementLevelInDS, d$scratch, d$count - 1L, word)
      d$levels[[length(d$levels) + 1L]] <- list(level = level, word = word,
                                                index = d$count - 1L, code = code)
    }
  }
}

read_levels <- function(d) {
  taken <- Filter(function(l) l$code == 0L, d$levels)
  got <- if (length(taken)) tryCatch(variable_levels(lapply(taken, `[[`, "index")),
                                     error = function(e) NULL)
  words <- list()
  for (i in seq_along(taken)) {
    l <- taken[[i]]
    if (identical(got[i], l$level) && is.null(words[[l$level]])) words[[l$level]] <- l$word
  }
  wanted <- names(discovery_level_words)
  how <- sprintf("words tried for each level, told by the level the engine then gives (%s)",
                 paste(vapply(d$levels, function(l) sprintf("\"%s\" %s", l$word,
                   if (l$code == 0L) "taken" else sprintf("code %d", l$code)), ""),
                   collapse = ", "))
  if (!all(wanted %in% names(words))) {
    return(note(d, "measurement_levels", "not known", c(how, sprintf(
      "; no word found for %s", paste(setdiff(wanted, names(words)), collapse = ", "))), FALSE))
  }
  d$found$measurement_levels <- unlist(words[wanted])
  note(d, "measurement_levels", paste(wanted, unlist(words[wanted])), how)
}

# ---------------------------------------------------------------------------
# Names and string widths, on the second scratch dataset.

try_names <- function(d) {
  ds <- d$names_scratch
  shortest <- NULL
  for (n in 1:8) {
    code <- add_variable(d, ds, strrep("s", n), 0L)
    if (code == 0L) {
      shortest <- n
      break
    }
    answered(d, code, sprintf("asked for a variable name of %d byte%s", n,
                              if (n == 1L) "" else "s"))
  }
  if (is.null(shortest)) {
    return(note(d, "name_bytes", "not known", "the engine took no name of 1 to 8 bytes", FALSE))
  }
  d$shortest <- shortest
  long_name <- function(n) paste0("l", strrep("n", n - 1L))
  takes <- function(n) add_variable(d, ds, long_name(n), 0L)
  limit <- search_limit(max(shortest, 8L), discovery_longest_name, takes)
  if (!is.null(limit$code)) {
    answered(d, limit$code, sprintf("asked for a variable name of %d bytes", limit$refused))
  }
  if (is.null(limit$largest)) {
    note(d, "name_bytes", "not known", sprintf(
      "the engine took a name of %d bytes but not one of %d", shortest, max(shortest, 8L)),
      FALSE)
  } else if (is.null(limit$refused)) {
    note(d, "name_bytes", sprintf("at least %d", limit$largest), sprintf(
      "names of up to %d bytes tried, all taken: no longest found", limit$largest), FALSE)
  } else {
    d$found$name_bytes <- c(as.integer(shortest), as.integer(limit$largest))
    note(d, "name_bytes", paste(shortest, "to", limit$largest), sprintf(
      paste("the shortest name taken of 1 to 8 bytes; the longest by doubling and halving",
            "(%d taken, %d refused)"), limit$largest, limit$refused))
  }
  try_case(d, ds)
  try_forbidden(d, ds)
}

# A name of the trials made as long as the shortest name the engine takes.
padded <- function(d, name) {
  short <- or_else(d$shortest, 1L) - nchar(name, "bytes")
  if (short > 0L) paste0(name, strrep("x", short)) else name
}

# The largest n from `low` (which must be taken) up to `high` that
# `takes(n)` takes (code 0), by doubling and then halving the gap: a list
# of `largest` (NULL: `low` refused), `refused` (the smallest refused
# tried, NULL when all were taken) and `code` (the engine's answer to it).
search_limit <- function(low, high, takes) {
  first <- takes(low)
  if (first != 0L) return(list(largest = NULL, refused = low, code = first))
  good <- low
  bad <- NULL
  code <- NULL
  while (is.null(bad) && good < high) {
    n <- min(good * 2L, high)
    answer <- takes(n)
    if (answer == 0L) good <- n else {
      bad <- n
      code <- answer
    }
  }
  while (!is.null(bad) && bad - good > 1L) {
    n <- good + (bad - good) %/% 2L
    answer <- takes(n)
    if (answer == 0L) good <- n else {
      bad <- n
      code <- answer
    }
  }
  list(largest = good, refused = bad, code = code)
}

try_case <- function(d, ds) {
  first <- add_variable(d, ds, padded(d, "CaseQ"), 0L)
  if (first != 0L) {
    return(note(d, "names_ignore_case", "not known", sprintf(
      "the engine refused the name \"CaseQ\" (code %d)", first), FALSE))
  }
  other <- add_variable(d, ds, padded(d, "caseq"), 0L)
  again <- add_variable(d, ds, padded(d, "CaseQ"), 0L)
  if (again != 0L) answered(d, again, "asked for a variable name the dataset has")
  how <- sprintf("\"CaseQ\" taken, then \"caseq\" %s and \"CaseQ\" again %s",
                 if (other == 0L) "taken" else sprintf("refused (code %d)", other),
                 if (again == 0L) "taken" else sprintf("refused (code %d)", again))
  if (other == 0L && again != 0L) {
    d$found$names_ignore_case <- FALSE
    return(note(d, "names_ignore_case", "FALSE (case kept)", how))
  }
  if (other != 0L && other == again) {
    d$found$names_ignore_case <- TRUE
    return(note(d, "names_ignore_case", "TRUE (case ignored)", how))
  }
  note(d, "names_ignore_case", "not known", how, FALSE)
}

# The bytes 1 to 127 inside a name: those refused make a bracket
# expression of bytes.
try_forbidden <- function(d, ds) {
  refused <- integer()
  code <- NULL
  for (b in 1:127) {
    answer <- add_variable(d, ds, padded(d, paste0("f", b, rawToChar(as.raw(b)), "x")), 0L)
    if (answer != 0L) {
      refused <- c(refused, b)
      if (is.null(code)) code <- answer
    }
  }
  if (!is.null(code)) {
    answered(d, code, sprintf("asked for a variable name holding the byte %d", refused[1L]))
  }
  if (length(refused) == 127L) {
    return(note(d, "name_forbidden", "not known", "the engine refused every byte tried", FALSE))
  }
  d$found$name_forbidden <- byte_class(refused)
  note(d, "name_forbidden", if (length(refused)) byte_ranges(refused) else "none",
       "the bytes 1 to 127 tried inside a name, one at a time")
}

# Runs of consecutive numbers, as [lo, hi] pairs.
byte_runs <- function(x) {
  starts <- x[c(TRUE, diff(x) != 1L)]
  ends <- x[c(diff(x) != 1L, TRUE)]
  Map(c, starts, ends)
}

byte_ranges <- function(x) {
  paste(vapply(byte_runs(x), function(r) {
    if (r[1L] == r[2L]) sprintf("%d", r[1L]) else sprintf("%d-%d", r[1L], r[2L])
  }, ""), collapse = " ")
}

# A bracket expression matching the bytes, or NULL for none: "]" first,
# "^" not first, "-" last, so that none needs an escape.
byte_class <- function(x) {
  if (!length(x)) return(NULL)
  special <- c(93L, 94L, 45L)
  chr <- function(b) rawToChar(as.raw(b))
  plain <- setdiff(x, special)
  body <- paste(vapply(byte_runs(plain), function(r) {
    if (r[1L] == r[2L]) chr(r[1L])
    else if (r[2L] == r[1L] + 1L) paste0(chr(r[1L]), chr(r[2L]))
    else paste0(chr(r[1L]), "-", chr(r[2L]))
  }, ""), collapse = "")
  paste0("[", if (93L %in% x) "]", body, if (94L %in% x) "^", if (45L %in% x) "-", "]")
}

try_widest <- function(d) {
  ds <- d$names_scratch
  k <- 0L
  takes <- function(n) {
    k <<- k + 1L
    add_variable(d, ds, padded(d, paste0("w", k)), n)
  }
  limit <- search_limit(1L, discovery_widest_string, takes)
  if (!is.null(limit$code)) {
    answered(d, limit$code, sprintf("asked for a string variable of %d bytes", limit$refused))
  }
  if (is.null(limit$largest)) {
    return(note(d, "widest_string", "not known", "the engine took no string of 1 byte", FALSE))
  }
  if (is.null(limit$refused)) {
    return(note(d, "widest_string", sprintf("at least %d", limit$largest), sprintf(
      "strings of up to %d bytes tried, all taken: no widest found", limit$largest), FALSE))
  }
  d$found$widest_string <- as.integer(limit$largest)
  note(d, "widest_string", limit$largest, sprintf(
    "string widths by doubling and halving (%d taken, %d refused)", limit$largest,
    limit$refused))
}

# ---------------------------------------------------------------------------
# The code of a dataset that does not exist.

try_unknown_dataset <- function(d) {
  name <- free_dataset_name(c(d$before$datasets, d$datasets))
  code <- native_code(ext_SetActive, name)
  if (code != 0L) {
    answered(d, code, sprintf("asked to make the dataset \"%s\", which does not exist, active",
                              name))
  } else {
    note(d, "code", "none", sprintf(
      "the engine made the dataset \"%s\", which does not exist, active", name), FALSE)
  }
}
