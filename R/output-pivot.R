# What the pivot-table calls share: the keys and the places of dimensions
# as the engine takes them, and the check of a table's cells.

# The cells of a pivot table from `x`: `values`, a double array of rows x
# columns x layers (one layer unless `layered`); `labels`, the categories
# of each dimension as texts; `names`, the names of the dimnames (NA where
# none); `dims` and `shape`, the number and the extents of the dimensions
# of `x`; `counts`, whether `x` is a table of whole numbers.
check_pivot_cells <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  wanted <- paste("a numeric matrix, a data frame of numeric columns or a table",
                  "of 2 or 3 dimensions (table(), xtabs())")
  if (inherits(x, "table")) {
    d <- dim(x)
    if (!is.numeric(x) || !length(d) %in% 2:3) refuse(x, arg, wanted)
    dn <- dimnames(x)
    values <- array(as.double(unclass(x)), c(d, if (length(d) == 2L) 1L))
    whole <- x[!is.na(x)]
    counts <- all(is.finite(whole) & whole == trunc(whole))
  } else {
    numbers <- if (is.data.frame(x)) all(vapply(x, function(c) is.numeric(c) && !is.object(c), TRUE))
               else is.matrix(x) && is.numeric(x) && !is.object(x)
    if (!numbers) refuse(x, arg, wanted)
    m <- as.matrix(x)
    d <- dim(m)
    dn <- dimnames(m)
    values <- array(as.double(m), c(d, 1L))
    counts <- FALSE
  }
  if (is.null(dn)) dn <- vector("list", length(d))
  labels <- lapply(seq_along(d), function(k) {
    l <- dn[[k]]
    if (is.null(l)) return(as.character(seq_len(d[[k]])))
    l <- as.character(l)
    l[is.na(l)] <- "<NA>"  # a table's NA level, as R prints it
    check_texts_valid(l, arg)
  })
  dimension_names <- names(dn)
  dimension_names <- if (is.null(dimension_names)) {
    rep(NA_character_, length(d))
  } else {
    check_texts_valid(ifelse(is.na(dimension_names), "", dimension_names), arg)
  }
  list(values = values, labels = labels, names = dimension_names, dims = length(d),
       shape = as.integer(d), counts = counts, layered = length(d) == 3L)
}

# The place of a dimension: one of the words of
# profile_keys$dimension_places, as the engine's number for it from the
# profile in use.  Without those numbers a place is the engine's number.
dimension_place <- function(x, arg) {
  places <- vorn_get_engine_profile()$dimension_places
  if (is.null(places)) {
    if (is.character(x)) {
      stop_unknown_convention(arg, sprintf("the engine's number for the place \"%s\"", x[1L]))
    }
    return(check_whole(x, arg))
  }
  places[[check_choice(x, arg, profile_keys$dimension_places)]]
}

# A function that lays out its dimensions by itself (no argument of the
# user's names their places) needs the engine's numbers for the places.
check_places_known <- function(words) {
  if (is.null(vorn_get_engine_profile()$dimension_places)) {
    stop_unknown_convention(NULL, sprintf(
      "the engine's numbers for the dimension places %s",
      paste0("\"", words, "\"", collapse = ", ")))
  }
}

# The arguments by which the entry points take a key.
table_key_args <- function(key) {
  list(key$outline, key$title, key$subtype, as.integer(key$hide_from_outline))
}

dimension_key_args <- function(key) {
  list(key$name, key$place_number, key$position,
       as.integer(key$hide_name), as.integer(key$hide_labels))
}

# One pivot-table call: the keys, then the values, then the error slot.
pivot_call <- function(entry, ...) {
  r <- if (!is.null(text_state$plain)) do.call(.C, c(list(entry), ..., list(err = 0L, NAOK = TRUE)))
       else native_do(.C, entry, c(...), list(err = 0L, NAOK = TRUE))
  check_code(r$err)
  invisible(r)
}

# The two calls of each cell, a category of `dk` and a number cell, with
# the table's key `tk` and a dimension's key `dk` (table_key_args(),
# dimension_key_args()): written out, as do.call() would cost about as
# much as the calls themselves; outside Unicode mode through pivot_call(),
# which converts their texts.
pivot_category <- function(tk, dk, label) {
  if (is.null(text_state$plain)) return(pivot_call(ext_AddStringCategory, tk, dk, list(label)))
  code <- .C(ext_AddStringCategory, tk[[1L]], tk[[2L]], tk[[3L]], tk[[4L]], dk[[1L]], dk[[2L]],
             dk[[3L]], dk[[4L]], dk[[5L]], label, err = 0L, NAOK = TRUE)$err
  if (!identical(code, 0L)) check_code(code)
}

pivot_number_cell <- function(tk, dk, value) {
  if (is.null(text_state$plain)) return(pivot_call(ext_SetNumberCell, tk, dk, list(value)))
  code <- .C(ext_SetNumberCell, tk[[1L]], tk[[2L]], tk[[3L]], tk[[4L]], dk[[1L]], dk[[2L]],
             dk[[3L]], dk[[4L]], dk[[5L]], value, err = 0L, NAOK = TRUE)$err
  if (!identical(code, 0L)) check_code(code)
}
