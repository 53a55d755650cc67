\name{output}
\alias{output}
\alias{vorn_start_procedure}
\alias{vorn_end_procedure}
\alias{vorn_post_output}
\alias{vorn_text_block}
\alias{vorn_table_key}
\alias{vorn_dimension_key}
\alias{vorn_format_spec}
\alias{vorn_pivot_table}
\alias{vorn_xpath_snapshot}
\alias{vorn_xpath_remove}
\alias{vorn_xpath_handles}
\alias{vorn_xpath}
\alias{vorn_output_html}
\title{Output of the Vorn engine: procedures, pivot tables and XPath queries}
\description{
Write into the engine's output: open and close a procedure, post text, add
text blocks and build pivot tables with cell formats and footnotes.  Take a
snapshot of the output under a handle and query it by XPath.
}
\usage{
vorn_start_procedure(name)
vorn_end_procedure()
vorn_post_output(text)
vorn_text_block(name, text, outline = "", skip = 0L)
vorn_table_key(title, outline = title, subtype = "Table",
               hide_from_outline = FALSE)
vorn_dimension_key(name, place = "row", position = 1L,
                   hide_name = FALSE, hide_labels = FALSE)
vorn_format_spec(kind, param = 0L)
vorn_pivot_table(x, title, caption = NULL, outline = title,
                 subtype = "Table", rows = "Rows", columns = "Columns",
                 format = NULL, param = 0L, notes = NULL,
                 title_note = NULL, outline_note = NULL)
vorn_xpath_snapshot(handle)
vorn_xpath_remove(handle)
vorn_xpath_handles()
vorn_xpath(handle, context = "", expression)
vorn_output_html()
}
\arguments{
\item{name}{a procedure's name; a text block's heading; a dimension's name.}
\item{text}{text to post, or the lines of a text block.}
\item{outline}{the entry of a table or text block in the output's outline.}
\item{skip}{blank lines before a text block.}
\item{title}{a table's title.}
\item{subtype}{a table's subtype (template name).}
\item{hide_from_outline}{whether the table is left out of the outline.}
\item{place}{\code{"row"}, \code{"column"} or \code{"layer"}.}
\item{position}{the dimension's position within its place, outermost first.}
\item{hide_name, hide_labels}{whether the dimension's name, or its category
  labels, are hidden.}
\item{kind}{a cell format: one of \code{"Coefficient"}, \code{"CoefficientSE"},
  \code{"CoefficientVar"}, \code{"Correlation"}, \code{"GeneralStat"},
  \code{"Mean"}, \code{"Count"}, \code{"Percent"}, \code{"PercentNoSign"},
  \code{"Proportion"}, \code{"Significance"}, \code{"Residual"},
  \code{"Variable"}, \code{"StdDev"}, \code{"Difference"}, \code{"Sum"}.}
\item{param}{the parameter of the formats Mean, StdDev, Difference and Sum
  (extra decimals) and Variable (a variable index of the active dataset).}
\item{x}{a numeric matrix or data.frame: its rows and columns become the
  categories of the table's row and column dimension.}
\item{caption}{the table's caption, or \code{NULL}.}
\item{rows, columns}{the names of the row and the column dimension.}
\item{format}{cell formats, one per column of \code{x} (recycled), or
  \code{NULL} for the format in force.}
\item{notes}{a character matrix of the shape of \code{x} holding cell
  footnotes, \code{NA} for none.}
\item{title_note, outline_note}{footnotes of the title and of the outline
  entry, or \code{NULL}.}
\item{handle}{the name of an XPath snapshot.}
\item{context}{an XPath expression selecting the context nodes; empty for
  the whole document.}
\item{expression}{the XPath expression evaluated at each context node.}
}
\details{
A pivot table lives in the open procedure; tables and text blocks need one,
and procedures do not nest.  A table is named by its key (see
\code{vorn_table_key}), a dimension by its key (\code{vorn_dimension_key});
a cell call fills the cell at the latest category named in every dimension.
The cell format in force shapes every number cell set after it.
Footnotes are marked a, b, c, ... within a table, in the order they are
added.

\code{vorn_xpath_snapshot} copies the output as it stands into an XML
document kept under the handle; \code{vorn_xpath} evaluates an expression at
each node that \code{context} selects and returns the text of every node
found (or the value of a number, text or truth result).  The engine's
documentation (\file{engine/docs/output.md}) describes the document.

\code{vorn_output_html} writes the output as an HTML page and returns its
path: \file{vorn-output.html} in the folder set by
\code{vorn_set_temp_folder}, else in \env{TMPDIR}.  Only the reference engine
writes such a page; another engine gives code 9000.
}
\value{
\code{vorn_table_key} and \code{vorn_dimension_key} return the key as a
list; \code{vorn_pivot_table} returns its table key invisibly;
\code{vorn_xpath} and \code{vorn_xpath_handles} a character vector;
\code{vorn_output_html} a path.  The others return \code{TRUE} invisibly.  A
code other than 0 from the engine is signalled as a condition of class
\code{"vorn_error"} whose \code{code} element holds it.
}
\examples{
\dontrun{
vorn_start_procedure("Summary")
x <- matrix(c(3, 4, 2.5, 3.25), 2, dimnames = list(c("a", "b"), c("N", "Mean")))
vorn_pivot_table(x, "Score by group", format = c("Count", "Mean"))
vorn_end_procedure()
vorn_xpath_snapshot("out")
vorn_xpath("out", "//pivotTable", "string(title)")
vorn_output_html()
}
}
