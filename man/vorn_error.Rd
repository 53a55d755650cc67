\name{vorn_error}
\alias{vorn_error}
\alias{vorn_not_loaded}
\alias{vorn_invalid_argument}
\alias{vorn_engine_error}
\alias{vorn_codes}
\title{Conditions of the vorn package and the table of codes}
\description{
Every failure of a function of the package is signalled as a condition of
class \code{"vorn_error"} (then \code{"error"} and \code{"condition"}), of
one of three kinds.  \code{vorn_codes} gives every code a call can report,
with its meaning.
}
\usage{
vorn_codes()
}
\details{
The three kinds, each the first class of the condition:
\describe{
\item{\code{"vorn_not_loaded"}}{the engine's library could not be loaded
  (code 8011).  The message says what was tried: that \env{VORN_HOME} is
  not set (the library is then looked for by its bare name), or its value
  and the exact path tried, which is the value with
  \file{vornxd_p32.dll} appended, whether that file exists, and that the
  value lacks its trailing separator when it does.}
\item{\code{"vorn_invalid_argument"}}{an argument refused in R before
  anything was asked of the engine (code 8012): of the wrong type or
  length, \code{NA}, outside its range, naming a variable the dataset does
  not have.  The element \code{argument} names the argument.}
\item{\code{"vorn_engine_error"}}{a code other than 0 reported by the
  engine or by the package's native library.}
}
Each condition carries \code{code} (an integer), \code{meaning} (the
code's meaning from \code{vorn_codes()}, or \code{NA} for an engine code
whose meaning the engine profile in use does not give,
\code{\link{vorn_engine_profile}}) and as its call the call of the package
function the user called, also when the failure happened in a function it
called in turn; R shows that call before the message.  The message reads
\code{"there is no active dataset (code 14)"}, followed for some conditions
by a colon and details; for a code without a known meaning it says so and
names the profile in use.

The engine's codes are the engine's own: the reference engine's meanings
apply only to it (its profile is used when it is the engine loaded), and
another engine's come from the profile set for it.

Handle the conditions with \code{\link{tryCatch}} by class: \code{vorn_error}
for every failure, or one of the three kinds.
}
\value{
\code{vorn_codes} returns a data frame with one row per code: \code{code}
(integer), \code{meaning} (text) and \code{source}: \code{"library"} for
the package's own codes, \code{"contract"} for the codes 67 and 1900 of
the case-batch functions that every engine shares (conditions of reading
that the package handles itself, listed so that every code has a
meaning), and the name of the engine profile in use for the engine's
codes it gives (none for the contract-only profile).
}
\seealso{\code{\link{vorn_engine_profile}}, which gives the meanings of an
  engine's codes; \code{\link{vorn}} for the functions by task.}
\examples{
vorn_use_reference_engine()
codes <- vorn_codes()
head(codes)
codes[codes$code == 14, ]

# A wrong argument, refused before the engine is asked.
e <- tryCatch(vorn_read_cases(TRUE), vorn_error = function(e) e)
class(e)
e$argument
conditionMessage(e)

# A code from the engine.
e <- tryCatch(vorn_end_procedure(), vorn_engine_error = function(e) e)
c(e$code, e$meaning)
}
