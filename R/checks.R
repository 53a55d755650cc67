# Argument checks: one helper per kind of argument.  Each returns the value
# in the form the native call takes, or raises a "vorn_invalid_argument"
# condition naming the user's function and the argument.  Nothing is
# coerced silently: TRUE is not a number, 1.5 is not a position, "1" is not
# a number.

# A few words on what `x` is, for messages.
describe <- function(x) {
  if (is.null(x)) return("NULL")
  if (is.function(x)) return("a function")
  if (is.data.frame(x)) return("a data frame")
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

# "a" or "an" before a phrase, as its first letter sounds.
with_article <- function(phrase) {
  paste(if (grepl("^[aeiou]", phrase)) "an" else "a", phrase)
}

# A text as messages show it: quoted, cut after 40 characters, or only
# its size when it is not valid in its encoding.
shown_text <- function(x) {
  if (!validEnc(x) || Encoding(x) == "bytes") return(sprintf("a text of %d bytes", nchar(x, "bytes")))
  if (nchar(x) > 40L) x <- paste0(substr(x, 1L, 40L), "...")
  encodeString(x, quote = "\"")
}

refuse <- function(x, arg, wanted) stop_invalid(arg, sprintf("must be %s, not %s", wanted, describe(x)))

# Texts the engine can take: neither NA nor invalid in their encoding.
check_texts_valid <- function(x, arg) {
  if (anyNA(x)) stop_invalid(arg, "must not hold NA")
  bad <- !validEnc(x) | Encoding(x) == "bytes"
  if (any(bad)) {
    stop_invalid(arg, sprintf("holds text that is not valid in its encoding (element %d)",
                              which(bad)[1L]))
  }
  enc2utf8(x)
}

check_string <- function(x, arg, empty = TRUE) {
  if (!is.character(x) || length(x) != 1L || is.object(x)) refuse(x, arg, "a single string")
  x <- check_texts_valid(x, arg)
  if (!empty && !nzchar(x)) stop_invalid(arg, "must not be empty")
  x
}

# A character vector; `n` its length when it must have one.
check_strings <- function(x, arg, n = NULL, empty = TRUE) {
  if (!is.character(x) || is.object(x)) refuse(x, arg, "a character vector")
  if (!is.null(n) && length(x) != n) {
    stop_invalid(arg, sprintf("must have %d element%s, not %d", n,
                              if (n == 1L) "" else "s", length(x)))
  }
  x <- check_texts_valid(x, arg)
  if (!empty && !all(nzchar(x))) stop_invalid(arg, "must not hold empty texts")
  x
}

check_flag <- function(x, arg) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) refuse(x, arg, "TRUE or FALSE")
  x
}

is_whole <- function(x) is.numeric(x) && !is.object(x) && !anyNA(x) &&
  all(is.finite(x)) && all(x == trunc(x))

range_text <- function(min, max) {
  if (is.finite(min) && is.finite(max)) sprintf("from %s to %s", format(min), format(max))
  else if (is.finite(min)) sprintf("%s or more", format(min))
  else if (is.finite(max)) sprintf("%s or less", format(max))
  else "any"
}

int_max <- .Machine$integer.max

# A single whole number from `min` to `max`, as an integer.
check_whole <- function(x, arg, min = -int_max, max = int_max) {
  if (length(x) != 1L || !is_whole(x)) refuse(x, arg, "a single whole number")
  check_range(x, arg, min, max)
  as.integer(x)
}

check_wholes <- function(x, arg, min = -int_max, max = int_max) {
  if (!(is.numeric(x) && !is.object(x)) || (length(x) > 0L && !is_whole(x))) {
    refuse(x, arg, "a vector of whole numbers without NA")
  }
  check_range(x, arg, min, max)
  as.integer(x)
}

check_range <- function(x, arg, min, max) {
  out <- x < max(min, -int_max) | x > min(max, int_max)
  if (any(out)) {
    stop_invalid(arg, sprintf("must be %s, not %s", range_text(min, max),
                              format(x[which(out)[1L]])))
  }
}

