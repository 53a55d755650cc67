\name{output}
\alias{output}
\alias{vorn_start_procedure}
\alias{vorn_end_procedure}
\alias{vorn_post_output}
\alias{vorn_text_block}
\alias{vorn_table_key}
\alias{vorn_dimension_key}
\alias{vorn_format_spec}
\alias{vorn_xpath_snapshot}
\alias{vorn_xpath_remove}
\alias{vorn_xpath_handles}
\alias{vorn_xpath}
\alias{vorn_output_html}
\alias{print.vorn_table_key}
\alias{print.vorn_dimension_key}
\title{Output of the Vorn engine: procedures, pivot tables and XPath queries}
\description{
Write into the engine's output: open and close a procedure, post text, add
text blocks and build pivot tables with cell formats and footnotes
(\code{\link{vorn_pivot_table}} builds one from a matrix, a data frame or a
\code{table}, and \code{\link{vorn_plot}} adds a plot).  Take a snapshot of
the output under a handle and query it by XPath.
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
vorn_xpath_snapshot(handle)
vorn_xpath_remove(handle)
vorn_xpath_handles()
vorn_xpath(handle, expression, context = "", type = "character")
vorn_output_html()
\method{print}{vorn_table_key}(x, ...)
\method{print}{vorn_dimension_key}(x, ...)
}
\arguments{
\item{name}{a single string: a procedure's name, a text block's heading or
  a dimension's name.}
\item{text}{a character vector: the lines of the text to post or of the
  text block (joined by newlines).}
\item{outline}{a single string: the entry of a table or text block in the
  output's outline.}
\item{skip}{a single whole number, 0 or more: blank lines before a text
  block.}
\item{title}{a single string: a table's title.}
\item{subtype}{a single string: a table's subtype (template name).}
\item{hide_from_outline}{\code{TRUE} or \code{FALSE}: whether the table is
  left out of the outline.}
\item{place}{\code{"row"}, \code{"column"} or \code{"layer"}, which the engine
  profile turns into the engine's number (\code{\link{vorn_engine_profile}}); where
  the profile gives no such numbers, the engine's number itself.}
\item{position}{a single whole number: the dimension's position within its
  place, outermost first.}
\item{hide_name, hide_labels}{\code{TRUE} or \code{FALSE}: whether the
  dimension's name, or its category labels, are hidden.}
\item{kind}{a cell format: one of \code{"Coefficient"}, \code{"CoefficientSE"},
  \code{"CoefficientVar"}, \code{"Correlation"}, \code{"GeneralStat"},
  \code{"Mean"}, \code{"Count"}, \code{"Percent"}, \code{"PercentNoSign"},
  \code{"Proportion"}, \code{"Significance"}, \code{"Residual"},
  \code{"Variable"}, \code{"StdDev"}, \code{"Difference"}, \code{"Sum"}
  (exactly so written).}
\item{param}{the parameter of the formats Mean, StdDev, Difference and Sum
  (a whole number of extra decimals, 0 to 10) and Variable (a variable of
  the active dataset by name or 1-based position, whose decimals the cells
  take); the other formats ignore it.}
\item{x}{for the print methods the key to print.}
\item{handle}{a single string: the name of an XPath snapshot.}
\item{expression}{a single string: the XPath expression evaluated at each
  context node.}
\item{context}{a single string: an XPath expression selecting the context
  nodes; empty for the whole document.}
\item{type}{what the answers are read as: \code{"character"} (the texts
  as the engine gives them), \code{"numeric"} (numbers, as XPath writes
  them: \code{3}, \code{-0.5}, \code{NaN}, \code{Infinity}) or
  \code{"logical"} (\code{true} and \code{false}).}
\item{...}{ignored.}
}
\details{
A pivot table lives in the open procedure; tables and text blocks need one,
and procedures do not nest.  A table is named by its key, an object of
class \code{"vorn_table_key"} made by \code{vorn_table_key} (a list of
\code{outline}, \code{title}, \code{subtype} and \code{hide_from_outline});
a dimension by its key of class \code{"vorn_dimension_key"} made by
\code{vorn_dimension_key} (a list of \code{name}, \code{place},
\code{position}, \code{hide_name} and \code{hide_labels}).  Every member
takes part in naming the table or dimension.  A cell is filled at the
latest category named in every dimension.  The cell format in force shapes
every number cell set after it.  Footnotes are marked a, b, c, ... within a
table, in the order they are added.  All arguments are scalars except
\code{text}, \code{format} and \code{notes}.

\code{vorn_xpath_snapshot} copies the output as it stands into an XML
document kept under the handle; \code{vorn_xpath} evaluates an expression at
each node that \code{context} selects and returns the text of every node
found (or the value of a number, text or truth result), read as
\code{type} says: \code{vorn_xpath(h, "count(//cell)", type = "numeric")}
is a number.  An answer that is not of that type raises a
\code{"vorn_invalid_argument"} condition naming \code{type}.  In the reference
engine's snapshot the root element \code{output} holds a \code{procedure}
element (attribute \code{name}) for each procedure and a \code{posted}
element for text posted outside procedures.  A procedure holds its
\code{pivotTable}, \code{textBlock} and \code{posted} elements in the order
they were made.  A \code{pivotTable} (attributes \code{subtype},
\code{hideFromOutline}, \code{titleHidden}) holds \code{outlineTitle},
\code{title}, \code{caption} (when not empty), a \code{dimension} element
per dimension (attributes \code{name}, \code{place}, \code{position}) with
its \code{category} elements, a \code{cell} element per cell and a
\code{footnote} element (attribute \code{marker}) per footnote.  A cell's
text is its value as shown; its attributes are \code{kind},
\code{format} and \code{value} (the number), and it holds an empty
\code{at} element (attributes \code{dimension} and \code{category}) for
each of its coordinates, so that \code{cell[at[@category='a']]} selects the
cells of category \code{a}.  An outline title, title, dimension, category
or cell with footnotes lists their markers in its attribute
\code{footnotes}.

\code{vorn_output_html} writes the output as an HTML page and returns its
path: \file{vorn-output.html} in the folder set by
\code{\link{vorn_set_temp_folder}}, else in \env{TMPDIR}, with copies of
its graphics in the folder \file{vorn-output-files} beside it.  The page
has an outline whose entries link to the procedures, tables, text blocks
and graphics; each table has its title and caption above it and its
footnotes under it, and scrolls in a box of its own when it is wider than
the page.  Numbers of the GeneralStat format line up at their decimal
point, those of the other formats (whose decimals are fixed) at their
right end.  Only the
reference engine writes such a page; with another engine it raises a
\code{"vorn_invalid_argument"} condition that says so.  The package asks
the engine for the page through the reference engine's own extension,
never by loading the engine a second time.
\code{\link{vorn_view_output}} shows it.
}
\value{
\code{vorn_table_key} and \code{vorn_dimension_key} return the key;
\code{vorn_xpath} a vector of the type asked for (by default a character
vector) and \code{vorn_xpath_handles} a character vector;
\code{vorn_output_html} a path; the print methods \code{x} invisibly.  The
others return \code{TRUE} invisibly.
}
\section{Conditions}{
A wrong argument raises a \code{"vorn_invalid_argument"} condition naming
it; a code from the engine a \code{"vorn_engine_error"} carrying the code
and its meaning (81 when no procedure is open, 99 for an unknown handle),
whose message names the XPath handle where the call takes one;
see \code{\link{vorn_error}}.
}
\seealso{\code{\link{vorn_pivot_table}} and \code{\link{vorn_plot}},
  \code{\link{vorn_view_output}} to look at the page,
  \code{\link{vorn}} for the functions by task.}
\examples{
vorn_use_reference_engine()
# The output page goes to R's temporary folder.
vorn_set_temp_folder()
vorn_start_procedure("Summary")
x <- matrix(c(3, 4, 2.5, 3.25), 2, dimnames = list(c("a", "b"), c("N", "Mean")))
key <- vorn_pivot_table(x, "Score by group", caption = "From R", rows = "group",
                        format = c("Count", "Mean"), param = 1L,
                        title_note = "All cases.")
key
vorn_dimension_key("group", "row")
vorn_text_block("Notes", c("line 1", "line 2"))
vorn_post_output("Done.")
vorn_end_procedure()

vorn_xpath_snapshot("out")
vorn_xpath_handles()
vorn_xpath("out", "string(title)", context = "//pivotTable")
vorn_xpath("out", "cell[at[@category='Mean']]", context = "//pivotTable")
vorn_xpath("out", "sum(//cell/@value)", type = "numeric")
vorn_xpath("out", "boolean(//pivotTable/caption)", type = "logical")
vorn_xpath_remove("out")
file.exists(vorn_output_html())
}
