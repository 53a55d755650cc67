# Argument checks: one helper per kind of argument.  Each returns the value
# in the form the native call takes, or raises a "vorn_invalid_argument"
# condition naming the user's function and the argument.  Nothing is
# coerced silently: TRUE is not a number, 1.5 is not a position, "1" is not
# a number.

# An argument left out that has no default.  Every check begins with this,
# and missing() sees through the arguments passed down to it, so a left-out
# argument is refused by its first check, before anything else of the call.
stop_missing <- function(arg) stop_invalid(arg, "must be given")

# Every argument without a default of the calling function given: for the
# functions whose checks of some arguments need the engine's answers first
# (a variable's type), so that a left-out one is refused before those.
# The common case, every one given, is one test made once for each
# function (given_test()); the loop below finds the first left out.
check_given_args <- function() {
  frame <- parent.frame()
  fun <- sys.function(sys.parent())
  if (!eval(given_test(fun), frame)) return(invisible())
  own <- formals(fun)
  for (arg in names(own)) {
    if (arg != "..." && identical(own[[arg]], quote(expr = )) &&
        eval(call("missing", as.name(arg)), frame)) {
      stop_missing(arg)
    }
  }
}

# `missing(a) || missing(b) ...` over the arguments of `fun` without a
# default (FALSE when there is none), kept for each function asked about.
given_tests <- new.env(parent = emptyenv())
given_tests$known <- list()

given_test <- function(fun) {
  for (known in given_tests$known) if (identical(known$fun, fun)) return(known$test)
  own <- formals(fun)
  test <- FALSE
  for (arg in rev(names(own))) {
    if (arg != "..." && identical(own[[arg]], quote(expr = ))) {
      test <- if (isFALSE(test)) call("missing", as.name(arg))
              else call("||", call("missing", as.name(arg)), test)
    }
  }
  given_tests$known <- c(given_tests$known, list(list(fun = fun, test = test)))
  test
}

refuse <- function(x, arg, wanted) stop_invalid(arg, sprintf("must be %s, not %s", wanted, describe(x)))

# Texts the engine can take: neither NA nor invalid in their encoding.
check_texts_valid <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  if (anyNA(x)) stop_invalid(arg, "must not hold NA")
  bad <- !validEnc(x) | Encoding(x) == "bytes"
  if (any(bad)) {
    stop_invalid(arg, sprintf("holds text that is not valid in its encoding (element %d)",
                              which(bad)[1L]))
  }
  enc2utf8(x)
}

check_string <- function(x, arg, empty = TRUE) {
  if (missing(x)) stop_missing(arg)
  # The common case at once; anything else takes the full checks below.
  if (is.character(x) && length(x) == 1L && !is.object(x) && !is.na(x) &&
      (empty || nzchar(x)) && validEnc(x) && Encoding(x) != "bytes") {
    return(enc2utf8(x))
  }
  if (!is.character(x) || length(x) != 1L || is.object(x)) refuse(x, arg, "a single string")
  x <- check_texts_valid(x, arg)
  if (!empty && !nzchar(x)) stop_invalid(arg, "must not be empty")
  x
}

# A character vector; `n` its length when it must have one.
check_strings <- function(x, arg, n = NULL, empty = TRUE) {
  if (missing(x)) stop_missing(arg)
  check_character(x, arg)
  check_length(x, arg, n)
  x <- check_texts_valid(x, arg)
  if (!empty && !all(nzchar(x))) stop_invalid(arg, "must not hold empty texts")
  x
}

# A character vector as it is, its texts unchecked: for functions that
# hand the engine bytes of any encoding.
check_character <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  if (!is.character(x) || is.object(x)) refuse(x, arg, "a character vector")
  x
}

# `n` elements, when `n` is given.
check_length <- function(x, arg, n = NULL) {
  if (missing(x)) stop_missing(arg)
  if (!is.null(n) && length(x) != n) {
    stop_invalid(arg, sprintf("must have %d element%s, not %d", n,
                              if (n == 1L) "" else "s", length(x)))
  }
  invisible(x)
}

# At most `n` elements; `beside` says what else takes the places left.
check_length_at_most <- function(x, arg, n, beside = "") {
  if (missing(x)) stop_missing(arg)
  if (length(x) > n) {
    stop_invalid(arg, sprintf("must hold at most %d value%s%s, not %d", n,
                              if (n == 1L) "" else "s", beside, length(x)))
  }
  invisible(x)
}

# Of length 1 or `n`, the length of the argument `of` (or what `what` says).
check_length_of <- function(x, arg, n, of, what = sprintf("the length of `%s`", of)) {
  if (missing(x)) stop_missing(arg)
  if (!length(x) %in% c(1L, n)) {
    lengths <- if (n == 1L) "1" else sprintf("1 or %d", n)
    stop_invalid(arg, sprintf("must have length %s (%s), not %d", lengths, what, length(x)))
  }
  invisible(x)
}

