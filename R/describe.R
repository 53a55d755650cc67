# How messages show the values they were given: a few words on what a
# value is, texts quoted and cut, ranges in words.

# A few words on what `x` is, for messages.
describe <- function(x) {
  if (is.null(x)) return("NULL")
  if (is.function(x)) return("a function")
  if (is.data.frame(x)) return("a data frame")
  if (inherits(x, "table") || length(dim(x)) == 1L) return(describe_dimensions(x))
  if (is.matrix(x) || is.array(x)) {
    return(with_article(sprintf("%s %s of %s", typeof(x), if (is.matrix(x)) "matrix" else "array",
                                paste(dim(x), collapse = " x "))))
  }
  kind <- if (is.factor(x)) "factor" else if (is.list(x)) "list" else if (is.atomic(x)) {
    paste(typeof(x), "vector")
  } else typeof(x)
  if (is.atomic(x) && length(x) == 1L) {
    if (is.na(x)) return(sprintf("NA (%s)", kind))
    value <- if (is.character(x)) shown_text(x) else format(x)
    return(sprintf("%s (%s)", value, kind))
  }
  with_article(sprintf("%s of length %d", kind, length(x)))
}

# A table, or an array of 1 dimension, by its number of dimensions and
# their extents ("an array of 2" would read as a count).
describe_dimensions <- function(x) {
  d <- dim(x)
  what <- if (inherits(x, "table")) "table" else paste(typeof(x), "array")
  extents <- if (length(d) == 1L) {
    sprintf("%d %s", d, if (inherits(x, "table")) "levels" else "elements")
  } else paste(d, collapse = " x ")
  with_article(sprintf("%s of %d dimension%s (%s)", what, length(d),
                       if (length(d) == 1L) "" else "s", extents))
}

# "a" or "an" before a phrase, as its first letter sounds.
with_article <- function(phrase) {
  paste(if (grepl("^[aeiou]", phrase)) "an" else "a", phrase)
}

# A text quoted as R prints it, whole: a name the user gave.
quoted <- function(text) encodeString(text, quote = "\"")

# A value as messages show it: a text by `show` (cut, or `quoted` whole),
# anything else formatted.
shown_value <- function(x, show = shown_text) if (is.character(x)) show(x) else format(x)

# A text as messages show it: quoted, cut after 40 characters, or only
# its size when it is not valid in its encoding.
shown_text <- function(x) {
  if (!validEnc(x) || Encoding(x) == "bytes") return(sprintf("a text of %d bytes", nchar(x, "bytes")))
  if (nchar(x) > 40L) x <- paste0(substr(x, 1L, 40L), "...")
  encodeString(x, quote = "\"")
}

range_text <- function(min, max) {
  if (is.finite(min) && is.finite(max)) sprintf("from %s to %s", format(min), format(max))
  else if (is.finite(min)) sprintf("%s or more", format(min))
  else if (is.finite(max)) sprintf("%s or less", format(max))
  else "any"
}
