\name{vorn_read_cases}
\alias{vorn_read_cases}
\alias{vorn_read_split_groups}
\title{Read the cases of the active dataset with R's types}
\description{
Copy cases of the engine's active dataset into R data frames, all at once
or one split group at a time.  What the dictionary says about a variable
decides the R type of its column: labelled categories become factors,
dates become \code{Date} and \code{POSIXct}, variable labels become
\code{"label"} attributes.  Each conversion can be turned off.
}
\usage{
vorn_read_cases(variables = NULL, n = Inf, keep_user_missing = FALSE,
                missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                dates = TRUE, variable_labels = TRUE)
vorn_read_split_groups(variables = NULL, keep_user_missing = FALSE,
                       missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                       dates = TRUE, variable_labels = TRUE)
}
\arguments{
\item{variables}{the variables to read, in the order wanted: a character
  vector of their names, or a vector of whole numbers giving their 1-based
  positions in the active dataset; \code{NULL} (the default) for all of
  them.  A zero-length vector reads no variable.}
\item{n}{the largest number of cases to read: a single whole number, 0 or
  more, or \code{Inf} (the default) for all of them.}
\item{keep_user_missing}{\code{TRUE} or \code{FALSE}: whether values
  declared missing by a variable's missing-value definition are kept as
  values (otherwise they become missing in R).}
\item{missing_as_na}{\code{TRUE} or \code{FALSE}: whether a missing number
  is R's \code{NA} (otherwise \code{NaN}).}
\item{factors}{\code{TRUE} or \code{FALSE}: whether a numeric variable
  with value labels and the measurement level nominal becomes a factor,
  ordinal an ordered factor.}
\item{logicals}{\code{TRUE} or \code{FALSE}: whether a numeric variable
  with the value labels 0 \code{"FALSE"} and 1 \code{"TRUE"} (and no
  others), nominal or ordinal, becomes a logical vector.}
\item{dates}{\code{TRUE} or \code{FALSE}: whether a numeric variable of
  a date format becomes \code{Date} and one of a date-time format
  \code{POSIXct} in UTC, as the engine profile in use says which formats
  those are and where the engine's dates start
  (\code{\link{vorn_engine_profile}}); without a profile that says, dates
  stay numbers.}
\item{variable_labels}{\code{TRUE} or \code{FALSE}: whether a variable's
  label becomes the column's \code{"label"} attribute.}
}
\details{
The engine holds numbers (doubles) and texts.  What else a column was is
kept in its variable's dictionary, which \code{\link{vorn_create_dataset_from}}
writes and these functions read.  With the reference engine (the formats,
levels and dates below are its own; another engine's come from its
profile, \code{\link{vorn_engine_profile}}):

\tabular{llll}{
  \strong{R column written} \tab \strong{engine variable} \tab \strong{dictionary} \tab \strong{R column read back} \cr
  double \tab number \tab F8.2, scale \tab double \cr
  integer \tab number \tab F11.0, scale \tab double \cr
  logical \tab number 0 / 1 \tab F1.0, nominal, labels 0 \code{"FALSE"}, 1 \code{"TRUE"} \tab logical \cr
  character \tab string, as wide as the longest text in bytes (at least 1) \tab A\emph{width}, nominal \tab character \cr
  factor \tab number: the level's code 1 to \emph{k} \tab F\emph{w}.0, nominal, label \emph{i} = level \emph{i} \tab factor, same levels \cr
  ordered \tab number: the level's code \tab F\emph{w}.0, ordinal, labels as for a factor \tab ordered factor, same levels \cr
  Date \tab number: seconds from 1970-01-01 \tab DATE10, scale \tab Date (double) \cr
  POSIXct \tab number: seconds from 1970-01-01 00:00:00 UTC \tab DATETIME19, scale \tab POSIXct, time zone \code{"UTC"} \cr
  \code{"label"} attribute \tab \tab variable label \tab \code{"label"} attribute \cr
}

Missing values: \code{NA} of a double, integer, logical, factor, Date or
POSIXct column, and \code{NaN}, \code{Inf} and \code{-Inf}, become the
engine's system-missing value and read back as \code{NA} (\code{NaN} with
\code{missing_as_na = FALSE}).  The engine has no missing text: \code{NA}
in a character column is written as the empty text and reads back as
\code{""}; the text \code{"NA"} stays \code{"NA"}.

An integer column comes back as double: the engine holds every number as a
double, and a format with 0 decimals is only a display width (it would
show 2.5 as 3), so it cannot tell that the values were whole;
\code{as.integer()} restores the column.  A \code{Date} comes back with
double storage also when it had integer storage; a \code{POSIXct} keeps its
instant, with fractions of seconds, and takes the time zone \code{"UTC"}.
Empty labels (\code{""}) are not kept, and a factor without levels has no
value labels and comes back as numbers.

For variables the engine made (not written from R): a numeric variable
with value labels and the level nominal or ordinal becomes a factor whose
levels are the labels in the order of their values; a value that has no
label becomes a level of its own, its number as text, in its place among
the values (so that the groups of \code{vorn_read_split_groups} may have
levels their labels do not name).  A variable in which two values share a
label stays numeric; so does every variable of level scale or unknown,
with or without labels.  String variables stay texts.  The reference
engine's date formats are DATE and DATETIME, values in seconds from
1970-01-01 00:00:00; its format TIME (a duration in seconds) stays a
number.

The dictionary is read once per call, before the cases: the conversions
cost a few queries per variable, and columns that are not converted are
not copied.

Reading ends where the engine says that no further case follows: any
answer of its case-batch function but 0 (a case) and 1900 (fetch the next
batch) ends the data, or the split group.  The engine's contract has no
other answer for that, so a batch function that fails part way through
cannot be told from the end of the data: the cases read before it are
returned without a condition.  A failing cell read, a failing dictionary
query or a first batch of a split group that the engine refuses do raise
a condition.

\code{vorn_read_split_groups} reads one group after the other until the
cases read reach the active dataset's case count
(\code{\link{vorn_case_count}}), or until a group comes back without
cases (the data ended sooner than the count said).  What the engine's own
end-of-group flag (\code{IsEndSplit}) signals differs between engines, so
it is not asked: the loop ends after at most one read more than there
are cases, whatever the engine.
}
\value{
\code{vorn_read_cases}: a data frame with one column per variable, named by
the variables' names.  \code{vorn_read_split_groups}: a list of such data
frames, one per split group in the order of the data (one for the whole
data when there are no split variables, none when there are no cases).  It
opens the engine's case cursor itself, so no other cursor may be open; to
handle one group at a time without holding them all, see
\code{\link{vorn_for_each_split_group}} (which converts the columns in the
same way, with every conversion on).
}
\section{Conditions}{
Every argument is checked before the engine is called; a wrong one (not a
flag, a position outside the dataset, a name the dataset does not have,
\code{TRUE} for \code{variables}) raises a condition of class
\code{"vorn_invalid_argument"}.  A code from the engine raises a
\code{"vorn_engine_error"} (with the reference engine, code 14 when there
is no active dataset), a missing engine a \code{"vorn_not_loaded"}; all three are
\code{"vorn_error"} conditions carrying the code and its meaning, see
\code{\link{vorn_error}}.
}
\seealso{\code{\link{vorn_create_dataset_from}}, \code{\link{vorn_write_cases}},
  \code{\link{vorn_case_count}};
  \code{\link{vorn}} for the functions by task}
\examples{
vorn_use_reference_engine()
survey <- data.frame(id = 1:3,
                     group = factor(c("b", "a", "b")),
                     agreed = c(TRUE, NA, FALSE),
                     day = as.Date(c("2024-01-31", "2024-02-29", NA)))
attr(survey$group, "label") <- "Group of the respondent"
vorn_data_step(vorn_create_dataset_from("survey", survey, replace = TRUE,
                                        activate = TRUE))
str(vorn_read_cases())
str(vorn_read_cases(c("group", "day"), factors = FALSE, dates = FALSE))
length(vorn_read_split_groups())
}
