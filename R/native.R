# The one way the R functions call the library: every call passes its
# error slot last and every non-zero code becomes a condition here.  The
# .Call results are decoded once per result form.  The entry point is a
# registered symbol handed in by the caller, so the calls go through
# do.call (R's check of foreign calls reads only literal symbols).

# A .C entry point: the list of its arguments after the call, invisibly.
native_c <- function(entry, ...) {
  r <- do.call(.C, list(entry, ..., err = 0L))
  check_code(r$err)
  invisible(r)
}

# A .C entry point whose code the caller judges: the list of its arguments
# after the call, `err` the code; native_code() gives only the code.
native_raw <- function(entry, ...) do.call(.C, list(entry, ..., err = 0L))
native_code <- function(entry, ...) native_raw(entry, ...)$err

# The one entry point without an error slot: the engine's Unicode mode, or
# -1 (left as it was) when there is no engine.
native_utf8_mode <- function() .C(ext_IsUTF8mode, mode = -1L)$mode

# A command to the loaded engine's own extension, if it has one: the list
# of .C arguments after the call (`found` 0 when the engine has none,
# `err` the code, `reply` the answer), with no condition.
extension_call <- function(command) {
  native_raw(ext_EngineExtension, as.character(command), reply = "", found = 0L)
}

# A .Call entry point that acknowledges with its error-slot vector, whose
# code the caller judges: the code.
native_code_call <- function(entry, ...) do.call(.Call, list(entry, ..., integer(1)))[1L]

# A .Call entry point, its result decoded by its form:
#   "list"          a text or number list with the code last: the elements
#   "ack"           the error-slot vector itself: nothing
#   "structured"    a list with the code last: the elements
#   "value_labels"  list(values, labels, code), or NULL with the code in
#                   the error slot: list(values, labels)
#   "cases"         a reader's columns with the code last, as they are:
#                   read_converted() and cases_frame() take them from there
native_call <- function(entry, form, ...) {
  err <- integer(1)
  r <- do.call(.Call, list(entry, ..., err))
  switch(form,
         list = , structured = code_tail(r),
         cases = r,
         ack = invisible(check_code(r)),
         value_labels = {
           check_code(if (is.null(r)) err else r[[3L]])
           r[1:2]
         },
         NULL)
}

# The elements before the code that ends a result, or a condition.
code_tail <- function(r) {
  n <- length(r)
  check_code(r[[n]])
  r[-n]
}
