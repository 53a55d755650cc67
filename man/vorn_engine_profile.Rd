\name{vorn_engine_profile}
\alias{vorn_engine_profile}
\alias{vorn_contract_profile}
\alias{vorn_reference_profile}
\alias{vorn_set_engine_profile}
\alias{vorn_get_engine_profile}
\alias{vorn_write_engine_profile}
\alias{vorn_read_engine_profile}
\alias{vorn_contract_profile_message}
\alias{print.vorn_engine_profile}
\title{Engine profiles: what an engine does where its contract leaves it free}
\description{
The package works with any engine that keeps the engine's contract: its
functions, the forms of their results, the codes 0, 67 and 1900 of its
case-batch functions, the missing-value flags, the variable types (0 a
number, else a string's width), the measurement-level codes and the value
labels.  Everything else is the engine's own choice: what its other codes
mean, which display formats are dates and where its dates start, how it
names variables, how wide a string may be, the words it takes for
measurement levels, its codes for missing-value definitions, kinds of
multiple-response sets and places of pivot-table dimensions, and what the
text of a graphic names.

An engine profile says what one engine does there.  The profile in use is,
in this order:
\enumerate{
\item the one set with \code{vorn_set_engine_profile} in this session;
\item the option \code{vorn.engine_profile}: a profile, or the path of a
  profile's file;
\item the file named by the environment variable \env{VORN_PROFILE};
\item the one the package knows for the loaded engine: the reference
  engine's (\code{vorn_reference_profile()}) when the engine installed with
  the package is loaded, and for any other engine the contract-only profile
  (\code{vorn_contract_profile()}), which knows nothing beyond the contract.
}
A file named by the option or by \env{VORN_PROFILE} is read when a profile
is first needed, and again when it changes; one that cannot be read, or is
not a profile, is reported by the function that needed the profile (a
\code{"vorn_invalid_argument"} condition whose \code{argument} is
\code{"vorn.engine_profile"} or \code{"VORN_PROFILE"}), never passed over.

The first time in a session that the package works with an engine it has
no profile of while no profile is set (steps 1 to 3), it says so once, in
a message of class \code{"vorn_contract_profile_message"}: which profile
is in use, what that means and how to set one.
\code{suppressMessages(expr, classes = "vorn_contract_profile_message")}
silences it.  The reference engine's alternate dialect counts as such an
engine: its profile, \code{vorn_reference_profile("alternate")}, is not
taken by itself.
}
\usage{
vorn_engine_profile(name, codes = NULL, date_types = integer(),
                    datetime_types = integer(), number_format = NULL,
                    date_format = NULL, datetime_format = NULL,
                    date_origin = NULL, seconds_per_unit = 1,
                    name_bytes = NULL, names_ignore_case = NA,
                    name_forbidden = NULL, dataset_name_bytes = NULL,
                    widest_string = NA, measurement_levels = NULL,
                    missing_formats = NULL, mr_set_kinds = NULL,
                    dimension_places = NULL, output_page = FALSE,
                    graphic_text = NULL)
vorn_contract_profile()
vorn_reference_profile(dialect = "standard")
vorn_set_engine_profile(profile)
vorn_get_engine_profile()
vorn_write_engine_profile(profile, file)
vorn_read_engine_profile(file)
}
\arguments{
\item{name}{whose conventions these are: a non-empty text.}
\item{codes}{the meanings of the engine's codes: a data frame with the
  columns \code{code} (whole numbers) and \code{meaning} (texts), or
  \code{NULL} for none.}
\item{date_types, datetime_types}{the format types (format integer 1) of
  the numeric variables read as \code{Date} and as \code{POSIXct}.}
\item{number_format}{the format type of the plain number format that
  integer, logical and factor columns get when written, or \code{NULL}.}
\item{date_format, datetime_format}{format type and width that written
  \code{Date} and \code{POSIXct} columns get, or \code{NULL}.}
\item{date_origin, seconds_per_unit}{the instant of the engine's date value
  0, a \code{POSIXct} of length 1 (\code{NULL}: not known), and the seconds
  in one unit of its date values.}
\item{name_bytes, dataset_name_bytes}{the shortest and longest variable and
  dataset names in bytes, or \code{NULL}.}
\item{names_ignore_case}{whether the engine takes names that differ only in
  ASCII case for one name: \code{TRUE}, \code{FALSE} or \code{NA} (not known).}
\item{name_forbidden}{a regular expression (of bytes) matching the
  characters a variable name may not hold, or \code{NULL}.}
\item{widest_string}{the widest string variable in bytes, or \code{NA}.}
\item{measurement_levels}{the texts the engine takes for the levels, named
  \code{unknown}, \code{nominal}, \code{ordinal} and \code{scale}, or \code{NULL}.}
\item{missing_formats}{the engine's missing-value format codes, named
  \code{none}, \code{one}, \code{two}, \code{three} (discrete values),
  \code{range} and \code{range_one} (a range and one value), or \code{NULL}.}
\item{mr_set_kinds}{the engine's numbers of the kinds of multiple-response
  sets, named \code{dichotomies} and \code{categories}, or \code{NULL}.}
\item{dimension_places}{the engine's numbers of the places of a pivot-table
  dimension, named \code{row}, \code{column} and \code{layer}, or \code{NULL}.}
\item{output_page}{whether the engine writes the output page of
  \code{\link{vorn_output_html}} (the reference engine's own).}
\item{graphic_text}{what the text that tells the engine of a graphic
  (\code{\link{vorn_graphic}}) names: \code{"path"}, the picture file's
  path, or \code{"name"}, its file name within the engine's temporary
  folder (\code{\link{vorn_set_temp_folder}}); or \code{NULL}, not known.
  \code{\link{vorn_plot}} says so in that form.}
\item{dialect}{\code{"standard"}, or \code{"alternate"} for the reference
  engine's second dialect (loaded with \env{VORNREF_DIALECT} set to
  \code{"alternate"}), whose codes and conventions differ from the usual
  ones wherever the contract allows, for trying code against an engine
  that is not the usual one.}
\item{profile}{a profile; for \code{vorn_set_engine_profile} also
  \code{NULL}, to go back to the site's profile or the one the package knows
  for the loaded engine.}
\item{file}{the path of a profile's file: a non-empty text.}
}
\details{
What the functions do with what a profile does not give:
\itemize{
\item An engine's code is reported as that code, without a meaning: the
  condition's \code{meaning} is \code{NA} (\code{\link{vorn_error}}).
\item Numeric variables of a date format are read as the numbers the engine
  holds; \code{Date} and \code{POSIXct} columns are refused when written,
  with a message that says to set a profile.
\item Integer, logical and factor columns are written without a display
  format or measurement level (the engine's defaults apply); their value
  labels, which the contract has, are written, but a factor is read back as
  a factor only when the engine gives its variable a nominal or ordinal level.
\item Names are looked up as written, and the engine alone judges new names
  and string widths: its own code reports what it refuses.
\item Missing values are read with their format code and the three values
  as the engine gives them; setting them needs the profile's codes.
\item A dimension's place is given as the engine's number, and
  \code{\link{vorn_pivot_table}} is refused.
\item \code{\link{vorn_plot}} tells the engine of its pictures by their
  paths as the package wrote them.
}
What \code{vorn_engine_profile} checks, each fault a
\code{"vorn_invalid_argument"} naming the argument: the types of every
field; that \code{name_forbidden} compiles as a regular expression; that
\code{name_bytes} and \code{dataset_name_bytes} give the shortest length
(0 or more) before the longest; that no format type is in both
\code{date_types} and \code{datetime_types}, nor is \code{number_format};
that the type of \code{date_format} is one of \code{date_types} and that
of \code{datetime_format} one of \code{datetime_types}, with a width of 1
or more; that the named fields have exactly the names above, each once,
with a value each of its own.  \code{date_origin} is kept as the same
instant in UTC.

Where the contract itself says what a value means (factors from value
labels and levels, logicals from 0/1 labels, variable labels, \code{NA} for
missing values) every engine is treated alike.
}
\section{Profiles in files}{
\code{vorn_write_engine_profile} writes a profile as plain text in the
form of R's \file{DESCRIPTION} files (DCF), which needs no R to read or
to write by hand.  Each field is a line \samp{field: value}, the field named
as the argument of \code{vorn_engine_profile}; lines that start with a
blank or a tab go on with the field above, lines that start with
\samp{#} are comments, blank lines are passed over.  Values:
\itemize{
\item whole numbers separated by blanks (\code{date_types},
  \code{name_bytes}, ...); an empty value is none;
\item \code{TRUE} or \code{FALSE}; a number (\code{seconds_per_unit});
\item \code{date_origin}: \samp{YYYY-MM-DD}, with \samp{HH:MM:SS} and
  \samp{UTC} after it or not, always in UTC; or a number of seconds from
  1970-01-01 00:00:00 UTC (as written for an instant that is not a whole
  second);
\item texts as they are, or in double quotes with the escapes \samp{\\\\}
  \samp{\\"} \samp{\\n} \samp{\\r} \samp{\\t} and \samp{\\xHH} where they hold
  quotes, control characters or blanks at either end;
\item \code{codes} and the named fields: one \samp{key value} a line
  (code and meaning, or name and value) on the lines below the field.
}
A field left out takes the default of \code{vorn_engine_profile}, so
fields that are \code{NULL} or \code{NA} are not written, and
\code{vorn_read_engine_profile} gives back a profile \code{identical} to
the one written.  A file that is not a profile is refused with a
\code{"vorn_invalid_argument"} condition whose message names the file
and the field (or line) at fault, and which carries them as \code{file}
and \code{field}.

A site's set-up: write the closed engine's profile once, then name the
file in the environment (\file{~/.Renviron}, or the system's settings),
\preformatted{VORN_HOME=/opt/vorn/
VORN_PROFILE=/opt/vorn/vorn-profile.dcf
}
or in \file{~/.Rprofile}, where the option takes a file or a profile:
\preformatted{options(vorn.engine_profile = "/opt/vorn/vorn-profile.dcf")
}
}
\value{
\code{vorn_engine_profile}, \code{vorn_contract_profile},
\code{vorn_reference_profile}, \code{vorn_get_engine_profile}: an object of
class \code{"vorn_engine_profile"}, a list of the fields above.
\code{vorn_set_engine_profile}: the profile set before (or \code{NULL}),
invisibly.  \code{vorn_write_engine_profile}: \code{file}, invisibly;
\code{vorn_read_engine_profile}: the profile.  Wrong arguments raise a
\code{"vorn_invalid_argument"} condition.
}
\seealso{\code{\link{vorn_error}}, \code{\link{vorn_read_cases}};
  \code{\link{vorn}} for the functions by task}
\examples{
vorn_use_reference_engine()
vorn_get_engine_profile()

# A closed engine whose codes 11 and 14 are known, its dates counted in
# seconds from 1582-10-14 in format types 20 (date) and 22 (date-time).
mine <- vorn_engine_profile(
  "my engine", codes = data.frame(code = c(11, 14),
                                  meaning = c("no such dataset", "no active dataset")),
  date_types = 20L, datetime_types = 22L, date_format = c(20L, 11L),
  datetime_format = c(22L, 20L), date_origin = as.POSIXct("1582-10-14", tz = "UTC"))
mine

# The contract alone: engine codes keep no borrowed meaning.
old <- vorn_set_engine_profile(vorn_contract_profile())
e <- tryCatch(vorn_set_active("none such"), vorn_error = function(e) e)
c(e$code, e$meaning)
vorn_set_engine_profile(old)

# A profile in a file, as a site keeps it (see "Profiles in files").
file <- tempfile(fileext = ".dcf")
vorn_write_engine_profile(mine, file)
cat(readLines(file), sep = "\n")
identical(vorn_read_engine_profile(file), mine)
old <- options(vorn.engine_profile = file)
vorn_get_engine_profile()$name
options(old)
unlink(file)
}
