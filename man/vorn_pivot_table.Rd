\name{vorn_pivot_table}
\alias{vorn_pivot_table}
\alias{vorn_plot}
\title{Tables and plots from R in the engine's output}
\description{
\code{vorn_pivot_table} builds a pivot table in the open procedure from
what R tabulates with: a numeric matrix, a data frame of numbers, or a
\code{table} or \code{xtabs} of two or three dimensions.
\code{vorn_plot} draws an R plot into a PNG file and gives it to the
engine as a graphic.
}
\usage{
vorn_pivot_table(x, title, caption = NULL, outline = title,
                 subtype = "Table", rows = NULL, columns = NULL,
                 layers = NULL, format = NULL, param = 0L, notes = NULL,
                 title_note = NULL, outline_note = NULL)
vorn_plot(plot, width = 480, height = 480, res = 96, label = NULL, ...)
}
\arguments{
\item{x}{a numeric matrix or a data frame of numeric columns, whose rows
  and columns become the categories of the table's row and column
  dimension and whose dimnames their labels; or a table of 2 or 3
  dimensions (\code{\link{table}}, \code{\link{xtabs}}), whose levels
  become the categories of a row, a column and, for the third dimension,
  a layer dimension.}
\item{title}{a single string: the table's title.}
\item{caption}{the table's caption, a single string, or \code{NULL}.}
\item{outline}{a single string: the table's entry in the output's outline.}
\item{subtype}{a single string: the table's subtype (template name).}
\item{rows, columns, layers}{single strings naming the row, the column
  and the layer dimension, or \code{NULL}: then the names of \code{x}'s
  dimnames (as \code{xtabs(~ cyl + gear)} gives them), else
  \code{"Rows"}, \code{"Columns"} and \code{"Layers"}.  \code{layers} is
  for a table of 3 dimensions only.}
\item{format}{cell formats (names as for \code{\link{vorn_format_spec}}),
  one per column of \code{x} (recycled), or \code{NULL}: \code{"Count"}
  for a table of whole numbers, the format in force for anything else.}
\item{param}{the parameter of the formats Mean, StdDev, Difference and Sum
  (extra decimals) and Variable (a variable of the active dataset); see
  \code{\link{vorn_format_spec}}.}
\item{notes}{a character matrix (or, for a table of 3 dimensions, an
  array) of the shape of \code{x} holding cell footnotes, \code{NA} for
  none; or \code{NULL}.}
\item{title_note, outline_note}{single strings, footnotes of the title and
  of the outline entry, or \code{NULL}.}
\item{plot}{what to draw, evaluated once the picture's device is open:
  code that draws, such as \code{plot(1:10)}; a recorded plot
  (\code{\link[grDevices]{recordPlot}}), which is replayed; or code whose
  visible value is an object that draws when printed (a ggplot2 or a
  lattice plot), which is printed.}
\item{width, height}{whole numbers, 1 or more: the picture's size in
  pixels.}
\item{res}{a number above 0: its resolution in pixels an inch, which sets
  the size of text and symbols.}
\item{label}{\code{NULL} or a character vector of texts that are not
  empty: the labels of the pictures, recycled over the pages; they take
  the place of the pages' own titles.}
\item{...}{further arguments of \code{\link[grDevices]{png}}, such as
  \code{bg}, \code{pointsize} or \code{type}; not \code{filename},
  \code{width}, \code{height}, \code{units} or \code{res}.}
}
\details{
A table's categories are added in the order of \code{x}'s rows, columns
and layers; a table's \code{NA} level is labelled \code{<NA>}, as R prints
it.  The places of the dimensions are the engine's numbers for the row,
column and layer places, which come from the engine profile
(\code{\link{vorn_engine_profile}}, \code{dimension_places}); with a
profile that gives none, \code{vorn_pivot_table} is refused.  The formats
a table sets (its \code{format}, or Count for counts) hold for its cells
only: afterwards GeneralStat is in force, whatever
\code{\link{vorn_format_spec}} set before (the engine cannot be asked for
the format in force).

\code{vorn_plot} draws with \code{\link[grDevices]{png}} into the folder
set by \code{\link{vorn_set_temp_folder}}, or R's temporary folder when
none is set, and closes its device whatever happens, an error in the
plot code included; a device that was current before stays current.
Every page the plot draws becomes a picture, given to the engine in
order with \code{\link{vorn_graphic}}.  What the engine is told is what
the engine profile says a graphic's text names (its \code{graphic_text}):
the file's path for the reference engine, its name within the temporary
folder for an engine that looks there; for an engine whose profile does
not say, the path as written.  The files stay where they are: the engine
may read them at any time.

The reference engine shows each graphic in its output page
(\code{\link{vorn_output_html}}) at its place among the tables and text
blocks, and lists it in the page's outline, labelled by the picture's
title.  \code{vorn_plot} gives each picture a title (PNG's \code{"Title"}
text): its \code{label} when one is given; else the title of its page,
as \code{title()} drew it (\code{plot}, \code{hist}, \code{barplot} and
the like draw their \code{main} with it), or that of a ggplot2 or lattice
object; else none, and the page numbers it ("Graphic 3").  It copies the picture into
the folder \file{vorn-output-files} beside the page and refers to the
copy by a relative path, so that the page's folder can be moved or sent
as a whole.
}
\value{
\code{vorn_pivot_table} returns the table's key (\code{\link{vorn_table_key}})
invisibly; \code{vorn_plot} the paths of the pictures drawn, invisibly.
}
\section{Conditions}{
A wrong argument raises a \code{"vorn_invalid_argument"} condition naming
it, and so does a plot that draws nothing (\code{plot}) and device
arguments with which \code{png} does not open (\code{...}); a code from the
engine a \code{"vorn_engine_error"} (81 when no procedure is open).  A
table needs the engine's numbers for its dimension places (row, column,
layer) from the engine profile; where the profile in use gives none,
\code{vorn_pivot_table} raises a \code{"vorn_invalid_argument"} condition
that says so and names no argument (none of them is at fault); see
\code{\link{vorn_error}}.  An error of the plot code itself is raised as it
is.
}
\seealso{\code{\link{output}} for procedures, keys, cell formats and XPath
queries; \code{\link{vorn_view_output}} to look at the page.;
  \code{\link{vorn}} for the functions by task}
\examples{
vorn_use_reference_engine()
vorn_set_temp_folder()
vorn_start_procedure("Cars")
# Counts by cylinders and gears: the levels become the categories, and
# the table's cells take the Count format.
vorn_pivot_table(table(mtcars$cyl, mtcars$gear), "Cars by cylinders and gears",
                 rows = "cylinders", columns = "gears")
# xtabs() names its dimensions; the third becomes a layer dimension.
vorn_pivot_table(xtabs(~ cyl + gear + am, mtcars), "Cars by transmission",
                 caption = "am: 0 automatic, 1 manual")
# Sums of weights are not counts; here they take the Mean format, with a
# decimal more.
vorn_pivot_table(xtabs(wt ~ cyl + gear, mtcars), "Weight by cylinders and gears",
                 format = "Mean", param = 1L)
# A plot, shown in the output page after the tables.
vorn_plot(plot(mpg ~ wt, data = mtcars, main = "Miles per gallon by weight"),
          width = 400, height = 300)
vorn_end_procedure()

vorn_xpath_snapshot("cars")
vorn_xpath("cars", "dimension/@name", context = "//pivotTable[title='Cars by transmission']")
vorn_xpath("cars", "count(//pivotTable)", type = "numeric")
vorn_xpath_remove("cars")
file.exists(vorn_output_html())
}
