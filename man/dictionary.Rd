\name{dictionary}
\alias{dictionary}
\alias{vorn_dictionary}
\alias{vorn_variable_count}
\alias{vorn_variable_names}
\alias{vorn_variable_format}
\alias{vorn_weight_variable}
\alias{vorn_value_labels}
\alias{vorn_missing_values}
\alias{vorn_attributes}
\alias{vorn_file_attributes}
\alias{vorn_split_variables}
\alias{vorn_mr_sets}
\alias{vorn_set_attribute}
\alias{vorn_set_file_attribute}
\alias{vorn_set_mr_set}
\alias{vorn_define_variables}
\alias{print.vorn_missing_values}
\alias{print.vorn_dictionary}
\alias{print.vorn_format}
\alias{print.vorn_mr_set}
\title{The dictionary of the Vorn engine's datasets}
\description{
Read the dictionary of the active dataset: names, types, labels, display
formats, measurement levels, the weight variable, value labels,
missing-value definitions, custom attributes, split variables and
multiple-response sets.  Write attributes and multiple-response sets into a
named dataset (inside a data step), and append new variables to the active
dataset.
}
\usage{
vorn_dictionary()
vorn_variable_count()
vorn_variable_names()
vorn_variable_format(variable)
vorn_weight_variable()
vorn_value_labels(variable)
vorn_missing_values(variable)
vorn_attributes(variable)
vorn_file_attributes()
vorn_split_variables()
vorn_mr_sets()
vorn_set_attribute(dataset, variable, name, values)
vorn_set_file_attribute(dataset, name, values)
vorn_set_mr_set(dataset, name, label, kind, counted_value, variables)
vorn_define_variables(names, types)
\method{print}{vorn_missing_values}(x, ...)
\method{print}{vorn_dictionary}(x, ...)
\method{print}{vorn_format}(x, ...)
\method{print}{vorn_mr_set}(x, ...)
}
\arguments{
\item{variable}{one variable: its name, or its 1-based position in the
  active dataset (\code{vorn_set_attribute}: in \code{dataset}).}
\item{dataset}{a single string: the name of a dataset.}
\item{name}{a single string: an attribute's or a multiple-response set's
  name.}
\item{values}{a character vector: the attribute's values, in order; a
  zero-length vector removes the attribute.}
\item{label, counted_value}{single strings: a multiple-response set's label
  and counted value.}
\item{kind}{a multiple-response set's kind, the engine's number for it: for
  the reference engine 1 for dichotomies, 2 for categories (the engine
  profile's \code{mr_set_kinds}, \code{\link{vorn_engine_profile}}).}
\item{variables}{the set's variables in \code{dataset}: names or 1-based
  positions.}
\item{names}{a character vector: the names of the new variables.}
\item{types}{whole numbers, one per name or one for all: 0 for a number,
  the width in bytes for a string (at most the widest string of the
  engine's profile, 32767 for the reference engine).}
\item{x}{an object to print.}
\item{...}{ignored.}
}
\details{
The queries take one variable each.  \code{vorn_define_variables} defines
several variables at once and cannot run inside a data step.  Its
\code{names} are checked by the one rule for new variable names (that of
\code{\link{vorn_insert_variable}} and \code{\link{vorn_create_dataset_from}}):
as far as the engine profile gives the engine's naming rules, a name the
engine would refuse, or two names it takes for one, are refused before
it is asked.
}
\value{
\code{vorn_dictionary} returns a data frame of class
\code{"vorn_dictionary"} with one row per variable and the columns
\code{name}, \code{type} (\code{"numeric"}, or \code{"string(8)"} for a
string of 8 bytes), \code{width} (0 for a number, else the string's width
in bytes), \code{label}, \code{format} (as the engine spells it, such as
\code{"F8.2"}) and \code{measure} (\code{"unknown"}, \code{"nominal"},
\code{"ordinal"}, \code{"scale"} or \code{"error"}); its print method
also lists the value labels and missing values of the variables that have
them (the attributes \code{value_labels} and \code{missing_values}).
\code{vorn_variable_format} returns the integers \code{type}, \code{width}
and \code{decimals} of the display format, named, of class
\code{"vorn_format"}, with the format as the engine spells it in the
attribute \code{format}.
\code{vorn_value_labels} returns a data frame of \code{value} and
\code{label}.
\code{vorn_missing_values} returns an object of class
\code{"vorn_missing_values"}: a list of \code{variable} (the name),
\code{values} (the discrete missing values, numbers or texts),
\code{range} (\code{c(low, high)} or \code{NULL}), \code{format} (the
engine's code; for the reference engine 0 none, 1 to 3 discrete values, -2
a range, -3 a range and one value) and \code{raw} (the three values as the
engine gives them); \code{values} and \code{range} are the arguments
\code{\link{vorn_set_missing_values}} takes.  The codes are the engine's:
they are read by the engine profile's \code{missing_formats}
(\code{\link{vorn_engine_profile}}), and where it gives none, \code{values}
and \code{range} are \code{NULL}.
\code{vorn_attributes} and \code{vorn_file_attributes} return named lists
of character vectors; \code{vorn_mr_sets} a named list of objects of class
\code{"vorn_mr_set"} (lists of \code{label}, \code{kind},
\code{counted_value}, \code{option} and \code{variables});
\code{vorn_weight_variable} the weight variable's name or \code{NA}.  The
writers return \code{TRUE} invisibly, the print methods \code{x}
invisibly.
}
\section{Conditions}{
A wrong argument (a position outside the dataset, an unknown name,
numbers for \code{values}) raises a \code{"vorn_invalid_argument"}
condition naming the argument; a code from the engine a
\code{"vorn_engine_error"} (code 14 when there is no active dataset, 63 for
\code{vorn_define_variables} inside a data step); see
\code{\link{vorn_error}}.
}
\seealso{\code{\link{vorn_read_cases}}, which converts the columns as the
  dictionary says; \code{\link{datasets}} to edit a dataset's dictionary;
  \code{\link{vorn}} for the functions by task.}
\examples{
vorn_use_reference_engine()
vorn_data_step({
  vorn_create_dataset_from("dictionary_example",
                           data.frame(id = 1:3, score = c(1.5, 2, 99), group = c("a", "b", "a")),
                           replace = TRUE, activate = TRUE)
  vorn_set_missing_values("dictionary_example", "score", 99)
  vorn_set_value_label("dictionary_example", "group", c("a", "b"), c("first", "second"))
  vorn_set_attribute("dictionary_example", "id", "role", c("key", "unique"))
  vorn_set_file_attribute("dictionary_example", "origin", "example")
  vorn_set_mr_set("dictionary_example", "both", "Id and score", 2L, "1", c("id", "score"))
})
vorn_dictionary()
vorn_variable_names()
vorn_variable_format("score")
vorn_value_labels("group")
vorn_missing_values("score")
vorn_attributes(1)
vorn_file_attributes()
vorn_mr_sets()
vorn_split_variables()
vorn_weight_variable()
vorn_define_variables(c("extra", "note"), c(0, 12))
vorn_variable_count()
}
