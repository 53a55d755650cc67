\name{datasets}
\alias{datasets}
\alias{vorn_start_data_step}
\alias{vorn_end_data_step}
\alias{vorn_data_step}
\alias{vorn_create_dataset}
\alias{vorn_close_dataset}
\alias{vorn_set_active}
\alias{vorn_datasets}
\alias{vorn_dataset_variables}
\alias{vorn_insert_variable}
\alias{vorn_set_variable_label}
\alias{vorn_set_variable_format}
\alias{vorn_set_measurement_level}
\alias{vorn_set_missing_values}
\alias{vorn_set_value_label}
\alias{vorn_insert_case}
\alias{vorn_set_cell}
\title{Data steps and named datasets of the Vorn engine}
\description{
Open and end data steps; create, list, activate and close the engine's
datasets; define their variables and dictionary; insert cases, set cells
and write a data frame as cases.  Every function that acts on a dataset
takes the dataset's name first.
}
\usage{
vorn_start_data_step()
vorn_end_data_step()
vorn_data_step(code)
vorn_create_dataset(dataset, replace = FALSE, activate = FALSE)
vorn_close_dataset(dataset)
vorn_set_active(dataset)
vorn_datasets(opened = FALSE)
vorn_dataset_variables(dataset)
vorn_insert_variable(dataset, name, type = 0L, index = NULL)
vorn_set_variable_label(dataset, variable, label)
vorn_set_variable_format(dataset, variable, type, width, decimals = 0L)
vorn_set_measurement_level(dataset, variable, level)
vorn_set_missing_values(dataset, variable, values = NULL, range = NULL)
vorn_set_value_label(dataset, variable, value, label)
vorn_insert_case(dataset, index)
vorn_set_cell(dataset, case, variable, value)
}
\arguments{
\item{code}{R code to run inside a data step.}
\item{dataset}{a single string: the name of the dataset to create, close,
  activate, read or edit.}
\item{name}{a single string: the new variable's name.}
\item{replace}{\code{TRUE} or \code{FALSE}: whether an existing dataset of
  that name is emptied and reused; otherwise such a name is refused.}
\item{activate}{\code{TRUE} or \code{FALSE}: whether the new dataset becomes
  the active dataset.}
\item{opened}{\code{TRUE} for the datasets the current data step created
  only, \code{FALSE} for every dataset the engine holds.}
\item{type}{a single whole number.  For a variable: 0 for a number,
  otherwise the width in bytes of a string (at most the engine's widest
  string where its profile gives it: 32767 for the reference engine).  For a format: the
  engine's format type code (5 F, 3 COMMA, 4 DOLLAR, 6 N, 17 E, 20 DATE,
  22 TIME, 23 DATETIME; 1 A or 2 AHEX for strings).}
\item{index}{a single whole number: the 1-based position the new variable
  or case will have (a variable goes after the last one when \code{NULL}).}
\item{variable}{one variable of \code{dataset}: its name, or its 1-based
  position (\code{vorn_set_cell}: one or several).}
\item{label}{the label text: a single string, or for
  \code{vorn_set_value_label} one string per value.}
\item{width, decimals}{single whole numbers: the display format's width and
  decimals.}
\item{level}{\code{"unknown"}, \code{"nominal"}, \code{"ordinal"} or
  \code{"scale"}.}
\item{values}{up to three missing values, numbers for a numeric variable
  and texts for a string variable; with a range, at most one number.
  \code{NULL} or a zero-length vector, without a range, removes the
  definition.}
\item{range}{for a numeric variable, \code{c(low, high)}: every number from
  \code{low} to \code{high} is missing.}
\item{value}{values of the variable's type (numbers for a numeric variable,
  texts for a string one): for \code{vorn_set_value_label} the values to
  label, for \code{vorn_set_cell} the cells' values (\code{NA} makes a
  number system-missing and a text the empty text, as
  \code{\link{vorn_write_cases}} does: see there what reads back).}
\item{case}{whole numbers: the 1-based positions of the cases.}
}
\details{
Creating and closing datasets and every edit need an open data step
(\code{vorn_data_step} opens one around its code and ends it also when the
code fails); listing, activating and reading a dataset's variables do not.
Ending the data step keeps the datasets and the active dataset.

The scalar functions take one dataset, one variable and one value each.
Two are vectorised: \code{vorn_set_value_label} sets one label per element
of \code{value} (\code{label} as long as \code{value}), and
\code{vorn_set_cell} sets one cell per element, \code{case},
\code{variable} and \code{value} recycled to the longest of them (each of
length 1 or that length, none empty).  Both check every value before the
first is set.

A new variable's name is checked by the same rule as those of
\code{\link{vorn_define_variables}} and the columns of
\code{\link{vorn_create_dataset_from}}: as far as the engine profile gives
the engine's naming rules (for the reference engine 1 to 64 bytes, no
blanks or control characters), a name the engine would refuse is refused
before it is asked.

Data frames are written by \code{\link{vorn_write_cases}} and
\code{\link{vorn_create_dataset_from}}.
}
\value{
\code{vorn_datasets} gives the names; \code{vorn_dataset_variables} a data
frame of \code{name} and \code{type}; \code{vorn_data_step} the value of
\code{code}, invisibly; the others \code{TRUE} invisibly.
}
\section{Conditions}{
Arguments are checked before the engine is called: a wrong type, length,
\code{NA}, a position outside the dataset, a name it does not have or a
text longer than a string variable's width raise a
\code{"vorn_invalid_argument"} condition naming the argument.  A code from
the engine raises a \code{"vorn_engine_error"} carrying the code and its
meaning, for instance code 10 when no data step is open; its message
names what the call concerned (the dataset, the variable, the case, and
the dataset's number of cases where the package can know it: for the
dataset it made active) and adds the next step where the package knows
one (\code{vorn_data_step()} when it has no data step open,
\code{replace = TRUE} when a dataset of the name exists).  See
\code{\link{vorn_error}}.
}
\seealso{\code{\link{vorn_create_dataset_from}} and
  \code{\link{vorn_write_cases}} to write a data frame,
  \code{\link{dictionary}} for the active dataset's dictionary,
  \code{\link{vorn}} for the functions by task.}
\examples{
vorn_use_reference_engine()
vorn_data_step({
  vorn_create_dataset("edit_example", replace = TRUE)
  vorn_insert_variable("edit_example", "id")
  vorn_insert_variable("edit_example", "group", type = 8L)
  vorn_insert_case("edit_example", 1)
  vorn_insert_case("edit_example", 2)
  vorn_set_cell("edit_example", 1:2, "id", c(101, 102))
  vorn_set_cell("edit_example", 1:2, 2, c("a", "b"))
  vorn_set_variable_label("edit_example", "id", "Identifier")
  vorn_set_variable_format("edit_example", "id", type = 5L, width = 6L)
  vorn_set_measurement_level("edit_example", "group", "nominal")
  vorn_set_value_label("edit_example", "group", c("a", "b"), c("first", "second"))
  vorn_set_missing_values("edit_example", "id", 999)
  vorn_datasets(opened = TRUE)
})
vorn_dataset_variables("edit_example")
vorn_set_active("edit_example")
vorn_read_cases()

vorn_data_step({
  vorn_create_dataset_from("small_example", data.frame(x = 1:3, g = c("a", "b", "c")),
                           replace = TRUE)
  vorn_close_dataset("small_example")
})
vorn_datasets()

# A failure is a condition carrying the engine's code.
tryCatch(vorn_create_dataset("outside"), vorn_error = function(e) conditionMessage(e))
}
