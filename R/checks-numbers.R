# Checks of numeric arguments: whole numbers, numbers, ranges.

is_whole <- function(x) is.numeric(x) && !is.object(x) && !anyNA(x) &&
  all(is.finite(x)) && all(x == trunc(x))

int_max <- .Machine$integer.max

# The common case of the checks of whole numbers, decided at once: a single
# whole number, plain, from `min` to `max`.  FALSE sends the value through
# the full checks, which say what is wrong with it.
is_whole_within <- function(x, min, max) {
  is.numeric(x) && length(x) == 1L && !is.object(x) && is.finite(x) && x == trunc(x) &&
    isTRUE(x >= max(min, -int_max) && x <= min(max, int_max))
}

# A single whole number from `min` to `max`, as an integer.
check_whole <- function(x, arg, min = -int_max, max = int_max) {
  if (missing(x)) stop_missing(arg)
  if (is_whole_within(x, min, max)) return(as.integer(x))
  if (length(x) != 1L || !is_whole(x)) refuse(x, arg, "a single whole number")
  check_range(x, arg, min, max)
  as.integer(x)
}

# Whole numbers from `min` to `max`, as integers; `n` of them when `n` is given.
check_wholes <- function(x, arg, min = -int_max, max = int_max, n = NULL) {
  if (missing(x)) stop_missing(arg)
  if (is.null(n) && is_whole_within(x, min, max)) {
    return(as.integer(x))
  }
  if (!(is.numeric(x) && !is.object(x)) || (length(x) > 0L && !is_whole(x))) {
    refuse(x, arg, "a vector of whole numbers without NA")
  }
  check_length(x, arg, n)
  check_range(x, arg, min, max)
  as.integer(x)
}

check_range <- function(x, arg, min, max) {
  if (missing(x)) stop_missing(arg)
  out <- x < max(min, -int_max) | x > min(max, int_max)
  if (any(out)) {
    stop_invalid(arg, sprintf("must be %s, not %s", range_text(min, max),
                              format(x[which(out)[1L]])))
  }
}

# A single number; NA only when `na` allows it.
check_number <- function(x, arg, na = FALSE) {
  if (missing(x)) stop_missing(arg)
  if (!is.numeric(x) || is.object(x) || length(x) != 1L) refuse(x, arg, "a single number")
  if (!na && is.na(x)) stop_invalid(arg, "must not be NA")
  as.double(x)
}

# A single finite number above 0.
check_positive_number <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  x <- check_number(x, arg)
  if (!(x > 0) || !is.finite(x)) {
    stop_invalid(arg, sprintf("must be a finite number above 0, not %s", format(x)))
  }
  x
}

check_numbers <- function(x, arg, na = FALSE) {
  if (missing(x)) stop_missing(arg)
  if (!is.numeric(x) || is.object(x)) refuse(x, arg, "a numeric vector")
  if (!na && anyNA(x)) stop_invalid(arg, "must not hold NA")
  as.double(x)
}

# Numbers c(low, high) with low <= high.
check_interval <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  x <- check_numbers(x, arg)
  if (length(x) != 2L || x[1L] > x[2L]) stop_invalid(arg, "must be c(low, high) with low <= high")
  x
}
