# Reading an engine profile's file (DCF), with the file and the field at
# fault named in every refusal.

# ---------------------------------------------------------------------------
# Reading.

# The profile in the file `path`; a fault is a "vorn_invalid_argument"
# naming the file and the field or line, `source` (an argument's name, an
# option or an environment variable) as the one that named the file.
read_profile_file <- function(path, source) {
  lines <- profile_lines(path, source)
  fields <- profile_fields(lines, path, source)
  if (!"name" %in% names(fields)) {
    stop_profile_file(path, source, "has no field \"name\", which every profile needs", "name")
  }
  args <- list()
  for (field in names(fields)) {
    args[[field]] <- tryCatch(
      field_value(fields[[field]], profile_field_kinds[[field]]),
      vorn_profile_field = function(e) {
        stop_profile_file(path, source, sprintf("has a field \"%s\" that %s", field,
                                                conditionMessage(e)), field)
      })
  }
  tryCatch(do.call(vorn_engine_profile, args), vorn_invalid_argument = function(e) {
    field <- e$argument
    problem <- sub("^.*?`[^`]*` ", "", conditionMessage(e), perl = TRUE)
    stop_profile_file(path, source, sprintf("has a field \"%s\" that %s", field, problem), field)
  })
}

profile_lines <- function(path, source) {
  if (!file.exists(path) || dir.exists(path)) {
    stop_profile_file(path, source, if (dir.exists(path)) "is a folder" else "does not exist",
                      whose = FALSE)
  }
  problem <- NULL
  lines <- tryCatch(readLines(path, warn = FALSE, encoding = "UTF-8"),
                    error = function(e) {
                      problem <<- conditionMessage(e)
                      NULL
                    })
  if (!is.null(problem)) {
    stop_profile_file(path, source, sprintf("cannot be read (%s)", problem), whose = FALSE)
  }
  bad <- !validEnc(lines)
  if (any(bad)) {
    stop_profile_file(path, source, sprintf("has a line that is not UTF-8 text (line %d)",
                                            which(bad)[1L]))
  }
  lines
}

# The fields as lists of their lines (the text after the colon first, if
# any, then the lines that go on with it), trimmed; named by the fields.
profile_fields <- function(lines, path, source) {
  fields <- list()
  current <- NULL
  for (i in seq_along(lines)) {
    line <- lines[[i]]
    if (startsWith(line, "#") || !grepl("[^ \t]", line)) next
    if (grepl("^[ \t]", line)) {
      if (is.null(current)) {
        stop_profile_file(path, source, sprintf(
          "has an indented line before any field (line %d)", i))
      }
      fields[[current]] <- c(fields[[current]], trim_blanks(line))
      next
    }
    m <- regmatches(line, regexec("^([^:[:space:]]+):(.*)$", line))[[1L]]
    if (length(m) == 0L) {
      stop_profile_file(path, source, sprintf(
        "has a line that is neither \"field: value\" nor a comment (line %d: %s)",
        i, shown_text(line)))
    }
    field <- m[[2L]]
    if (!field %in% names(profile_field_kinds)) {
      stop_profile_file(path, source, sprintf(
        "has a field \"%s\" (line %d) that engine profiles do not have", field, i), field)
    }
    if (field %in% names(fields)) {
      stop_profile_file(path, source, sprintf("gives the field \"%s\" twice (line %d)",
                                              field, i), field)
    }
    value <- trim_blanks(m[[3L]])
    fields[[field]] <- if (nzchar(value)) value else character()
    current <- field
  }
  fields
}

trim_blanks <- function(x) gsub("^[ \t]+|[ \t]+$", "", x)

# One field's value from its lines; a fault is a "vorn_profile_field"
# condition saying what the field must be.
field_value <- function(lines, kind) {
  single <- function(what) {
    if (length(lines) != 1L) field_fault(sprintf("must be %s on the field's own line", what))
    lines
  }
  # NA is the constructor's to judge: some fields take it for "not known"
  # (names_ignore_case, widest_string), the others refuse it themselves.
  # A text field has no NA: "NA" is a text.
  if (kind %in% na_field_kinds && identical(lines, "NA")) return(NA)
  switch(kind,
         text = read_text(single("one text")),
         # Any other word goes to the constructor, which says what the
         # field takes.
         flag = {
           value <- single("one word")
           if (value %in% c("TRUE", "FALSE")) value == "TRUE" else value
         },
         number = {
           value <- suppressWarnings(as.numeric(single("a number")))
           if (is.na(value)) field_fault("must be a number")
           value
         },
         wholes = read_wholes(paste(lines, collapse = " ")),
         formats = read_format_words(paste(lines, collapse = " ")),
         instant = read_instant(single("a date and time")),
         codes = {
           rows <- key_rows(lines)
           data.frame(code = read_wholes(rows$key),
                      meaning = vapply(rows$rest, read_text, "", USE.NAMES = FALSE),
                      stringsAsFactors = FALSE)
         },
         named_texts = {
           rows <- key_rows(lines)
           structure(vapply(rows$rest, read_text, "", USE.NAMES = FALSE), names = rows$key)
         },
         named_wholes = {
           rows <- key_rows(lines)
           values <- read_wholes(rows$rest)
           if (length(values) != length(rows$key)) field_fault("must have one number a line")
           structure(values, names = rows$key)
         })
}

