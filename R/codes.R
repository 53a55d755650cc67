# Codes travel back from every native call; a non-zero one becomes an R
# condition of class "vorn_error" carrying the code.
stop_code <- function(code, call = sys.call(-1)) {
  cond <- structure(
    class = c("vorn_error", "error", "condition"),
    list(message = sprintf("the Vorn engine reported code %d", code),
         call = call, code = code))
  stop(cond)
}

check_code <- function(code, call = sys.call(-1)) {
  if (!identical(as.integer(code), 0L)) stop_code(as.integer(code), call)
  invisible(TRUE)
}

# The error tail of a text list: the texts before it, or an error.
text_list_result <- function(x, call = sys.call(-1)) {
  n <- length(x)
  check_code(as.integer(x[[n]]), call)
  x[-n]
}
