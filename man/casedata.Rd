\name{casedata}
\alias{casedata}
\alias{vorn_read_cases}
\alias{vorn_read_split_groups}
\alias{vorn_case_count}
\alias{vorn_system_missing}
\title{Read the cases of the active dataset}
\description{
Copy cases of the engine's active dataset into R data frames, all at once
or one split group at a time, and ask for the number of cases and the
engine's system-missing number.
}
\usage{
vorn_read_cases(variables = NULL, n = Inf, keep_user_missing = FALSE,
                missing_as_na = TRUE)
vorn_read_split_groups(variables = NULL, keep_user_missing = FALSE,
                       missing_as_na = TRUE)
vorn_case_count()
vorn_system_missing()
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
}
\value{
\code{vorn_read_cases}: a data frame with one column per variable, named by
the variables' names: numeric variables as doubles, string variables as
character vectors (a user-missing string becomes \code{NA}).
\code{vorn_read_split_groups}: a list of such data frames, one per split
group in the order of the data (one for the whole data when there are no
split variables, none when there are no cases).  It opens the engine's
case cursor itself, so no other cursor may be open; to handle one group at
a time without holding them all, see \code{\link{vorn_for_each_split_group}}.
\code{vorn_case_count}: the number of cases.
\code{vorn_system_missing}: the engine's missing number.
}
\section{Conditions}{
Every argument is checked before the engine is called; a wrong one (not
a flag, a position outside the dataset, a name the dataset does not have,
\code{TRUE} for \code{variables}) raises a condition of class
\code{"vorn_invalid_argument"}.  A code from the engine raises a
\code{"vorn_engine_error"} (such as code 14 when there is no active
dataset), a missing engine a \code{"vorn_not_loaded"}; all three are
\code{"vorn_error"} conditions, see \code{\link{vorn_error}}.
}
\examples{
vorn_use_reference_engine()
vorn_data_step(
  vorn_create_dataset_from("cases_example",
                           data.frame(id = 1:4, score = c(2.5, NA, 7, 1)),
                           replace = TRUE, activate = TRUE))
vorn_case_count()
vorn_read_cases()
vorn_read_cases(c("score", "id"), n = 2)
vorn_read_cases(2)
groups <- vorn_read_split_groups("score")
length(groups)
vorn_system_missing()
}
