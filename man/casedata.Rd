\name{casedata}
\alias{casedata}
\alias{vorn_case_count}
\alias{vorn_system_missing}
\title{The number of cases and the missing number}
\description{
Ask for the number of cases of the engine's active dataset and for the
engine's system-missing number.  The cases themselves are read by
\code{\link{vorn_read_cases}}.
}
\usage{
vorn_case_count()
vorn_system_missing()
}
\value{
\code{vorn_case_count}: the number of cases.
\code{vorn_system_missing}: the engine's missing number.
Failures reported by the engine raise a condition of class
\code{"vorn_error"} carrying the code.
}
\examples{
\dontrun{
vorn_case_count()
vorn_system_missing()
}
}
