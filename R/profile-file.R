# Engine profiles in files, so that a site's profile need not be made again
# in every session.  The file is plain text in the form of R's DESCRIPTION
# files (DCF): one field a line, "name: value", the field named as the
# argument of vorn_engine_profile(); a line that starts with a blank or a
# tab goes on with the field above; lines that start with "#" are
# comments.  Nothing in it is R code, so any tool can read and write it.
#
#   codes, measurement_levels, missing_formats, mr_set_kinds,
#   dimension_places   one "key value" a line, on the lines below the field
#   date_types, ...    whole numbers separated by blanks (none: empty);
#                      the format fields also formats' texts ("DATE11")
#   date_origin        "YYYY-MM-DD[ HH:MM:SS][ UTC]", always in UTC, or a
#                      number: seconds from 1970-01-01 00:00:00 UTC
#   texts              as they are, or in double quotes with the escapes
#                      \\ \" \n \r \t \xHH where they hold what a plain
#                      value cannot (quotes, control characters, blanks at
#                      either end)
#
# A field left out takes the default of vorn_engine_profile(): so NULL and
# NA fields are not written.

#' @title Engine profiles in files
#'
#' @description
#' Write an engine profile (\code{\link{vorn_engine_profile}}) into a plain
#' text file and read it back, so that a site keeps its engine's profile
#' for every session.
#'
#' @param profile a profile (\code{\link{vorn_engine_profile}}).
#' @param file the path of a profile's file: a non-empty text.
#'
#' @details
#' `vorn_write_engine_profile` writes a profile as plain text in the
#' form of R's \file{DESCRIPTION} files (DCF), which needs no R to read or
#' to write by hand.  Each field is a line \samp{field: value}, the field named
#' as the argument of `vorn_engine_profile`; lines that start with a
#' blank or a tab go on with the field above, lines that start with
#' \samp{#} are comments, blank lines are passed over.  Values:
#' \itemize{
#' \item whole numbers separated by blanks (`date_types`,
#'   `name_bytes`, ...); an empty value is none.  The format fields
#'   (`date_types`, `datetime_types`, `number_format`, `date_format`,
#'   `datetime_format`) take formats' texts or letters too
#'   (\samp{date_format: DATE11}, \samp{date_types: DATE}), translated
#'   with the file's `format_types`; a profile is written with numbers;
#' \item `TRUE` or `FALSE`; a number (`seconds_per_unit`);
#' \item `date_origin`: \samp{YYYY-MM-DD}, with \samp{HH:MM:SS} and
#'   \samp{UTC} after it or not, always in UTC; or a number of seconds from
#'   1970-01-01 00:00:00 UTC (as written for an instant that is not a whole
#'   second);
#' \item texts as they are, or in double quotes with the escapes \samp{\\\\}
#'   \samp{\\"} \samp{\\n} \samp{\\r} \samp{\\t} and \samp{\\xHH} where they hold
#'   quotes, control characters or blanks at either end;
#' \item `codes` and the named fields: one \samp{key value} a line
#'   (code and meaning, or name and value) on the lines below the field.
#' }
#' A field left out takes the default of `vorn_engine_profile`, so
#' fields that are `NULL` or `NA` are not written, and
#' `vorn_read_engine_profile` gives back a profile `identical` to
#' the one written.  A file that is not a profile is refused with a
#' `"vorn_invalid_argument"` condition whose message names the file
#' and the field (or line) at fault, and which carries them as `file`
#' and `field`.
#'
#' A site's set-up: write the closed engine's profile once, then name the
#' file in the environment (\file{~/.Renviron}, or the system's settings),
#' \preformatted{VORN_HOME=/opt/vorn/
#' VORN_PROFILE=/opt/vorn/vorn-profile.dcf
#' }
#' or in \file{~/.Rprofile}, where the option takes a file or a profile:
#' \preformatted{options(vorn.engine_profile = "/opt/vorn/vorn-profile.dcf")
#' }
#'
#' @return
#' `vorn_write_engine_profile`: `file`, invisibly;
#' `vorn_read_engine_profile`: the profile.  Wrong arguments raise a
#' `"vorn_invalid_argument"` condition.
#'
#' @seealso
#' \code{\link{vorn_engine_profile}} for the fields and for where the
#' profile in use comes from; \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' mine <- vorn_engine_profile(
#'   "my engine", codes = data.frame(code = c(11, 14),
#'                                   meaning = c("no such dataset", "no active dataset")),
#'   date_types = "DATE", datetime_types = "DATETIME", date_format = "DATE11",
#'   datetime_format = "DATETIME20", date_origin = as.POSIXct("1582-10-14", tz = "UTC"),
#'   format_types = c(F = 1L, A = 5L, DATE = 20L, TIME = 21L, DATETIME = 22L))
#'
#' # A profile in a file, as a site keeps it (see "Profiles in files").
#' file <- tempfile(fileext = ".dcf")
#' vorn_write_engine_profile(mine, file)
#' cat(readLines(file), sep = "\n")
#' identical(vorn_read_engine_profile(file), mine)
#' old <- options(vorn.engine_profile = file)
#' vorn_get_engine_profile()$name
#' options(old)
#' unlink(file)
#'
#' @name profile-file
NULL

# How each field is written and read, in the order of the constructor's
# arguments (a test holds the two to each other).
profile_field_kinds <- c(
  name = "text", codes = "codes", date_types = "formats", datetime_types = "formats",
  number_format = "formats", date_format = "formats", datetime_format = "formats",
  date_origin = "instant", seconds_per_unit = "number", name_bytes = "wholes",
  names_ignore_case = "flag", name_forbidden = "text", dataset_name_bytes = "wholes",
  widest_string = "wholes", measurement_levels = "named_texts",
  missing_formats = "named_wholes", mr_set_kinds = "named_wholes",
  dimension_places = "named_wholes", output_page = "flag", graphic_text = "text",
  format_types = "named_wholes", code_page = "text")

#' @rdname profile-file
#' @export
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
                                 quoted(file), written))
  }
  invisible(file)
}

#' @rdname profile-file
#' @export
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
         wholes = , formats = if (length(value)) paste(head, paste(value, collapse = " ")) else head,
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
