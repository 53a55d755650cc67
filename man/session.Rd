\name{session}
\alias{session}
\alias{vorn_unicode}
\alias{vorn_output_language}
\alias{vorn_set_output_language}
\alias{vorn_locale}
\alias{vorn_runtime_locale}
\alias{vorn_apply_runtime_locale}
\alias{vorn_output_width}
\alias{vorn_set_temp_folder}
\alias{vorn_file_handles}
\alias{vorn_transcode}
\alias{vorn_graphic}
\alias{vorn_record_browser}
\title{Session settings of the Vorn engine}
\description{
Read and set the engine's environment: Unicode mode, output language,
locales, output width, the folder for R's temporary files, file handles,
text conversion, graphic requests and the record-browser output.
}
\usage{
vorn_unicode()
vorn_output_language()
vorn_set_output_language(language)
vorn_locale()
vorn_runtime_locale()
vorn_apply_runtime_locale()
vorn_output_width()
vorn_set_temp_folder(path = tempdir())
vorn_file_handles()
vorn_transcode(text)
vorn_graphic(path)
vorn_record_browser(text, enabled = TRUE)
}
\arguments{
\item{language}{a single string: the engine's name of an output language,
  such as \code{"English"}.}
\item{path}{a single string: a folder (\code{vorn_set_temp_folder}, by
  default R's temporary folder) or a graphic file (\code{vorn_graphic}).}
\item{text}{for \code{vorn_transcode} a character vector of texts to
  convert; for \code{vorn_record_browser} a single string.}
\item{enabled}{\code{TRUE} or \code{FALSE}: whether the record browser is
  on.}
}
\details{
The engine's library is found in the folder named by the environment
variable \env{VORN_HOME} (see \code{\link{vorn_reference_engine}}).
Until \code{vorn_set_temp_folder} names a folder, the package tells the
engine R's temporary folder of the session (\code{\link{tempdir}}), when
the package loads and before the first procedure or posted text, so that the
engine's files (the reference engine's output page) stay out of the
folder that every session shares.
\code{vorn_apply_runtime_locale} sets the process locale (all categories) to
the runtime locale that matches the engine's locale.

\code{vorn_transcode} is vectorised: each element is converted on its own
(\code{NA} stays \code{NA}).  Its texts are handed to the engine byte for
byte, since they are meant to be in the engine's code page; the other
functions take one value per argument.
}
\value{
The setting read; \code{vorn_transcode} a character vector as long as
\code{text}; the setters return \code{TRUE} invisibly.
}
\section{Conditions}{
A wrong argument raises a \code{"vorn_invalid_argument"} condition naming
it; a code from the engine a \code{"vorn_engine_error"} (3 for an unknown
language, 4 for a folder that does not exist), whose message names the
folder or the graphic file given; an engine that cannot be
loaded a \code{"vorn_not_loaded"} condition whose message says what was
tried.  See \code{\link{vorn_error}}.
}
\seealso{\code{\link{vorn_reference_engine}} for \env{VORN_HOME},
  \code{\link{vorn_plot}} for pictures in the output,
  \code{\link{vorn}} for the functions by task.}
\examples{
vorn_use_reference_engine()
vorn_unicode()
vorn_output_language()
vorn_set_output_language("French")
vorn_output_language()
vorn_set_output_language("English")
vorn_locale()
vorn_runtime_locale()
vorn_output_width()
vorn_set_temp_folder()
vorn_file_handles()
vorn_transcode(c("plain", NA))
vorn_record_browser("records", enabled = FALSE)
graphic <- tempfile(fileext = ".png")
file.create(graphic)
vorn_graphic(graphic)
}
