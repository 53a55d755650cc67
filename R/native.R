# The one way the R functions call the library: every call passes its
# error slot last and every non-zero code becomes a condition here.  The
# .Call results are decoded once per result form, which the entry point
# list gives (R/native-tables.R).  The entry point is a registered symbol
# handed in by the caller, so the calls go through .C and .Call under
# names of their own (R's check of foreign calls reads only literal
# symbols, and do.call() would cost more than many of the calls).
# Outside the engine's Unicode mode every text argument goes over in the
# engine's code page and every text of a result comes back from it
# (R/native-text.R, native_do()); each call looks first whether texts pass
# as they are (`text_state$plain`, Unicode mode): one lookup a call.
dot_c <- .C
dot_call <- .Call

# A .C entry point: the list of its arguments after the call, invisibly.
native_c <- function(entry, ...) {
  r <- if (!is.null(text_state$plain)) dot_c(entry, ..., err = 0L)
       else native_do(dot_c, entry, list(..., err = 0L))
  if (!identical(r$err, 0L)) check_code(r$err)
  invisible(r)
}

# A .C entry point whose code the caller judges: the list of its arguments
# after the call, `err` the code; native_code() gives only the code.
native_raw <- function(entry, ...) {
  if (!is.null(text_state$plain)) return(dot_c(entry, ..., err = 0L))
  native_do(dot_c, entry, list(..., err = 0L))
}

# A .C entry point whose texts pass as the bytes they are, both ways: the
# engine's own extension (whose commands are plain ASCII, and which tells
# which engine is loaded before its code page is known), the runtime
# locale the code page is learnt from, and the engine's own conversion.
native_c_bytes <- function(entry, ...) dot_c(entry, ..., err = 0L)

native_code <- function(entry, ...) native_raw(entry, ...)$err

# The one entry point without an error slot: the engine's Unicode mode, or
# -1 (left as it was) when there is no engine.
native_utf8_mode <- function() .C(ext_IsUTF8mode, mode = -1L)$mode

# The name and the type of each of a dataset's variables at 0-based
# `index`, one .C call each, written out: the loops over every variable of
# a dataset (the editors' lookups, the case writer's dictionary) would
# otherwise spend more in do.call() than in the calls.  Outside Unicode
# mode the dataset's name goes over, and the names come back, converted once.
native_dataset_names <- function(dataset, index) {
  native_each_variable(ext_GetVarNameInDS, dataset, index, "")
}

native_dataset_types <- function(dataset, index) {
  native_each_variable(ext_GetVarTypeInDS, dataset, index, 0L)
}

# One .C call of `entry` (dataset, index, result, err) for each index: the
# results, of the type of `result`; texts come back from the code page.
native_each_variable <- function(entry, dataset, index, result) {
  page <- if (is.null(text_state$plain)) engine_code_page()
  if (!is.null(page)) dataset <- to_code_page(dataset, page)
  values <- vapply(index, function(i) {
    r <- dot_c(entry, dataset, i, result, err = 0L)
    if (!identical(r$err, 0L)) check_code(r$err)
    r[[3L]]
  }, result)
  if (is.null(page) || !is.character(result)) values else from_code_page(values, page)
}

# A .Call entry point that acknowledges with its error-slot vector, whose
# code the caller judges: the code.
native_code_call <- function(entry, ...) {
  expect_form(entry, "acknowledgement")
  if (!is.null(text_state$plain)) return(dot_call(entry, ..., integer(1))[1L])
  native_do(dot_call, entry, list(...), list(integer(1)))[1L]
}

# A .Call entry point, its result decoded by the entry point's form
# (call_forms, R/native-tables.R, from the entry point list).
native_call <- function(entry, ...) {
  form <- call_form(entry)
  # The forms that end with their code are decoded here at once.
  tail <- form %in% code_tail_forms
  decode <- if (!tail) result_decoders[[form]]
  if (!tail && is.null(decode)) stop_no_form(entry)
  err <- integer(1)
  r <- if (!is.null(text_state$plain)) dot_call(entry, ..., err)
       else native_do(dot_call, entry, list(...), list(err))
  if (tail) code_tail(r) else decode(r, err)
}

code_tail_forms <- c("text_list", "number_list", "structured")

# A .Call entry point with a structured result, as it returns it: the
# elements with the code last.  For the case readers, whose columns are
# converted in place before the code is judged (read_converted() and
# cases_frame()): code_tail() first would copy every column.
native_result <- function(entry, ...) {
  expect_form(entry, "structured")
  if (!is.null(text_state$plain)) return(dot_call(entry, ..., integer(1)))
  native_do(dot_call, entry, list(...), list(integer(1)))
}

# `fun` (dot_c or dot_call) of the entry point with `args` and then `slot`
# (the error slot, which holds no text), outside Unicode mode: the texts of
# the arguments in the engine's code page, and those of the result back in
# UTF-8 (R/native-text.R).
native_do <- function(fun, entry, args, slot = list()) {
  page <- engine_code_page()
  if (is.null(page)) return(do.call(fun, c(list(entry), args, slot)))
  from_code_page(do.call(fun, c(list(entry), to_code_page(args, page), slot)), page)
}

# How each result form becomes what the caller gets, from the result and
# the error-slot vector:
#   text_list, number_list, structured   the elements before the code
#   acknowledgement   the error-slot vector itself: nothing
#   value_labels      list(values, labels, code), or NULL with the code in
#                     the error slot: list(values, labels)
result_decoders <- list(
  text_list = function(r, err) code_tail(r),
  number_list = function(r, err) code_tail(r),
  structured = function(r, err) code_tail(r),
  acknowledgement = function(r, err) invisible(check_code(r)),
  value_labels = function(r, err) {
    check_code(if (is.null(r)) err else r[[3L]])
    r[1:2]
  })

# The result form of a registered .Call entry point, NA for any other.
call_form <- function(entry) {
  name <- if (inherits(entry, "NativeSymbolInfo")) entry$name else NA_character_
  unname(call_forms[name])
}

expect_form <- function(entry, form) {
  if (!identical(call_form(entry), form)) stop_no_form(entry, sprintf("has no %s result", form))
}

# A call the package cannot decode is the package's own fault, reported as
# the library's internal error before anything is called.
stop_no_form <- function(entry, problem = "has no result form the package decodes") {
  name <- if (inherits(entry, "NativeSymbolInfo")) entry$name else deparse(entry)[1L]
  stop_code(code_internal_error, sprintf("the .Call entry point %s %s", name, problem))
}

# The elements before the code that ends a result, or a condition.
code_tail <- function(r) {
  n <- length(r)
  if (!identical(r[[n]], 0L)) check_code(r[[n]])
  r[seq_len(n - 1L)]
}
