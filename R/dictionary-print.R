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
      cat(sprintf("  %s: %s\n", name, paste(shown_values(l$value),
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
# variable.  The heading says whether the profile gives no format codes at
# all or only not these.
print_unread_missing <- function(missing, profile = profile_or_contract()) {
  answers <- vapply(missing, unread_missing_text, "")
  formats <- profile$missing_formats
  cat(if (is.null(formats)) {
    sprintf(paste("Missing values, as the engine answers (the engine profile in use, \"%s\",",
                  "gives no missing_formats, so the meaning of the codes is the engine's):\n"),
            profile$name)
  } else {
    sprintf(paste("Missing values, as the engine answers (their format codes are not among the",
                  "missing_formats of the engine profile in use, \"%s\": %s; so their",
                  "meaning is the engine's):\n"), profile$name,
            paste(names(formats), formats, collapse = ", "))
  })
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
  sprintf("format code %d, values %s", x$format, paste(shown_values(x$raw), collapse = ", "))
}

# Values as the prints show them: numbers formatted; texts quoted, without
# the blanks that pad them to the variable's width, and cut after 40
# characters, so that a wide string variable does not fill the console.
shown_values <- function(v) {
  if (!is.character(v)) return(format(v))
  vapply(sub(" +$", "", v), shown_text, "", USE.NAMES = FALSE)
}

# A definition as the print methods show it, after the variable's name.
missing_values_text <- function(x) {
  if (is.null(x$values) && is.null(x$range)) {
    return(sprintf("%s (the code's meaning is the engine's)", unread_missing_text(x)))
  }
  parts <- c(if (!is.null(x$range)) sprintf("%s to %s", shown_values(x$range[1]),
                                            shown_values(x$range[2])),
             if (length(x$values)) paste(shown_values(x$values), collapse = ", "))
  if (length(parts)) paste(parts, collapse = "; ") else "none"
}

#' @rdname dictionary
#' @export
print.vorn_missing_values <- function(x, ...) {
  cat(sprintf("<missing values of %s> %s\n", x$variable, missing_values_text(x)))
  invisible(x)
}
