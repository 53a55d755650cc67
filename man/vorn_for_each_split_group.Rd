\name{vorn_for_each_split_group}
\alias{vorn_for_each_split_group}
\title{Apply a function to each split group of the active dataset}
\description{
Read the active dataset's cases one split group at a time and hand each
group to a function as soon as it is read, so that a large dataset need
not be held in R as a whole.
}
\usage{
vorn_for_each_split_group(FUN, variables = NULL, ...,
                          keep_user_missing = FALSE, missing_as_na = TRUE,
                          factors = TRUE, logicals = TRUE, dates = TRUE,
                          variable_labels = TRUE)
}
\arguments{
\item{FUN}{a function called once per split group with the group's data
  frame as its first argument (then the arguments in \code{...}).}
\item{variables}{the variables to read: names or 1-based positions, or
  \code{NULL} for all, as for \code{\link{vorn_read_cases}}.}
\item{...}{further arguments passed to \code{FUN}.}
\item{keep_user_missing, missing_as_na}{\code{TRUE} or \code{FALSE}, as for
  \code{\link{vorn_read_cases}}.}
\item{factors, logicals, dates, variable_labels}{\code{TRUE} or
  \code{FALSE}: which conversions of the columns to make, as for
  \code{\link{vorn_read_cases}}.}
}
\details{
Groups are consecutive cases with equal values of the split variables; with
no split variables the whole data is one group, with no cases there is
none.  Each group's data frame is the one \code{\link{vorn_read_split_groups}}
would give at its place.  The engine's case cursor stays open while
\code{FUN} runs, so \code{FUN} cannot read cases through the package itself
(the engine refuses a second cursor); it is removed when the last group has
been handled and also when \code{FUN} fails.  An error of \code{FUN} is
passed on unchanged.

A group ends where the engine's case-batch function answers anything but
0 or 1900, as for \code{\link{vorn_read_cases}}: a failure of that function
part way through a group cannot be told from the group's end.  The groups
end when the cases read reach the active dataset's case count
(\code{\link{vorn_case_count}}) or when a group comes back without cases;
the engine's own end-of-group flag is not needed for that, so the loop
ends with any engine that keeps the contract.
}
\value{
A list of the values \code{FUN} returned, one per group in the order of
the data.
}
\section{Conditions}{
A wrong argument raises a \code{"vorn_invalid_argument"} condition; a code
from the engine a \code{"vorn_engine_error"}; see \code{\link{vorn_error}}.
}
\seealso{\code{\link{vorn_read_split_groups}}, which reads every group at
  once; \code{\link{vorn_split_variables}}; \code{\link{vorn}} for the
  functions by task.}
\examples{
vorn_use_reference_engine()
vorn_data_step(
  vorn_create_dataset_from("groups_example",
                           data.frame(g = c(1, 1, 2, 3, 3), x = c(10, 11, 12, 13, 14)),
                           replace = TRUE, activate = TRUE))
# Without split variables the whole data is one group.
vorn_for_each_split_group(function(group) colMeans(group))
vorn_for_each_split_group(function(group, digits) round(mean(group$x), digits), "x",
                          digits = 1)
}
