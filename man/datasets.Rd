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
and write a data frame as cases.
}
\usage{
vorn_start_data_step()
vorn_end_data_step()
vorn_data_step(code)
vorn_create_dataset(name, replace = FALSE, activate = FALSE)
vorn_close_dataset(name)
vorn_set_active(name)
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
\item{name}{a dataset's name; for \code{vorn_insert_variable} the new
  variable's name.}
\item{dataset}{the name of the dataset to read or edit.}
\item{replace}{whether an existing dataset of that name is emptied and
  reused; otherwise such a name is refused.}
\item{activate}{whether the new dataset becomes the active dataset.}
\item{opened}{\code{TRUE} for the datasets the current data step created
  only, \code{FALSE} for every dataset the engine holds.}
\item{type}{for a variable: 0 for a number, otherwise the width in bytes of
  a string; for a format: the engine's format type code.}
\item{index}{the 0-based position at which a variable or case is inserted;
  a variable goes to the end by default.}
\item{variable}{a variable's name, or its 0-based position in the dataset.}
\item{label}{a label text.}
\item{width, decimals}{the display format's width and decimals.}
\item{level}{\code{"unknown"}, \code{"nominal"}, \code{"ordinal"} or
  \code{"scale"}.}
\item{values}{up to three missing values (numbers or texts); with a range,
  at most one.}
\item{range}{for a numeric variable, the lowest and highest missing value.}
\item{value}{a value (number or text) to label, or a cell's value.}
\item{case}{the 0-based position of a case.}
}
\details{
Creating and closing datasets and every edit need an open data step;
listing, activating and reading a dataset's variables do not.  Ending the
data step keeps the datasets and the active dataset.

Data frames are written by \code{\link{vorn_write_cases}} and
\code{\link{vorn_create_dataset_from}}.
}
\value{
\code{vorn_datasets} gives the names; \code{vorn_dataset_variables} a data
frame of \code{name} and \code{type}; \code{vorn_data_step} the value of
\code{code}, invisibly; the others \code{TRUE} invisibly.  A code other than
0 from the engine is signalled as a condition of class \code{"vorn_error"}
whose \code{code} element holds it.
}
\examples{
\dontrun{
vorn_data_step({
  vorn_create_dataset_from("small", data.frame(x = 1:3, g = c("a", "b", "c")),
                           activate = TRUE)
})
vorn_datasets()
vorn_dataset_variables("small")
}
}
