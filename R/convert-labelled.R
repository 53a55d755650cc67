# haven's labelled vectors (haven::labelled()): read from variables with
# value labels where the readers are asked to (labelled = TRUE), and
# written as variables with their value labels.  Reading needs haven;
# writing uses only the vectors' attributes.

# A haven::labelled() vector of the values with their value labels, empty
# labels left out (two values may share a label, as haven allows).  The
# variable label is set with the other columns' (read_converted()).
labelled_column <- function(x, labels) {
  keep <- nzchar(labels$labels)
  haven::labelled(x, labels = structure(labels$values[keep], names = labels$labels[keep]))
}

# The value labels of string variable `index` of width `type`, ordered by
# value; the engine may give its values padded to the width, which a text
# of R's does not hold, so trailing blanks are dropped.
string_value_labels <- function(index, type) {
  r <- value_labels_at(index, type)
  values <- sub(" +$", "", r$value)
  o <- order(values)
  list(values = values[o], labels = r$label[o])
}

# The value labels of a labelled vector: its "labels" attribute, a named
# vector of the vector's type (checked by labelled_labels_problem()).
labelled_labels <- function(x) {
  labels <- attr(x, "labels", exact = TRUE)
  if (length(labels) == 0L) return(NULL)
  values <- if (is.character(x)) as.character(labels) else as.double(labels)
  list(values = values, labels = enc2native(names(labels)))
}

# What is wrong with a labelled column's "labels", or NULL.
labelled_labels_problem <- function(x) {
  labels <- attr(x, "labels", exact = TRUE)
  if (length(labels) == 0L) return(NULL)
  if (is.character(x) != is.character(labels) || !is.atomic(labels) || is.object(labels)) {
    return("has value labels (attribute \"labels\") of another type than its values")
  }
  if (is.null(names(labels)) || anyNA(names(labels)) || !all(validEnc(names(labels))) ||
      anyNA(labels)) {
    return("has value labels (attribute \"labels\") without a name for every value, or with NA")
  }
  if (anyDuplicated(labels) > 0L) {
    return("has value labels (attribute \"labels\") that label one value twice")
  }
  NULL
}
