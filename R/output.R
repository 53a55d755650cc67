# Output: procedures, posted text, text blocks, pivot tables, cell formats,
# footnotes and XPath queries.  A table is named by its key (outline title,
# title, subtype, hidden-from-outline flag), a dimension by its key (name,
# place, position, hide-name, hide-labels flags): objects of class
# "vorn_table_key" and "vorn_dimension_key"; see man/output.Rd.

vorn_start_procedure <- function(name) {
  name <- check_string(name, "name")
  tell_session_temp_folder()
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
  tell_session_temp_folder()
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

# A table key names a table within the open procedure by all four members.
vorn_table_key <- function(title, outline = title, subtype = "Table",
                           hide_from_outline = FALSE) {
  # The title first: the outline defaults to it, and a bad title is the
  # title's fault.
  title <- check_string(title, "title")
  structure(list(outline = check_string(outline, "outline"),
                 title = title,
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

# Builds one table from the numbers people tabulate: a matrix or a data
# frame of numbers, whose rows and columns become the categories of a row
# and a column dimension, or a table of two or three dimensions (table(),
# xtabs()), whose levels become the categories of a row, a column and a
# layer dimension.  A dimension's name is its argument, else the name of
# its dimnames, else "Rows", "Columns" or "Layers".  `format` gives the
# cell format per column (recycled), `param` its parameter; a table of
# counts takes "Count" unless `format` says otherwise; after a table that
# sets formats, GeneralStat is in force (the engine cannot be asked which
# format was in force before).  `notes` is a character array like `x` of
# cell footnotes (NA for none).
vorn_pivot_table <- function(x, title, caption = NULL, outline = title,
                             subtype = "Table", rows = NULL, columns = NULL,
                             layers = NULL, format = NULL, param = 0L,
                             notes = NULL, title_note = NULL,
                             outline_note = NULL) {
  table <- pivot_table_input(x, title, caption, outline, subtype, rows, columns, layers,
                             format, param, notes, title_note, outline_note)
  tk <- table_key_args(table$key)
  pivot_call(ext_StartPivotTable, tk)
  if (!is.null(table$caption)) pivot_call(ext_PivotTableCaption, tk, list(table$caption))
  pivot_dimensions(tk, table$dimensions)
  pivot_cells(tk, table)
  if (!is.null(table$title_note)) pivot_call(ext_AddTitleFootnotes, tk, list(table$title_note))
  if (!is.null(table$outline_note)) {
    pivot_call(ext_AddOutlineFootnotes, tk, list(table$outline_note))
  }
  invisible(table$key)
}

# Every argument of vorn_pivot_table() checked, in the order of the
# arguments, before the first call: the table's key, its dimensions' keys
# (as the entry points take them, by place), the cells of `x`, and the rest
# ready for the calls.
pivot_table_input <- function(x, title, caption, outline, subtype, rows, columns, layers,
                              format, param, notes, title_note, outline_note) {
  cells <- check_pivot_cells(x, "x")
  key <- vorn_table_key(title, outline, subtype)
  dimensions <- pivot_dimension_keys(cells, rows, columns, layers)
  if (!is.null(caption)) caption <- check_string(caption, "caption")
  if (is.null(format) && cells$counts) format <- "Count"
  if (!is.null(format)) {
    format <- rep_len(check_choices(format, "format", names(format_kinds), "cell format names"),
                      ncol(cells$values))
    param <- format_param(if (any(format == "Variable")) "Variable" else "", param)
  }
  if (!is.null(notes)) {
    notes <- array(check_text_array(notes, "notes", cells$shape, "x"), dim(cells$values))
  }
  if (!is.null(title_note)) title_note <- check_string(title_note, "title_note")
  if (!is.null(outline_note)) outline_note <- check_string(outline_note, "outline_note")
  list(key = key, dimensions = dimensions, cells = cells, caption = caption, format = format,
       param = param, notes = notes, title_note = title_note, outline_note = outline_note)
}

# The dimension keys of a table of `cells`, named by place: a row and a
# column dimension, and a layer dimension for a table of 3 dimensions.  A
# dimension's name is its argument, else the name of the dimnames, else
# the place's default.
pivot_dimension_keys <- function(cells, rows, columns, layers) {
  dimension_name <- function(given, arg, k, default) {
    if (!is.null(given)) return(check_string(given, arg))
    if (!is.na(cells$names[k]) && nzchar(cells$names[k])) cells$names[k] else default
  }
  named <- list(row = dimension_name(rows, "rows", 1L, "Rows"),
                column = dimension_name(columns, "columns", 2L, "Columns"))
  if (cells$layered) {
    named$layer <- dimension_name(layers, "layers", 3L, "Layers")
  } else if (!is.null(layers)) {
    stop_invalid("layers", sprintf(
      "names the layer dimension of a table of 3 dimensions, but `x` has %d", cells$dims))
  }
  places <- names(named)
  check_places_known(places)
  structure(lapply(places, function(place) {
    dimension_key_args(vorn_dimension_key(named[[place]], place))
  }), names = places)
}

pivot_dimensions <- function(tk, dimensions) {
  for (dk in dimensions) pivot_call(ext_AddDimension, tk, dk)
}

# The cells, with their formats and footnotes.  The calls name no cell:
# the engine sets a cell at the current category of each dimension, the
# one last added to it (adding a category that is there makes it current
# again), whichever dimension's key goes with the value.  So each cell is
# set right after its row's category, inside the loops over the layers'
# and the columns' categories, and the column's format is set before its
# cells.
pivot_cells <- function(tk, table) {
  x <- table$cells$values
  labels <- table$cells$labels
  format <- table$format
  notes <- table$notes
  rk <- table$dimensions$row
  ck <- table$dimensions$column
  lk <- table$dimensions$layer
  for (k in seq_len(dim(x)[3L])) {
    if (!is.null(lk)) pivot_call(ext_AddStringCategory, tk, lk, list(labels[[3L]][[k]]))
    for (j in seq_len(ncol(x))) {
      if (!is.null(format)) set_format(format[[j]], table$param)
      pivot_call(ext_AddStringCategory, tk, ck, list(labels[[2L]][[j]]))
      for (i in seq_len(nrow(x))) {
        pivot_call(ext_AddStringCategory, tk, rk, list(labels[[1L]][[i]]))
        pivot_call(ext_SetNumberCell, tk, ck, list(x[i, j, k]))
        if (!is.null(notes) && !is.na(notes[i, j, k])) {
          pivot_call(ext_AddCellFootnotes, tk, ck, list(notes[i, j, k]))
        }
      }
    }
  }
  # The formats set here hold for this table's cells only.
  if (!is.null(format)) set_format("GeneralStat", 0L)
}

# The cells of a pivot table from `x`: `values`, a double array of rows x
# columns x layers (one layer unless `layered`); `labels`, the categories
# of each dimension as texts; `names`, the names of the dimnames (NA where
# none); `dims` and `shape`, the number and the extents of the dimensions
# of `x`; `counts`, whether `x` is a table of whole numbers.
check_pivot_cells <- function(x, arg) {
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

handle_label <- function(handle) sprintf("XPath handle %s", encodeString(handle, quote = "\""))

vorn_xpath_snapshot <- function(handle) {
  handle <- check_string(handle, "handle")
  about(handle_label(handle), native_c(ext_CreateXPathDictionary, handle))
  invisible(TRUE)
}

vorn_xpath_remove <- function(handle) {
  handle <- check_string(handle, "handle")
  about(handle_label(handle), native_c(ext_RemoveXPathHandle, handle))
  invisible(TRUE)
}

vorn_xpath_handles <- function() {
  native_call(ext_GetHandleList)
}

# The engine answers in texts; `type` reads them as numbers or truth values.
vorn_xpath <- function(handle, expression, context = "", type = "character") {
  handle <- check_string(handle, "handle")
  expression <- check_string(expression, "expression")
  context <- check_string(context, "context")
  type <- check_choice(type, "type", c("character", "numeric", "logical"))
  answer <- about(handle_label(handle),
                  native_call(ext_EvaluateXPath, handle, context, expression))
  xpath_answer(answer, type)
}

# XPath's texts of numbers (as number() reads them, and with the exponent
# and the infinities with which an engine may write a number result) and
# of truth values.
xpath_number <- "^[[:space:]]*-?([0-9]+([.][0-9]*)?|[.][0-9]+)([eE][-+]?[0-9]+)?[[:space:]]*$"
xpath_special <- c("NaN" = NaN, "Infinity" = Inf, "-Infinity" = -Inf)

xpath_answer <- function(x, type) {
  if (type == "character") return(x)
  if (type == "numeric") {
    value <- rep(NA_real_, length(x))
    plain <- grepl(xpath_number, x)
    value[plain] <- as.numeric(x[plain])
    special <- x %in% names(xpath_special)
    value[special] <- xpath_special[x[special]]
    bad <- !plain & !special
    wanted <- "a number"
  } else {
    value <- c("true" = TRUE, "false" = FALSE)[x]
    bad <- is.na(value)
    wanted <- "\"true\" or \"false\""
  }
  if (any(bad)) {
    i <- which(bad)[1L]
    stop_invalid("type", sprintf("is \"%s\", but answer %d of %d, %s, is not %s", type, i,
                                 length(x), shown_text(x[[i]]), wanted))
  }
  unname(value)
}

# The reference engine writes the output as an HTML page; its extension
# writes the page now and gives its path.  Other engines have no such page.
vorn_output_html <- function() {
  if (!isTRUE(vorn_get_engine_profile()$output_page)) {
    vorn_unicode()  # a missing engine is said first
    stop_no_output_page()
  }
  r <- extension_call("output html")
  check_code(r$err)
  if (r$found == 0L) stop_no_output_page()
  r$reply
}

stop_no_output_page <- function() {
  stop(make_condition(code_invalid_argument, paste(
    "the output page is the reference engine's; the engine in use (engine profile",
    sprintf("\"%s\") writes none", profile_or_contract()$name)),
    class = "vorn_invalid_argument"))
}

# Opens the output page with `open` (NULL: the default opener): by default R's viewer (the IDE's pane)
# when there is one and the page lies in R's temporary folder, where a
# viewer may show files, else the browser.
vorn_view_output <- function(open = getOption("vorn.open_output")) {
  if (is.null(open)) open <- default_opener()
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
