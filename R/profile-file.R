# Engine profiles in files, so that a site's profile need not be made again
# in every session.  The file is plain text in the form of R's DESCRIPTION
# files (DCF): one field a line, "name: value", the field named as the
# argument of vorn_engine_profile(); a line that starts with a blank or a
# tab goes on with the field above; lines that start with "#" are
# comments.  Nothing in it is R code, so any tool can read and write it.
#
#   codes, measurement_levels, missing_formats, mr_set_kinds,
#   dimension_places   one "key value" a line, on the lines below the field
#   date_types, ...    whole numbers separated by blanks (none: empty)
#   date_origin        "YYYY-MM-DD[ HH:MM:SS][ UTC]", always in UTC, or a
#                      number: seconds from 1970-01-01 00:00:00 UTC
#   texts              as they are, or in double quotes with the escapes
#                      \\ \" \n \r \t \xHH where they hold what a plain
#                      value cannot (quotes, control characters, blanks at
#                      either end)
#
# A field left out takes the default of vorn_engine_profile(): so NULL and
# NA fields are not written.

# How each field is written and read, in the order of the constructor's
# arguments (a test holds the two to each other).
profile_field_kinds <- c(
  name = "text", codes = "codes", date_types = "wholes", datetime_types = "wholes",
  number_format = "wholes", date_format = "wholes", datetime_format = "wholes",
  date_origin = "instant", seconds_per_unit = "number", name_bytes = "wholes",
  names_ignore_case = "flag", name_forbidden = "text", dataset_name_bytes = "wholes",
  widest_string = "wholes", measurement_levels = "named_texts",
  missing_formats = "named_wholes", mr_set_kinds = "named_wholes",
  dimension_places = "named_wholes", output_page = "flag", graphic_text = "text")

vorn_write_engine_profile <- function(profile, file) {
  check_profile(profile, "profile")
  file <- check_string(file, "file", empty = FALSE)
  # Made again, so that what is written is a profile the reader takes.
  fields <- unclass(profile)[intersect(names(profile), names(profile_field_kinds))]
  profile <- do.call(vorn_engine_profile, Filter(Negate(is.null), fields))
  lines <- c("# An engine profile of the R package vorn: see ?vorn_engine_profile.",
             unlist(lapply(names(profile_field_kinds), function(field) {
               field_lines(field, profile[[field]], profile_field_kinds[[field]])
             }), use.names = FALSE))
  written <- tryCatch({
    writeLines(enc2utf8(lines), file, useBytes = TRUE)
    NULL
  }, error = conditionMessage, warning = conditionMessage)
  if (!is.null(written)) {
    stop_invalid("file", sprintf("names %s, which cannot be written (%s)",
                                 shown_path(file), written))
  }
  invisible(file)
}

vorn_read_engine_profile <- function(file) {
  file <- check_string(file, "file", empty = FALSE)
  read_profile_file(file, "file")
}

# ---------------------------------------------------------------------------
# Writing.

# The lines of one field: none when the field is not given (NULL or NA).
field_lines <- function(field, value, kind) {
  if (is.null(value) || (length(value) == 1L && is.na(value))) return(character())
  head <- paste0(field, ":")
  switch(kind,
         text = paste(head, text_value(value)),
         flag = paste(head, if (value) "TRUE" else "FALSE"),
         number = paste(head, number_value(value)),
         wholes = if (length(value)) paste(head, paste(value, collapse = " ")) else head,
         instant = paste(head, instant_value(value)),
         codes = c(head, sprintf(" %d %s", value$code, vapply(value$meaning, text_value, ""))),
         named_texts = c(head, sprintf(" %s %s", names(value), vapply(value, text_value, ""))),
         named_wholes = c(head, sprintf(" %s %d", names(value), value)))
}

# Control characters, the bytes a plain value cannot hold.
control_bytes <- "[\001-\037\177]"

# A text as it is, or quoted where a plain value would not read back alike.
text_value <- function(x) {
  plain <- nzchar(x) && !grepl(control_bytes, x, useBytes = TRUE) &&
    !grepl("^[\" \t]|[ \t]$", x, useBytes = TRUE)
  if (plain) return(x)
  x <- gsub("\\", "\\\\", x, fixed = TRUE, useBytes = TRUE)
  x <- gsub("\"", "\\\"", x, fixed = TRUE, useBytes = TRUE)
  bytes <- strsplit(x, "", useBytes = TRUE)[[1L]]
  control <- grepl(control_bytes, bytes, useBytes = TRUE)
  named <- c("\n" = "\\n", "\r" = "\\r", "\t" = "\\t")
  bytes[control] <- vapply(bytes[control], function(b) {
    if (b %in% names(named)) named[[b]] else sprintf("\\x%02X", as.integer(charToRaw(b)))
  }, "")
  text <- paste(bytes, collapse = "")
  Encoding(text) <- "UTF-8"
  paste0("\"", text, "\"")
}

# The shortest decimal form that reads back as the same double.
number_value <- function(x) {
  for (digits in 15:17) {
    text <- formatC(x, digits = digits, format = "g")
    if (identical(as.numeric(text), x)) break
  }
  sub("^ +", "", text)
}

# A date and time in UTC where that reads back exactly, else the seconds.
instant_value <- function(x) {
  text <- format(x, "%Y-%m-%d %H:%M:%S", tz = "UTC")
  if (identical(parse_instant(text), as.double(unclass(x)))) paste(text, "UTC")
  else number_value(as.double(unclass(x)))
}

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
  switch(kind,
         text = read_text(single("one text")),
         flag = {
           value <- single("TRUE or FALSE")
           if (!value %in% c("TRUE", "FALSE")) field_fault("must be TRUE or FALSE")
           value == "TRUE"
         },
         number = {
           value <- suppressWarnings(as.numeric(single("a number")))
           if (is.na(value)) field_fault("must be a number")
           value
         },
         wholes = read_wholes(paste(lines, collapse = " ")),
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

shown_path <- function(path) encodeString(path, quote = "\"")

# What is wrong with a profile's file, as a "vorn_invalid_argument" that
# names the file, the one who named it (`source`: "file", the option
# vorn.engine_profile or VORN_PROFILE) and, where there is one, the field.
stop_profile_file <- function(path, source, problem, field = NULL, whose = TRUE) {
  who <- switch(source, file = "`file`",
                vorn.engine_profile = "the option vorn.engine_profile",
                VORN_PROFILE = "the environment variable VORN_PROFILE")
  what <- if (whose) "an engine profile's file that" else "which"
  cond <- make_condition(code_invalid_argument, sprintf("%s names %s, %s %s", who, shown_path(path), what,
                                        problem),
                         class = "vorn_invalid_argument", argument = source)
  cond$file <- path
  cond$field <- field
  stop(cond)
}
