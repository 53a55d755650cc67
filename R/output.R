# Output: procedures, posted text, text blocks, pivot tables, cell formats,
# footnotes and XPath queries.  A table is named by its key (outline title,
# title, subtype, hidden-from-outline flag), a dimension by its key (name,
# place, position, hide-name, hide-labels flags): objects of class
# "vorn_table_key" and "vorn_dimension_key"; see man/output.Rd.

vorn_start_procedure <- function(name) {
  name <- check_string(name, "name")
  native_c(ext_StartProcedure, name)
  invisible(TRUE)
}

vorn_end_procedure <- function() {
  native_c(ext_EndProcedure)
  invisible(TRUE)
}

# The elements of `text` are posted as lines of one text.
vorn_post_output <- function(text) {
  text <- paste(check_strings(text, "text"), collapse = "\n")
  native_c(ext_PostOutput, text, 0L)
  invisible(TRUE)
}

vorn_text_block <- function(name, text, outline = "", skip = 0L) {
  name <- check_string(name, "name")
  text <- paste(check_strings(text, "text"), collapse = "\n")
  outline <- check_string(outline, "outline")
  skip <- check_whole(skip, "skip", min = 0)
  native_c(ext_AddTextBlock, name, text, outline, skip)
  invisible(TRUE)
}

# The places of a dimension: the words, and the engine's numbers for them
# from the profile in use.  Without them a place is the engine's number.
place_words <- c("row", "column", "layer")

dimension_place <- function(x, arg) {
  places <- vorn_get_engine_profile()$dimension_places
  if (is.null(places)) {
    if (is.character(x)) {
      stop_unknown_convention(arg, sprintf("the engine's number for the place \"%s\"", x[1L]))
    }
    return(check_whole(x, arg))
  }
  places[[check_choice(x, arg, place_words)]]
}

# A table key names a table within the open procedure by all four members.
vorn_table_key <- function(title, outline = title, subtype = "Table",
                           hide_from_outline = FALSE) {
  structure(list(outline = check_string(outline, "outline"),
                 title = check_string(title, "title"),
                 subtype = check_string(subtype, "subtype"),
                 hide_from_outline = check_flag(hide_from_outline, "hide_from_outline")),
            class = "vorn_table_key")
}

# A dimension key names a dimension of a table by all five members.
vorn_dimension_key <- function(name, place = "row", position = 1L,
                               hide_name = FALSE, hide_labels = FALSE) {
  structure(list(name = check_string(name, "name"),
                 place = if (is.character(place)) place else check_whole(place, "place"),
                 place_number = dimension_place(place, "place"),
                 position = check_whole(position, "position"),
                 hide_name = check_flag(hide_name, "hide_name"),
                 hide_labels = check_flag(hide_labels, "hide_labels")),
            class = "vorn_dimension_key")
}

print.vorn_table_key <- function(x, ...) {
  cat(sprintf("<table key> title \"%s\", outline \"%s\", subtype \"%s\"%s\n", x$title,
              x$outline, x$subtype, if (x$hide_from_outline) ", hidden from the outline" else ""))
  invisible(x)
}

print.vorn_dimension_key <- function(x, ...) {
  hidden <- c(if (x$hide_name) "name", if (x$hide_labels) "labels")
  cat(sprintf("<dimension key> \"%s\", %s %d%s\n", x$name,
              if (is.character(x$place)) x$place else sprintf("place %d, position", x$place),
              x$position,
              if (length(hidden)) paste0(", hidden ", paste(hidden, collapse = " and ")) else ""))
  invisible(x)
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
  do.call(native_c, c(list(entry), ..., list(NAOK = TRUE)))
}

# The sixteen cell formats; those with a parameter are marked TRUE.
format_kinds <- c(Coefficient = FALSE, CoefficientSE = FALSE,
                  CoefficientVar = FALSE, Correlation = FALSE,
                  GeneralStat = FALSE, Mean = TRUE, Count = FALSE,
                  Percent = FALSE, PercentNoSign = FALSE, Proportion = FALSE,
                  Significance = FALSE, Residual = FALSE, Variable = TRUE,
                  StdDev = TRUE, Difference = TRUE, Sum = TRUE)

# The entry point of a cell format: ext_SetFormatSpec and its name (the
# registered symbols exist only once the library is loaded, hence looked up).
format_entry <- function(kind) {
  get(paste0("ext_SetFormatSpec", kind), envir = topenv(environment(format_entry)))
}

# `param`: extra decimals for Mean, StdDev, Difference and Sum; for
# Variable a variable of the active dataset by name or 1-based position.
vorn_format_spec <- function(kind, param = 0L) {
  kind <- check_choice(kind, "kind", names(format_kinds))
  param <- format_param(kind, param)
  invisible(set_format(kind, param))
}

format_param <- function(kind, param) {
  if (kind == "Variable") unname(check_variable(param, "param", vorn_variable_names()))
  else check_whole(param, "param")
}

