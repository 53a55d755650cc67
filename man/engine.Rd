\name{engine}
\alias{engine}
\alias{vorn_reference_engine}
\alias{vorn_use_reference_engine}
\title{The reference engine installed with the package}
\description{
The package installs a reference engine: a small in-memory engine that
exports the same functions as the Vorn engine's library, so that the
package can be tried, tested and used in examples without the real engine.
\code{vorn_reference_engine} gives its folder; \code{vorn_use_reference_engine}
points \env{VORN_HOME} at it.
}
\usage{
vorn_reference_engine()
vorn_use_reference_engine()
}
\details{
The engine's library (\file{vornxd_p32.dll} on every platform) is found in
the folder named by the environment variable \env{VORN_HOME}.  The file
name is appended to its value as it is (so a value that ends with a path
separator names the folder, and one that does not may name a prefix of the
file's name, \file{/opt/vorn/test_} for \file{/opt/vorn/test_vornxd_p32.dll});
when no such file loads and the value ends without a separator, the folder
with the platform's separator is tried next, so \file{/opt/vorn} works as
\file{/opt/vorn/} does.  \code{vorn_reference_engine} returns the folder
with its trailing separator, ready to be the value of \env{VORN_HOME}.

\env{VORN_HOME} is read whenever the engine is not loaded: an engine that
is loaded already stays in use until R restarts (or the package is
unloaded), whatever \env{VORN_HOME} says afterwards.  So set it, or call
\code{vorn_use_reference_engine}, before the first call that needs the
engine.  \code{vorn_use_reference_engine} checks which engine answers
after it has set \env{VORN_HOME}: when another engine is loaded already it
raises a condition of class \code{"vorn_engine_in_use"} (also a
\code{"vorn_invalid_argument"}) saying that the engine in use stays.
}
\value{
\code{vorn_reference_engine}: the folder of the installed reference engine,
with its trailing separator.

\code{vorn_use_reference_engine}: the previous value of \env{VORN_HOME},
invisibly, or \code{NA} if it was not set.

Both signal a condition of class \code{"vorn_error"} with code 8011 if the
package was installed without its engine.
}
\seealso{\code{\link{vorn_engine_profile}} for what the package needs to know
  of an engine, \code{\link{session}} for the engine's settings,
  \code{\link{vorn_not_loaded}} for an engine that cannot be loaded,
  \code{\link{vorn}} for the functions by task.}
\examples{
vorn_reference_engine()

old <- vorn_use_reference_engine()
Sys.getenv("VORN_HOME")
vorn_unicode()

# Put VORN_HOME back as it was.
if (is.na(old)) Sys.unsetenv("VORN_HOME") else Sys.setenv(VORN_HOME = old)
}