# TRUE or FALSE; also NA, for a tri-state flag, when `na` is TRUE.
check_flag <- function(x, arg, na = FALSE) {
  if (missing(x)) stop_missing(arg)
  if (!is.logical(x) || length(x) != 1L || (!na && is.na(x))) {
    refuse(x, arg, if (na) "TRUE, FALSE or NA" else "TRUE or FALSE")
  }
  x
}

# Numbers or texts, plain (no class, not a list): cells of any type.
check_plain_values <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  if (!is.atomic(x) || is.object(x) || is.null(x)) refuse(x, arg, "numbers or texts")
  x
}

# A single time (POSIXct), not NA.
check_time <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  if (!inherits(x, "POSIXct") || length(x) != 1L || is.na(x) || !is.finite(unclass(x))) {
    refuse(x, arg, "a single POSIXct time")
  }
  x
}

# Arguments recycled together (a named list of them): each of length 1 or
# of the longest one's length, which is returned.  None may be empty.
check_recycled <- function(args) {
  lengths <- lengths(args)
  if (length(lengths) > 0L && all(lengths == 1L)) return(1L)  # nothing to recycle
  n <- max(lengths)
  for (arg in names(args)) {
    if (lengths[[arg]] == 0L) stop_invalid(arg, "must not be empty")
    check_length_of(args[[arg]], arg, n, names(args)[which.max(lengths)])
  }
  n
}

# One of a few words, matched exactly.
check_choice <- function(x, arg, choices) {
  if (missing(x)) stop_missing(arg)
  if (is.character(x) && length(x) == 1L && !is.na(x) && x %in% choices) return(x)
  wanted <- paste0("one of ", paste0("\"", choices, "\"", collapse = ", "))
  if (!is.character(x) || length(x) != 1L || is.na(x)) refuse(x, arg, wanted)
  if (!x %in% choices) refuse(x, arg, wanted)
  x
}

# Several words of `choices`, at least one; `what` says what they are.
check_choices <- function(x, arg, choices, what) {
  if (missing(x)) stop_missing(arg)
  if (!is.character(x) || length(x) == 0L) refuse(x, arg, what)
  for (one in x) check_choice(one, arg, choices)
  x
}

# A regular expression that compiles as the byte-wise matches use it.
check_pattern <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  x <- check_string(x, arg, empty = FALSE)
  problem <- tryCatch({
    grepl(x, "", useBytes = TRUE)
    NULL
  }, error = conditionMessage, warning = conditionMessage)
  if (!is.null(problem)) {
    stop_invalid(arg, sprintf("must be a regular expression that compiles, not %s (%s)",
                              shown_text(x), sub("\\s+$", "", problem)))
  }
  x
}

# A data frame, with at least the `columns` named.
check_data_frame <- function(x, arg, columns = character()) {
  if (missing(x)) stop_missing(arg)
  if (!is.data.frame(x) || !all(columns %in% names(x))) {
    refuse(x, arg, if (length(columns)) {
      sprintf("a data frame with the columns %s", paste(columns, collapse = " and "))
    } else "a data frame")
  }
  x
}

# A texts array of the extents `shape` (like the array it goes with, named
# by `like`), NA where there is no text.
check_text_array <- function(x, arg, shape, like) {
  if (missing(x)) stop_missing(arg)
  if (!is.character(x) || !identical(as.integer(dim(x)), shape)) {
    refuse(x, arg, sprintf("a character %s of %s like `%s`",
                           if (length(shape) == 3L) "array" else "matrix",
                           paste(shape, collapse = " x "), like))
  }
  x[!is.na(x)] <- check_texts_valid(x[!is.na(x)], arg)
  x
}

# A package of Suggests that argument `arg` asks for: installed, or a
# refusal that says how to install it.
check_suggested <- function(package, arg) {
  if (requireNamespace(package, quietly = TRUE)) return(invisible(TRUE))
  stop_invalid(arg, sprintf(paste(
    "= TRUE needs the package %s, which is not installed; install it with",
    "install.packages(\"%s\"), or pass %s = FALSE"), package, package, arg))
}

# An engine profile (vorn_engine_profile()); NULL too when `null` is TRUE.
check_profile <- function(x, arg, null = FALSE) {
  if (missing(x)) stop_missing(arg)
  if (!(null && is.null(x)) && !inherits(x, "vorn_engine_profile")) {
    refuse(x, arg, paste0("an engine profile (vorn_engine_profile())", if (null) " or NULL"))
  }
  x
}

# Names that `x` (a list of arguments) must not use, with the reason.
check_names_free <- function(x, arg, taken, why) {
  if (missing(x)) stop_missing(arg)
  own <- intersect(names(x), taken)
  if (length(own)) {
    stop_invalid(arg, sprintf("must not name %s: %s", paste0("`", own, "`", collapse = ", "), why))
  }
  invisible(x)
}

check_function <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  if (!is.function(x)) refuse(x, arg, "a function")
  x
}
