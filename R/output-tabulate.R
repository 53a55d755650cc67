# Pivot tables from what R tabulates with.

#' @title Pivot tables from R in the engine's output
#'
#' @description
#' `vorn_pivot_table` builds a pivot table in the open procedure from
#' what R tabulates with: a numeric matrix, a data frame of numbers, or a
#' `table` or `xtabs` of two or three dimensions.
#'
#' @param x a numeric matrix or a data frame of numeric columns, whose rows
#' and columns become the categories of the table's row and column
#' dimension and whose dimnames their labels; or a table of 2 or 3
#' dimensions (\code{\link{table}}, \code{\link{xtabs}}), whose levels
#' become the categories of a row, a column and, for the third dimension,
#' a layer dimension.
#' @param title a single string: the table's title.
#' @param caption the table's caption, a single string, or `NULL`.
#' @param outline a single string: the table's entry in the output's outline.
#' @param subtype a single string: the table's subtype (template name).
#' @param rows,columns,layers single strings naming the row, the column
#' and the layer dimension, or `NULL`: then the names of `x`'s
#' dimnames (as `xtabs(~ cyl + gear)` gives them), else
#' `"Rows"`, `"Columns"` and `"Layers"`.  `layers` is
#' for a table of 3 dimensions only.
#' @param format cell formats (names as for \code{\link{vorn_format_spec}}),
#' one per column of `x` (recycled), or `NULL`: `"Count"`
#' for a table of whole numbers, the format in force for anything else.
#' @param param the parameter of the formats Mean, StdDev, Difference and Sum
#' (extra decimals) and Variable (a variable of the active dataset); see
#' \code{\link{vorn_format_spec}}.
#' @param notes a character matrix (or, for a table of 3 dimensions, an
#' array) of the shape of `x` holding cell footnotes, `NA` for
#' none; or `NULL`.
#' @param title_note,outline_note single strings, footnotes of the title and
#' of the outline entry, or `NULL`.
#'
#' @details
#' A table's categories are added in the order of `x`'s rows, columns
#' and layers; a table's `NA` level is labelled `<NA>`, as R prints
#' it.  The places of the dimensions are the engine's numbers for the row,
#' column and layer places, which come from the engine profile
#' (\code{\link{vorn_engine_profile}}, `dimension_places`); with a
#' profile that gives none, `vorn_pivot_table` is refused.  The formats
#' a table sets (its `format`, or Count for counts) hold for its cells
#' only: afterwards GeneralStat is in force, whatever
#' \code{\link{vorn_format_spec}} set before (the engine cannot be asked for
#' the format in force).
#'
#' @return
#' `vorn_pivot_table` returns the table's key (\code{\link{vorn_table_key}}) invisibly.
#'
#' @section Conditions:
#' A wrong argument raises a `"vorn_invalid_argument"` condition naming
#' it; a code from the engine a `"vorn_engine_error"`, its message naming
#' the table (and the dimension, for a dimension refused) and, when the
#' package has no procedure open, saying to open one.  A table needs the engine's numbers for its dimension places
#' (row, column, layer) from the engine profile; where the profile in use
#' gives none, `vorn_pivot_table` raises a `"vorn_invalid_argument"`
#' condition that says so and names no argument (none of them is at fault);
#' see \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{vorn_plot}} for plots, \code{\link{output}} for procedures,
#' keys and cell formats, \code{\link{vorn_xpath}} to query the output,
#' \code{\link{vorn_view_output}} to look at the page;
#' \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_start_procedure("Cars")
#' # Counts by cylinders and gears: the levels become the categories, and
#' # the table's cells take the Count format.
#' vorn_pivot_table(table(mtcars$cyl, mtcars$gear), "Cars by cylinders and gears",
#'                  rows = "cylinders", columns = "gears")
#' # xtabs() names its dimensions; the third becomes a layer dimension.
#' vorn_pivot_table(xtabs(~ cyl + gear + am, mtcars), "Cars by transmission",
#'                  caption = "am: 0 automatic, 1 manual")
#' # Sums of weights are not counts; here they take the Mean format, with a
#' # decimal more.
#' vorn_pivot_table(xtabs(wt ~ cyl + gear, mtcars), "Weight by cylinders and gears",
#'                  format = "Mean", param = 1L)
#' vorn_end_procedure()
#'
#' vorn_xpath_snapshot("cars")
#' vorn_xpath("cars", "dimension/@name", context = "//pivotTable[title='Cars by transmission']")
#' vorn_xpath("cars", "count(//pivotTable)", type = "numeric")
#' vorn_xpath_remove("cars")
#'
#' @name output-tabulate
NULL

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
#' @rdname output-tabulate
#' @export
vorn_pivot_table <- function(x, title, caption = NULL, outline = title,
                             subtype = "Table", rows = NULL, columns = NULL,
                             layers = NULL, format = NULL, param = 0L,
                             notes = NULL, title_note = NULL,
                             outline_note = NULL) {
  table <- pivot_table_input(x, title, caption, outline, subtype, rows, columns, layers,
                             format, param, notes, title_note, outline_note)
  tk <- table_key_args(table$key)
  output_of(table_label(table$key), {
    pivot_call(ext_StartPivotTable, tk)
    if (!is.null(table$caption)) pivot_call(ext_PivotTableCaption, tk, list(table$caption))
    pivot_dimensions(table$key, table$dimensions)
    pivot_cells(tk, table)
    if (!is.null(table$title_note)) pivot_call(ext_AddTitleFootnotes, tk, list(table$title_note))
    if (!is.null(table$outline_note)) {
      pivot_call(ext_AddOutlineFootnotes, tk, list(table$outline_note))
    }
  })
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
    check_choices(format, "format", names(format_kinds), "cell format names")
    check_length_of(format, "format", ncol(cells$values), what = "the number of columns of `x`")
    format <- rep_len(format, ncol(cells$values))
  }
  param <- format_param(if (any(format == "Variable")) "Variable" else "", param)
  if (!is.null(notes)) {
    notes <- array(check_text_array(notes, "notes", cells$shape, "x"), dim(cells$values))
  }
  if (!is.null(title_note)) title_note <- check_string(title_note, "title_note")
  if (!is.null(outline_note)) outline_note <- check_string(outline_note, "outline_note")
  # The table is built in many calls: every text in the code page first.
  page <- engine_code_page()
  texts <- list(x = c(unlist(cells$labels), cells$names), title = title, outline = outline,
                subtype = subtype, caption = caption, notes = notes[!is.na(notes)],
                title_note = title_note, outline_note = outline_note)
  for (arg in names(texts)) {
    check_code_page(as.character(texts[[arg]]), page, NULL, arg, item = "element")
  }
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

pivot_dimensions <- function(key, dimensions) {
  tk <- table_key_args(key)
  for (dk in dimensions) output_of(dimension_label(key, dk), pivot_call(ext_AddDimension, tk, dk))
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
        pivot_category(tk, rk, labels[[1L]][[i]])
        pivot_number_cell(tk, ck, x[i, j, k])
        if (!is.null(notes) && !is.na(notes[i, j, k])) {
          pivot_call(ext_AddCellFootnotes, tk, ck, list(notes[i, j, k]))
        }
      }
    }
  }
  # The formats set here hold for this table's cells only.
  if (!is.null(format)) set_format("GeneralStat", 0L)
}

