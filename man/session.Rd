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
\item{language}{the engine's name of an output language, such as \code{"English"}.}
\item{path}{a folder (\code{vorn_set_temp_folder}) or a graphic file (\code{vorn_graphic}).}
\item{text}{text to convert, or the record-browser text.}
\item{enabled}{whether the record browser is on.}
}
\details{
The engine's library is found in the folder named by the environment
variable \env{VORN_HOME}, which must end with a path separator.
\code{vorn_apply_runtime_locale} sets the process locale (all categories) to
the runtime locale that matches the engine's locale.
}
\value{
The setting read; the setters return \code{TRUE} invisibly.  A code other
than 0 from the engine is signalled as a condition of class
\code{"vorn_error"} whose \code{code} element holds it; 8011 means that the
engine's library is not available.
}
\examples{
\dontrun{
vorn_output_language()
vorn_set_temp_folder()
}
}
