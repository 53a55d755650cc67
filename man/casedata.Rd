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
vorn_read_cases(variables = NULL, n = -1, keep_user_missing = FALSE,
                missing_as_na = TRUE)
vorn_read_split_groups(variables = NULL, keep_user_missing = FALSE,
                       missing_as_na = TRUE)
vorn_case_count()
vorn_system_missing()
}
\arguments{
\item{variables}{the variables to read: their names, or their 0-based
  positions in the active dataset; \code{NULL} for all of them.}
\item{n}{the largest number of cases to read; -1 for all of them.}
\item{keep_user_missing}{whether values declared missing by a variable's
  missing-value definition are kept as values (otherwise they become
  missing in R).}
\item{missing_as_na}{whether a missing number is R's \code{NA} (otherwise
  \code{NaN}).}
}
\value{
\code{vorn_read_cases}: a data frame with one column per variable, named by
the variables' names: numeric variables as doubles, string variables as
character vectors (a user-missing string becomes \code{NA}).
\code{vorn_read_split_groups}: a list of such data frames, one per split
group in the order of the data (one for the whole data when there are no
split variables, none when there are no cases).  It opens the engine's
case cursor itself, so no other cursor may be open.
\code{vorn_case_count}: the number of cases.
\code{vorn_system_missing}: the engine's missing number.
Failures reported by the engine raise a condition of class
\code{"vorn_error"} carrying the code.
}
\examples{
\dontrun{
cases <- vorn_read_cases(c("id", "score"))
groups <- vorn_read_split_groups()
}
}