# The kinds of field whose value may be the word NA.
na_field_kinds <- c("flag", "number", "wholes", "formats", "instant")

field_fault <- function(problem) {
  stop(structure(class = c("vorn_profile_field", "condition"),
                 list(message = problem, call = NULL)))
}

# Lines "key value" as their keys and the rest of each line.
key_rows <- function(lines) {
  m <- regmatches(lines, regexec("^(\\S+)[ \t]+(.+)$", lines))
  bad <- lengths(m) == 0L
  if (any(bad)) {
    field_fault(sprintf("must have one \"key value\" a line, not %s", shown_text(lines[bad][1L])))
  }
  list(key = vapply(m, `[[`, "", 2L), rest = vapply(m, `[[`, "", 3L))
}

# Whole numbers separated by blanks (or one a text), as integers.
read_wholes <- function(x) {
  words <- unlist(strsplit(x, "[ \t]+"))
  words <- words[nzchar(words)]
  numbers <- suppressWarnings(as.numeric(words))
  bad <- !grepl("^[-+]?[0-9]+$", words) | is.na(numbers) | abs(numbers) > int_max
  if (any(bad)) field_fault(sprintf("must be whole numbers, not %s", shown_text(words[bad][1L])))
  as.integer(numbers)
}

# Format types: whole numbers (the engine's), or words that are formats'
# texts or letters ("DATE11", "F"), which the constructor translates with
# the file's format_types.
read_format_words <- function(x) {
  words <- unlist(strsplit(x, "[ \t]+"))
  words <- words[nzchar(words)]
  # A word that starts like a number is read as one (and refused unless whole).
  if (!any(grepl("^[A-Za-z]", words))) return(read_wholes(x))
  words
}

# A plain or quoted text.
read_text <- function(x) {
  if (!startsWith(x, "\"")) return(x)
  escape <- "\\\\(x[0-9A-Fa-f]{2}|[nrt\"\\\\])"
  if (!grepl(sprintf("^\"([^\"\\\\]|%s)*\"$", escape), x, useBytes = TRUE)) {
    field_fault(sprintf(paste("must be a text in double quotes with the escapes",
                              "\\\\ \\\" \\n \\r \\t \\xHH only, not %s"), shown_text(x)))
  }
  inner <- sub("^\"(.*)\"$", "\\1", x, useBytes = TRUE)
  found <- gregexpr(escape, inner, useBytes = TRUE)
  regmatches(inner, found) <- list(vapply(regmatches(inner, found)[[1L]], unescape, ""))
  Encoding(inner) <- "UTF-8"
  if (!validEnc(inner)) field_fault("must be UTF-8 text once its escapes are read")
  inner
}

unescape <- function(e) {
  switch(substr(e, 2L, 2L), n = "\n", r = "\r", t = "\t", "\"" = "\"", "\\" = "\\", {
    byte <- strtoi(substr(e, 3L, 4L), 16L)
    if (byte == 0L) field_fault("must not hold \\x00")
    rawToChar(as.raw(byte))
  })
}

# "YYYY-MM-DD[ HH:MM[:SS]][ UTC]" in UTC, or a number of seconds from
# 1970-01-01 00:00:00 UTC: a POSIXct in UTC.
read_instant <- function(x) {
  seconds <- if (grepl("^[0-9]+-", x)) parse_instant(sub(" UTC$", "", x))
             else suppressWarnings(as.numeric(x))
  if (length(seconds) != 1L || is.na(seconds)) {
    field_fault(sprintf(paste("must be a date and time in UTC (\"1970-01-01 00:00:00 UTC\")",
                              "or a number of seconds from then, not %s"), shown_text(x)))
  }
  structure(seconds, class = c("POSIXct", "POSIXt"), tzone = "UTC")
}

# The seconds from 1970-01-01 UTC of a date with or without its time; NA
# when it is not one.
parse_instant <- function(text) {
  form <- "^[0-9]{1,4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}(:[0-9]{2})?)?$"
  m <- regmatches(text, regexec(form, text))[[1L]]
  if (length(m) == 0L) return(NA_real_)
  form <- if (nzchar(m[[3L]])) "%Y-%m-%d %H:%M:%S" else if (nzchar(m[[2L]])) "%Y-%m-%d %H:%M"
          else "%Y-%m-%d"
  as.double(unclass(as.POSIXct(strptime(text, form, tz = "UTC"))))
}


# What is wrong with a profile's file, as a "vorn_invalid_argument" that
# names the file, the one who named it (`source`: "file", the option
# vorn.engine_profile or VORN_PROFILE) and, where there is one, the field.
stop_profile_file <- function(path, source, problem, field = NULL, whose = TRUE) {
  who <- switch(source, file = "`file`",
                vorn.engine_profile = "the option vorn.engine_profile",
                VORN_PROFILE = "the environment variable VORN_PROFILE")
  what <- if (whose) "an engine profile's file that" else "which"
  site <- sprintf("%s names %s, %s %s", who, quoted(path), what, problem)
  cond <- make_condition(code_invalid_argument, site, class = "vorn_invalid_argument",
                         argument = source)
  cond$file <- path
  cond$field <- field
  # What a message that falls back on the contract-only profile says of it.
  cond$site <- site
  stop(cond)
}
