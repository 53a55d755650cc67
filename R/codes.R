# Codes travel back from every native call; a non-zero one becomes an R
# condition of class "vorn_error" carrying the code.
vorn_stop <- function(code, call = sys.call(-1)) {
  cond <- structure(
    class = c("vorn_error", "error", "condition"),
    list(message = sprintf("the Vorn engine reported code %d", code),
         call = call, code = code))
  stop(cond)
}

vorn_check <- function(code, call = sys.call(-1)) {
  if (!identical(as.integer(code), 0L)) vorn_stop(as.integer(code), call)
  invisible(TRUE)
}

# The error tail of a text list: the texts before it, or an error.
vorn_text_list <- function(x, call = sys.call(-1)) {
  n <- length(x)
  vorn_check(as.integer(x[[n]]), call)
  x[-n]
}