# A single number; NA only when `na` allows it.
check_number <- function(x, arg, na = FALSE) {
  if (!is.numeric(x) || is.object(x) || length(x) != 1L) refuse(x, arg, "a single number")
  if (!na && is.na(x)) stop_invalid(arg, "must not be NA")
  as.double(x)
}

check_numbers <- function(x, arg, na = FALSE) {
  if (!is.numeric(x) || is.object(x)) refuse(x, arg, "a numeric vector")
  if (!na && anyNA(x)) stop_invalid(arg, "must not hold NA")
  as.double(x)
}

# Arguments recycled together (a named list of them): each of length 1 or
# of the longest one's length, which is returned.  None may be empty.
check_recycled <- function(args) {
  lengths <- lengths(args)
  n <- max(lengths)
  for (arg in names(args)) {
    if (lengths[[arg]] == 0L) stop_invalid(arg, "must not be empty")
    if (lengths[[arg]] != 1L && lengths[[arg]] != n) {
      longest <- names(args)[which.max(lengths)]
      stop_invalid(arg, sprintf("must have length 1 or %d (the length of `%s`), not %d",
                                n, longest, lengths[[arg]]))
    }
  }
  n
}

# One of a few words, matched exactly.
check_choice <- function(x, arg, choices) {
  wanted <- paste0("one of ", paste0("\"", choices, "\"", collapse = ", "))
  if (!is.character(x) || length(x) != 1L || is.na(x)) refuse(x, arg, wanted)
  if (!x %in% choices) refuse(x, arg, wanted)
  x
}

check_data_frame <- function(x, arg) {
  if (!is.data.frame(x)) refuse(x, arg, "a data frame")
  x
}

check_function <- function(x, arg) {
  if (!is.function(x)) refuse(x, arg, "a function")
  x
}

# Variables by names or 1-based positions among `names` (the dataset's
# variable names in order): their 0-based indices, named by the variables'
# names.  NULL stands for every variable.  Each variable may be named once
# only, unless `unique` is FALSE.
check_variables <- function(x, arg, names, unique = TRUE) {
  by_name <- is.character(x) && !is.object(x)
  if (!is.null(x) && !by_name &&
      (!(is.numeric(x) && !is.object(x)) || (length(x) > 0L && !is_whole(x)))) {
    refuse(x, arg, "variable names or 1-based positions")
  }
  if (by_name) x <- check_texts_valid(x, arg)
  # `names` is forced only now, after the checks that need no native call.
  every <- seq_along(names) - 1L
  names(every) <- names
  if (is.null(x)) return(every)
  if (by_name) {
    i <- match(x, names)
    # A name that is not there as written may be there in another case,
    # for an engine that ignores case in names.
    if (anyNA(i)) {
      profile <- profile_or_contract()
      if (isTRUE(profile$names_ignore_case)) {
        i[is.na(i)] <- match(name_key(x[is.na(i)], profile), name_key(names, profile))
      }
    }
    if (anyNA(i)) {
      stop_invalid(arg, sprintf("names no variable of the dataset: %s",
                                paste(vapply(x[is.na(i)], shown_text, ""), collapse = ", ")))
    }
  } else {
    out <- x < 1 | x > length(names)
    if (any(out)) {
      stop_invalid(arg, sprintf("must be positions from 1 to %d (the number of variables), not %s",
                                length(names), format(x[which(out)[1L]])))
    }
    i <- as.integer(x)
  }
  if (unique && anyDuplicated(i) > 0L) {
    twice <- names[i[duplicated(i)][1L]]
    stop_invalid(arg, sprintf("names the variable %s more than once", shown_text(twice)))
  }
  every[i]
}

# One variable by name or 1-based position: its 0-based index, named.
check_variable <- function(x, arg, names) {
  if (length(x) != 1L || !(is.character(x) || is.numeric(x)) || is.object(x)) {
    refuse(x, arg, "a single variable name or 1-based position")
  }
  check_variables(x, arg, names)
}