set_format <- function(kind, param) {
  args <- if (format_kinds[[kind]]) list(param) else list()
  pivot_call(format_entry(kind), args)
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
  x <- check_number_table(x, "x")
  tk <- table_key_args(vorn_table_key(title, outline, subtype))
  rk <- dimension_key_args(vorn_dimension_key(rows, "row"))
  ck <- dimension_key_args(vorn_dimension_key(columns, "column"))
  if (!is.null(caption)) caption <- check_string(caption, "caption")
  if (!is.null(format)) {
    if (!is.character(format) || length(format) == 0L) refuse(format, "format", "cell format names")
    format <- rep_len(vapply(format, check_choice, "", "format", names(format_kinds)), ncol(x))
    param <- if (any(format == "Variable")) format_param("Variable", param) else format_param("", param)
  }
  if (!is.null(notes)) {
    if (!is.character(notes) || !identical(dim(notes), dim(x))) {
      refuse(notes, "notes", sprintf("a character matrix of %d rows and %d columns", nrow(x), ncol(x)))
    }
    notes[!is.na(notes)] <- check_texts_valid(notes[!is.na(notes)], "notes")
  }
  if (!is.null(title_note)) title_note <- check_string(title_note, "title_note")
  if (!is.null(outline_note)) outline_note <- check_string(outline_note, "outline_note")
  row_labels <- if (is.null(rownames(x))) as.character(seq_len(nrow(x))) else rownames(x)
  col_labels <- if (is.null(colnames(x))) as.character(seq_len(ncol(x))) else colnames(x)
  pivot_call(ext_StartPivotTable, tk)
  if (!is.null(caption)) pivot_call(ext_PivotTableCaption, tk, list(caption))
  pivot_call(ext_AddDimension, tk, rk)
  pivot_call(ext_AddDimension, tk, ck)
  for (j in seq_len(ncol(x))) {
    if (!is.null(format)) set_format(format[[j]], param)
    pivot_call(ext_AddStringCategory, tk, ck, list(col_labels[[j]]))
    for (i in seq_len(nrow(x))) {
      pivot_call(ext_AddStringCategory, tk, rk, list(row_labels[[i]]))
      pivot_call(ext_SetNumberCell, tk, ck, list(x[i, j]))
      if (!is.null(notes) && !is.na(notes[i, j])) {
        pivot_call(ext_AddCellFootnotes, tk, ck, list(notes[i, j]))
      }
    }
  }
  if (!is.null(title_note)) pivot_call(ext_AddTitleFootnotes, tk, list(title_note))
  if (!is.null(outline_note)) pivot_call(ext_AddOutlineFootnotes, tk, list(outline_note))
  invisible(vorn_table_key(title, outline, subtype))
}

# A numeric matrix, or a data frame of numeric columns, as a double matrix
# with its dimnames as texts.
check_number_table <- function(x, arg) {
  numbers <- if (is.data.frame(x)) all(vapply(x, function(c) is.numeric(c) && !is.object(c), TRUE))
             else is.matrix(x) && is.numeric(x) && !is.object(x)
  if (!numbers) refuse(x, arg, "a numeric matrix or a data frame of numeric columns")
  x <- as.matrix(x)
  storage.mode(x) <- "double"
  dn <- dimnames(x)
  for (d in dn) if (!is.null(d)) check_texts_valid(d, arg)
  x
}

vorn_xpath_snapshot <- function(handle) {
  handle <- check_string(handle, "handle")
  native_c(ext_CreateXPathDictionary, handle)
  invisible(TRUE)
}

vorn_xpath_remove <- function(handle) {
  handle <- check_string(handle, "handle")
  native_c(ext_RemoveXPathHandle, handle)
  invisible(TRUE)
}

vorn_xpath_handles <- function() {
  native_call(ext_GetHandleList, "list")
}

vorn_xpath <- function(handle, expression, context = "") {
  handle <- check_string(handle, "handle")
  expression <- check_string(expression, "expression")
  context <- check_string(context, "context")
  native_call(ext_EvaluateXPath, "list", handle, context, expression)
}

# The reference engine writes the output as an HTML page; its extension
# writes the page now and gives its path.  Other engines have no such page.
vorn_output_html <- function() {
  if (!isTRUE(vorn_get_engine_profile()$output_page)) {
    vorn_unicode()  # a missing engine is said first
    stop_no_output_page()
  }
  r <- native_c(ext_EngineExtension, "output html", reply = "", found = 0L)
  if (r$found == 0L) stop_no_output_page()
  r$reply
}

stop_no_output_page <- function() {
  stop(make_condition(8012L, paste(
    "the output page is the reference engine's; the engine in use (engine profile",
    sprintf("\"%s\") writes none", profile_or_contract()$name)),
    class = "vorn_invalid_argument"))
}

# Opens the output page with `open`: by default R's viewer (the IDE's pane)
# when there is one and the page lies in R's temporary folder, where a
# viewer may show files, else the browser.
vorn_view_output <- function(open = getOption("vorn.open_output", default_opener())) {
  check_function(open, "open")
  path <- vorn_output_html()
  open(path)
  invisible(path)
}

default_opener <- function() {
  viewer <- getOption("viewer")
  function(path) {
    if (is.function(viewer) && in_temp_folder(path)) viewer(path)
    else utils::browseURL(path)
  }
}

in_temp_folder <- function(path) {
  temp <- normalizePath(tempdir(), winslash = "/", mustWork = FALSE)
  startsWith(normalizePath(path, winslash = "/", mustWork = FALSE), paste0(temp, "/"))
}
