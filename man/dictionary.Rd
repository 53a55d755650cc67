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
}
\arguments{
\item{variable}{a variable of the active dataset, by name or by 0-based
  index (\code{vorn_set_attribute}: the 0-based index in \code{dataset}).}
\item{dataset}{the name of a dataset.}
\item{name}{an attribute's or a multiple-response set's name.}
\item{values}{the attribute's values, in order.}
\item{label, kind, counted_value}{a multiple-response set's label, kind
  (1 dichotomies, 2 categories) and counted value.}
\item{variables}{the names of the set's variables.}
\item{names, types}{names of new variables and their types: 0 for a
  number, the width in bytes for a string.}
}
\value{
\code{vorn_dictionary} returns a data frame with one row per variable and
the columns \code{name}, \code{type} (0 or the string width), \code{label},
\code{format} (such as \code{"F8.2"}) and \code{measure} (\code{"unknown"},
\code{"nominal"}, \code{"ordinal"}, \code{"scale"} or \code{"error"}).
\code{vorn_value_labels} returns a data frame of \code{value} and
\code{label}; \code{vorn_missing_values} a list of the engine's format code
and its three values; \code{vorn_attributes} and
\code{vorn_file_attributes} named lists of character vectors;
\code{vorn_mr_sets} a named list of sets; \code{vorn_weight_variable} the
weight variable's name or \code{NA}.  A code from the engine becomes an
error of class \code{"vorn_error"}.
}
