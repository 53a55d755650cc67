\name{vorn_check_engine}
\alias{vorn_check_engine}
\alias{print.vorn_engine_check}
\title{Check an engine profile against the loaded engine}
\description{
Try what the package does with an engine profile's conventions on the
engine that is loaded, on a scratch dataset of its own, and say per
check whether the engine did what the profile says.  A profile whose
date formats, codes of missing-value definitions, name rules or widest
string are not the engine's makes data come back wrong; this check shows
where, before the user's own data are read or written with it.  Beside
the checks, it lists what the engine answers for the active dataset's
variables (format type and format text), so that the engine's date
formats can be found among them.
}
\usage{
vorn_check_engine(profile = vorn_get_engine_profile(), output = FALSE)

\method{print}{vorn_engine_check}(x, ...)
}
\arguments{
\item{profile}{the engine profile to check (\code{\link{vorn_engine_profile}}),
  by default the profile in use.  It is in use while the check runs, and
  the profile in use before is set again afterwards.}
\item{output}{\code{TRUE} or \code{FALSE}: whether to build a pivot table
  too, which stays in the engine's output.}
\item{x}{the result of \code{vorn_check_engine}.}
\item{...}{not used.}
}
\details{
In one data step the check writes, with \code{\link{vorn_create_dataset_from}},
a scratch dataset of 3 cases with a column of each type the profile can
write: double, integer, logical, character, factor and ordered factor
always; \code{Date} and \code{POSIXct} when the profile gives their format
types, formats and the date origin; a variable name as long as the
profile's \code{name_bytes} allow and a text as wide as its
\code{widest_string}, where it gives them.  It sets a variable label, a
text's value label and, with the profile's \code{missing_formats}, a
missing value, a missing range and a missing text.  It then makes the
scratch dataset active and reads it back: every column compared with
\code{identical()} to what was written (an integer column comes back as
double; a logical or factor comes back as its codes where the profile
gives no \code{measurement_levels}), the dictionary (names, widths, the
label, the format types the profile wrote, the levels), the value labels,
the missing values (their definitions, and the cases read with and
without them) and the cases once more through a case cursor.  It asks the
engine to make a dataset that does not exist active, and shows the code
the engine answers with the meaning the profile gives it.  With
\code{output = TRUE} it builds a pivot table in a procedure of its own
and finds its title in the output by XPath.  At the end it makes the
user's active dataset active again, closes the scratch dataset in a second
data step, and checks that the datasets, the active dataset's variables
and case count and the other datasets' variables are as they were.

The user's data are left alone: the scratch dataset's name
(\code{"vorncheck"}, or with a number) is one that no dataset of the
engine has in any case, and no other dataset is written to, renamed,
replaced or closed.  The engine's contract has no call that names the
active dataset, so the check finds it as the one dataset whose variables
(names and types) are those of the active dataset.  When no dataset or
more than one has them, it cannot make that dataset active again, so it
leaves the active dataset as it is and skips the checks that read the
scratch dataset.  Whatever fails, the data step, the case cursor, the
procedure and the XPath snapshot of the check are given back, also on an
interrupt.  A data step or case cursor the user has open makes the
checks that need one fail.

A check the engine fails is a row with the result \code{"fail"} whose
detail says what was written and what came back, or the condition's
message; the check itself raises no condition for it.  A check the
profile cannot support is \code{"skip"}, with a detail naming the
profile's field that would enable it (\code{date_origin},
\code{date_types}, \code{missing_formats}, \code{dimension_places}, ...).
A \code{"pass"} says the engine kept what was written; a profile whose
date format is in fact the engine's time format, written and read alike,
passes the round trip, which is what the listing of the formats is for.
}
\value{
A data frame of class \code{"vorn_engine_check"} with one row per check
and the columns \code{check} (its name), \code{result} (\code{"pass"},
\code{"fail"} or \code{"skip"}) and \code{detail} (a text).  Its
attributes: \code{"profile"}, the checked profile's name;
\code{"active"}, the active dataset (its name in quotes, or what the
check could tell of it); \code{"formats"}, a data frame of the active
dataset's variables as the engine answers for them before the check, with
the columns \code{variable}, \code{format_type} (the format type number),
\code{format} (the engine's format text) and \code{read_as}
(\code{"number"}, \code{"text"}, \code{"Date"} or \code{"POSIXct"}, as
\code{\link{vorn_read_cases}} reads the variable with the profile).  When
no dataset is active (or the engine refuses to answer) it has no rows and
an attribute \code{"note"} that says so with the engine's answer.  The
print method shows the checks, then the listing or its note, and returns
\code{x} invisibly.
}
\section{Conditions}{
A \code{profile} that is not an engine profile and an \code{output} that
is not \code{TRUE} or \code{FALSE} raise a \code{"vorn_invalid_argument"}
condition before the engine is called.  Nothing else does: without an
engine, the first row fails and the others are skipped.
}
\seealso{\code{\link{vorn_engine_profile}}, \code{\link{vorn_read_cases}},
  \code{\link{vorn_create_dataset_from}}}
\examples{
vorn_use_reference_engine()
vorn_data_step(vorn_create_dataset_from(
  "visits", data.frame(id = 1:2, day = as.Date(c("2024-05-01", "2024-05-02"))),
  replace = TRUE, activate = TRUE))
vorn_check_engine()

# The profile of another engine (the reference engine's alternate
# dialect) against this one: its names, widest string and formats fail.
wrong <- vorn_reference_profile("alternate")
x <- vorn_check_engine(wrong)
x[x$result == "fail", ]
attr(x, "formats")
}
