# The print methods of the dictionary and of missing-value definitions.

#' @rdname dictionary
#' @export
print.vorn_dictionary <- function(x, ...) {
  print(structure(x, class = "data.frame", value_labels = NULL, missing_values = NULL), ...)
  labels <- attr(x, "value_labels")
  if (length(labels)) {
    cat("Value labels:\n")
    for (name in names(labels)) {
      l <- labels[[name]]
      cat(sprintf("  %s: %s\n", name, paste(shown_value(l$value, quoted),
                                             shown_value(l$label, quoted), collapse = ", ")))
    }
  }
  missing <- attr(x, "missing_values")
  unread <- vapply(missing, function(m) is.null(m$values) && is.null(m$range), TRUE)
  if (any(!unread)) {
    cat("Missing values:\n")
    for (name in names(missing)[!unread]) {
      cat(sprintf("  %s: %s\n", name, missing_values_text(missing[[name]])))
    }
  }
  if (any(unread)) print_unread_missing(missing[unread])
  invisible(x)
}

# Definitions whose format code the profile does not give: whether one of
# them means "none" is the engine's to say, so they are listed once per
# answer of the engine, with the variables that gave it, not once a
# variable.
print_unread_missing <- function(missing) {
  answers <- vapply(missing, unread_missing_text, "")
  cat(paste("Missing values, as the engine answers (the engine profile in use gives no",
            "missing_formats, so the meaning of the codes is the engine's):\n"))
  # The most common answer first; equal counts in the order of the variables.
  counts <- table(factor(answers, unique(answers)))
  for (answer in names(counts)[order(-counts)]) {
    cat(sprintf("  %s: %s\n", answer, few_names(names(missing)[answers == answer])))
  }
}

# Up to 6 names, then how many more.
few_names <- function(names, most = 6L) {
  if (length(names) <= most) return(paste(names, collapse = ", "))
  sprintf("%s and %d more", paste(names[seq_len(most - 1L)], collapse = ", "),
          length(names) - most + 1L)
}

unread_missing_text <- function(x) {
  sprintf("format code %d, values %s", x$format, paste(shown_missing(x$raw), collapse = ", "))
}

shown_missing <- function(v) if (is.character(v)) paste0("\"", v, "\"") else format(v)

# A definition as the print methods show it, after the variable's name.
missing_values_text <- function(x) {
  if (is.null(x$values) && is.null(x$range)) {
    return(sprintf("%s (the code's meaning is the engine's)", unread_missing_text(x)))
  }
  parts <- c(if (!is.null(x$range)) sprintf("%s to %s", shown_missing(x$range[1]),
                                            shown_missing(x$range[2])),
             if (length(x$values)) paste(shown_missing(x$values), collapse = ", "))
  if (length(parts)) paste(parts, collapse = "; ") else "none"
}

#' @rdname dictionary
#' @export
print.vorn_missing_values <- function(x, ...) {
  cat(sprintf("<missing values of %s> %s\n", x$variable, missing_values_text(x)))
  invisible(x)
}
