\name{vorn_view_output}
\alias{vorn_view_output}
\title{Show the engine's output page}
\description{
Write the engine's output as its HTML page (see
\code{\link{vorn_output_html}}) and open it in R's viewer or in the web
browser.
}
\usage{
vorn_view_output(open = getOption("vorn.open_output"))
}
\arguments{
\item{open}{a function of one argument, the page's path, that shows the
  page, or \code{NULL}.  The default is the option
  \code{vorn.open_output}; when that is not set (\code{NULL}), the page is
  shown by R's viewer (\code{getOption("viewer")}, as an IDE
  sets it) when there is one and the page lies inside R's temporary folder
  (where viewers show files), and \code{\link[utils]{browseURL}} otherwise.}
}
\details{
The page is \file{vorn-output.html} in the folder set by
\code{\link{vorn_set_temp_folder}}, else in R's temporary folder of the
session (\code{\link{tempdir}}), which the package tells the engine until
another folder is set, and where a viewer may show it.  Only the reference
engine writes such a page.
}
\value{
The page's path, invisibly.
}
\section{Conditions}{
An \code{open} that is not a function raises a
\code{"vorn_invalid_argument"} condition, and so does an engine without
the page; see \code{\link{vorn_error}}.
}
\seealso{\code{\link{vorn_output_html}}, \code{\link{vorn_set_temp_folder}},
  \code{\link{vorn_pivot_table}}, \code{\link{vorn}} for the functions by
  task.}
\examples{
vorn_use_reference_engine()
vorn_start_procedure("Viewed")
vorn_text_block("Hello", "A text block to look at.")
vorn_end_procedure()
# Here the page is handed to a function that only prints its name; without
# `open` it opens in the viewer or the browser.
vorn_view_output(open = function(path) cat("would open", basename(path), "\n"))
}
