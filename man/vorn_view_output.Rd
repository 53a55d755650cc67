\name{vorn_view_output}
\alias{vorn_view_output}
\title{Show the engine's output page}
\description{
Write the engine's output as its HTML page (see
\code{\link{vorn_output_html}}) and open it in R's viewer or in the web
browser.
}
\usage{
vorn_view_output(open = getOption("vorn.open_output", default_opener()))
}
\arguments{
\item{open}{a function of one argument, the page's path, that shows the
  page.  The default, unless the option \code{vorn.open_output} names
  another function, uses R's viewer (\code{getOption("viewer")}, as an IDE
  sets it) when there is one and the page lies inside R's temporary folder
  (where viewers show files), and \code{\link[utils]{browseURL}} otherwise.}
}
\details{
The page is \file{vorn-output.html} in the folder set by
\code{\link{vorn_set_temp_folder}}; \code{vorn_set_temp_folder()} (R's
temporary folder) lets a viewer show it.  Only the reference engine writes
such a page.
}
\value{
The page's path, invisibly.
}
\section{Conditions}{
An \code{open} that is not a function raises a
\code{"vorn_invalid_argument"} condition, and so does an engine without
the page; see \code{\link{vorn_error}}.
}
\examples{
vorn_use_reference_engine()
vorn_set_temp_folder()
vorn_start_procedure("Viewed")
vorn_text_block("Hello", "A text block to look at.")
vorn_end_procedure()
# Here the page is handed to a function that only prints its name; without
# `open` it opens in the viewer or the browser.
vorn_view_output(open = function(path) cat("would open", basename(path), "\n"))
}
