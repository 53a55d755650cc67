# Output: procedures, posted text, text blocks, pivot tables, cell formats,
# footnotes and XPath queries.  A table is named by its key (outline title,
# title, subtype, hidden-from-outline flag), a dimension by its key (name,
# place, position, hide-name, hide-labels flags); see man/output.Rd.

vorn_start_procedure <- function(name) {
  r <- .C(ext_StartProcedure, as.character(name), err = 0L)
  invisible(check_code(r$err))
}

vorn_end_procedure <- function() {
  invisible(check_code(.C(ext_EndProcedure, err = 0L)$err))
}

vorn_post_output <- function(text) {
  r <- .C(ext_PostOutput, as.character(text), 0L, err = 0L)
  invisible(check_code(r$err))
}

vorn_text_block <- function(name, text, outline = "", skip = 0L) {
  r <- .C(ext_AddTextBlock, as.character(name), paste(text, collapse = "\n"),
          as.character(outline), as.integer(skip), err = 0L)
  invisible(check_code(r$err))
}

# The places of a dimension.
dimension_places <- c(row = 0L, column = 1L, layer = 2L)

vorn_table_key <- function(title, outline = title, subtype = "Table",
                           hide_from_outline = FALSE) {
  list(as.character(outline), as.character(title), as.character(subtype),
       as.integer(hide_from_outline))
}

vorn_dimension_key <- function(name, place = "row", position = 1L,
                               hide_name = FALSE, hide_labels = FALSE) {
  list(as.character(name), dimension_places[[place]], as.integer(position),
       as.integer(hide_name), as.integer(hide_labels))
}

# One pivot-table call: the keys, then the values, then the error slot.
pivot_call <- function(entry, ...) {
  r <- do.call(.C, c(list(entry), ..., list(err = 0L, NAOK = TRUE)))
  check_code(r$err)
}

# The sixteen cell formats; those with a parameter are marked TRUE.
format_kinds <- c(Coefficient = FALSE, CoefficientSE = FALSE,
                  CoefficientVar = FALSE, Correlation = FALSE,
                  GeneralStat = FALSE, Mean = TRUE, Count = FALSE,
                  Percent = FALSE, PercentNoSign = FALSE, Proportion = FALSE,
                  Significance = FALSE, Residual = FALSE, Variable = TRUE,
                  StdDev = TRUE, Difference = TRUE, Sum = TRUE)

vorn_format_spec <- function(kind, param = 0L) {
  kind <- match.arg(kind, names(format_kinds))
  entry <- get(paste0("ext_SetFormatSpec", kind))
  args <- if (format_kinds[[kind]]) list(as.integer(param)) else list()
  invisible(pivot_call(entry, args))
}

# Builds one table from a matrix or data.frame of numbers: its rows and
# columns become the categories of a row and a column dimension.  `format`
# gives the cell format per column (recycled), `param` its parameter;
# `notes` is a matrix like `x` of cell footnotes (NA for none).
vorn_pivot_table <- function(x, title, caption = NULL, outline = title,
                             subtype = "Table", rows = "Rows",
                             columns = "Columns", format = NULL, param = 0L,
                             notes = NULL, title_note = NULL,
                             outline_note = NULL) {
  x <- as.matrix(x)
  tk <- vorn_table_key(title, outline, subtype)
  rk <- vorn_dimension_key(rows, "row")
  ck <- vorn_dimension_key(columns, "column")
  row_labels <- if (is.null(rownames(x))) as.character(seq_len(nrow(x))) else rownames(x)
  col_labels <- if (is.null(colnames(x))) as.character(seq_len(ncol(x))) else colnames(x)
  format <- if (is.null(format)) NULL else rep_len(format, ncol(x))
  pivot_call(ext_StartPivotTable, tk)
  if (!is.null(caption)) pivot_call(ext_PivotTableCaption, tk, list(caption))
  pivot_call(ext_AddDimension, tk, rk)
  pivot_call(ext_AddDimension, tk, ck)
  for (j in seq_len(ncol(x))) {
    if (!is.null(format)) vorn_format_spec(format[[j]], param)
    pivot_call(ext_AddStringCategory, tk, ck, list(col_labels[[j]]))
    for (i in seq_len(nrow(x))) {
      pivot_call(ext_AddStringCategory, tk, rk, list(row_labels[[i]]))
      pivot_call(ext_SetNumberCell, tk, ck, list(as.double(x[i, j])))
      if (!is.null(notes) && !is.na(notes[i, j])) {
        pivot_call(ext_AddCellFootnotes, tk, ck, list(as.character(notes[i, j])))
      }
    }
  }
  if (!is.null(title_note)) pivot_call(ext_AddTitleFootnotes, tk, list(title_note))
  if (!is.null(outline_note)) pivot_call(ext_AddOutlineFootnotes, tk, list(outline_note))
  invisible(tk)
}

vorn_xpath_snapshot <- function(handle) {
  r <- .C(ext_CreateXPathDictionary, as.character(handle), err = 0L)
  invisible(check_code(r$err))
}

vorn_xpath_remove <- function(handle) {
  r <- .C(ext_RemoveXPathHandle, as.character(handle), err = 0L)
  invisible(check_code(r$err))
}

vorn_xpath_handles <- function() {
  text_list_result(.Call(ext_GetHandleList, 0L))
}

vorn_xpath <- function(handle, context = "", expression) {
  text_list_result(.Call(ext_EvaluateXPath, as.character(handle),
                         as.character(context), as.character(expression), 0L))
}

# The reference engine writes the output as an HTML page; its control
# command writes the page now and gives its path.  Another engine has no
# such page: code 9000.
vorn_output_html <- function() {
  path <- file.path(Sys.getenv("VORN_HOME"), "vornxd_p32.dll")
  dlls <- getLoadedDLLs()
  same <- vapply(dlls, function(d) identical(normalizePath(d[["path"]], mustWork = FALSE),
                                             normalizePath(path, mustWork = FALSE)),
                 logical(1))
  if (!any(same) && !file.exists(path)) stop_code(8011L)
  dll <- if (any(same)) dlls[[which(same)[1]]] else dyn.load(path)
  if (!is.loaded("vornref_control", PACKAGE = dll[["name"]])) stop_code(9000L)
  r <- .C(getNativeSymbolInfo("vornref_control", dll), "output html",
          reply = "", code = 0L)
  check_code(r$code)
  r$reply
}
