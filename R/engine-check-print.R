# The print method of vorn_check_engine()'s result, and its subsets.

#' @rdname engine-check
#' @export
print.vorn_engine_check <- function(x, ...) {
  if (!all(check_columns_shown %in% names(x))) return(NextMethod())
  counts <- table(factor(x$result, c("pass", "fail", "skip")))
  profile <- attr(x, "profile")
  cat(sprintf("<engine check>%s: %d pass, %d fail, %d skip\n",
              if (is.character(profile)) sprintf(" profile \"%s\"", profile) else "",
              counts[["pass"]], counts[["fail"]], counts[["skip"]]))
  if (identical(attr(x, "output"), FALSE) && any(x$result == "skip" & x$check %in% output_checks)) {
    cat(paste(strwrap(sprintf(
      "Not checked without the engine's output: %s. Run vorn_check_engine(output = TRUE) to check them.",
      paste(output_fields, collapse = ", ")), indent = 2L, exdent = 2L), collapse = "\n"), "\n")
  }
  width <- max(0L, nchar(x$check))
  for (i in seq_len(nrow(x))) {
    lead <- sprintf("  %-4s  %-*s  ", x$result[i], width, x$check[i])
    lines <- strwrap(x$detail[i], width = max(30L, getOption("width") - nchar(lead)))
    cat(lead, paste(lines, collapse = paste0("\n", strrep(" ", nchar(lead)))), "\n", sep = "")
  }
  print_formats(attr(x, "formats"), attr(x, "active"))
  invisible(x)
}

# The columns the print method shows; a subset without one of them prints
# as a data frame.
check_columns_shown <- c("check", "result", "detail")

# A subset keeps what the check found of the active dataset while it keeps
# the columns of the checks; otherwise it is a plain data frame.
#' @rdname engine-check
#' @param i,j rows and columns, as for a data frame.
#' @param drop as for a data frame.
#' @export
`[.vorn_engine_check` <- function(x, i, j, ..., drop) {
  out <- NextMethod()
  if (!is.data.frame(out)) return(out)
  if (!all(check_columns_shown %in% names(out))) {
    class(out) <- setdiff(class(out), "vorn_engine_check")
    return(out)
  }
  for (name in c("profile", "active", "formats")) attr(out, name) <- attr(x, name)
  out
}

# The listing of the active dataset's variables, or the note that says why
# there is none; nothing where the result no longer holds it.
print_formats <- function(formats, active) {
  if (!is.data.frame(formats) || !is.character(active)) return(invisible())
  if (!is.null(attr(formats, "note"))) {
    return(cat("\n", paste(strwrap(attr(formats, "note")), collapse = "\n"), "\n", sep = ""))
  }
  cat(sprintf(paste("\nThe variables of the active dataset (%s): the engine's format type",
                    "and text, and what the profile reads them as%s\n"), active,
              if (nrow(formats) == 0L) ": it has none" else ""))
  if (nrow(formats)) print(structure(formats, note = NULL), row.names = FALSE, right = FALSE)
}
