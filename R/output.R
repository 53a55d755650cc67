# The engine's output: procedures, posted text, text blocks, the keys of
# pivot tables and their dimensions, and cell formats.

#' @title Procedures, text blocks, table keys and cell formats of the engine's output
#'
#' @description
#' Write into the engine's output: open and close a procedure, post text, add
#' text blocks, make the keys that name pivot tables and their dimensions,
#' and set the cell format of the cells set next.
#' \code{\link{vorn_pivot_table}} builds a whole table from a matrix, a data
#' frame or a `table`, \code{\link{vorn_plot}} adds a plot, and
#' \code{\link{vorn_xpath}} queries what was written.
#'
#' @param name a single string: a procedure's name, a text block's heading or
#' a dimension's name.
#' @param text a character vector: the lines of the text to post or of the
#' text block (joined by newlines).
#' @param outline a single string: the entry of a table or text block in the
#' output's outline.
#' @param skip a single whole number, 0 or more: blank lines before a text
#' block.
#' @param title a single string: a table's title.
#' @param subtype a single string: a table's subtype (template name).
#' @param hide_from_outline `TRUE` or `FALSE`: whether the table is
#' left out of the outline.
#' @param place `"row"`, `"column"` or `"layer"`, which the engine
#' profile turns into the engine's number (\code{\link{vorn_engine_profile}}); where
#' the profile gives no such numbers, the engine's number itself.
#' @param position a single whole number: the dimension's position within its
#' place, outermost first.
#' @param hide_name,hide_labels `TRUE` or `FALSE`: whether the
#' dimension's name, or its category labels, are hidden.
#' @param kind a cell format: one of `"Coefficient"`, `"CoefficientSE"`,
#' `"CoefficientVar"`, `"Correlation"`, `"GeneralStat"`,
#' `"Mean"`, `"Count"`, `"Percent"`, `"PercentNoSign"`,
#' `"Proportion"`, `"Significance"`, `"Residual"`,
#' `"Variable"`, `"StdDev"`, `"Difference"`, `"Sum"`
#' (exactly so written).
#' @param param the parameter of the formats Mean, StdDev, Difference and Sum
#' (a whole number of extra decimals, 0 to 10) and Variable (a variable of
#' the active dataset by name or 1-based position, whose decimals the cells
#' take); the other formats ignore it.
#' @param x for the print methods the key to print.
#' @param ... ignored.
#'
#' @details
#' A pivot table lives in the open procedure; tables and text blocks need one,
#' and procedures do not nest.  A table is named by its key, an object of
#' class `"vorn_table_key"` made by `vorn_table_key` (a list of
#' `outline`, `title`, `subtype` and `hide_from_outline`);
#' a dimension by its key of class `"vorn_dimension_key"` made by
#' `vorn_dimension_key` (a list of `name`, `place`,
#' `position`, `hide_name` and `hide_labels`).  Every member
#' takes part in naming the table or dimension.  A cell is filled at the
#' latest category named in every dimension.  The cell format in force shapes
#' every number cell set after it.  Footnotes are marked a, b, c, ... within a
#' table, in the order they are added.  All arguments are scalars except
#' `text`, `format` and `notes`.
#'
#' @return
#' `vorn_table_key` and `vorn_dimension_key` return the key; the print
#' methods `x` invisibly.  The others return `TRUE` invisibly.
#'
#' @section Conditions:
#' A wrong argument raises a `"vorn_invalid_argument"` condition naming
#' it; a code from the engine a `"vorn_engine_error"` carrying the code
#' and its meaning, after the table, dimension or text block it concerns
#' and, when the package has no procedure open, the advice to open one; see
#' \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{vorn_pivot_table}} and \code{\link{vorn_plot}},
#' \code{\link{vorn_xpath}} to query the output,
#' \code{\link{vorn_view_output}} to look at the page,
#' \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_start_procedure("Summary")
#' x <- matrix(c(3, 4, 2.5, 3.25), 2, dimnames = list(c("a", "b"), c("N", "Mean")))
#' key <- vorn_pivot_table(x, "Score by group", caption = "From R", rows = "group",
#'                         format = c("Count", "Mean"), param = 1L,
#'                         title_note = "All cases.")
#' key
#' vorn_dimension_key("group", "row")
#' vorn_format_spec("Mean", 2L)
#' vorn_text_block("Notes", c("line 1", "line 2"))
#' vorn_post_output("Done.")
#' vorn_end_procedure()
#'
#' @name output
NULL

#' @rdname output
#' @export
vorn_start_procedure <- function(name) {
  name <- check_string(name, "name")
  tell_session_temp_folder()
  about(sprintf("procedure %s", quoted(name)), advice = nesting_advice,
        native_c(ext_StartProcedure, name))
  procedure_state$open <- TRUE
  invisible(TRUE)
}

#' @rdname output
#' @export
vorn_end_procedure <- function() {
  native_c(ext_EndProcedure)
  procedure_state$open <- FALSE
  invisible(TRUE)
}

# The elements of `text` are posted as lines of one text.
#' @rdname output
#' @export
vorn_post_output <- function(text) {
  text <- paste(check_strings(text, "text"), collapse = "\n")
  tell_session_temp_folder()
  native_c(ext_PostOutput, text, 0L)
  invisible(TRUE)
}

#' @rdname output
#' @export
vorn_text_block <- function(name, text, outline = "", skip = 0L) {
  name <- check_string(name, "name")
  text <- paste(check_strings(text, "text"), collapse = "\n")
  outline <- check_string(outline, "outline")
  skip <- check_whole(skip, "skip", min = 0)
  output_of(sprintf("text block %s", quoted(name)),
            native_c(ext_AddTextBlock, name, text, outline, skip))
  invisible(TRUE)
}

# A table key names a table within the open procedure by all four members.
#' @rdname output
#' @export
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
#' @rdname output
#' @export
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

#' @rdname output
#' @export
print.vorn_table_key <- function(x, ...) {
  cat(sprintf("<table key> title \"%s\", outline \"%s\", subtype \"%s\"%s\n", x$title,
              x$outline, x$subtype, if (x$hide_from_outline) ", hidden from the outline" else ""))
  invisible(x)
}

#' @rdname output
#' @export
print.vorn_dimension_key <- function(x, ...) {
  hidden <- c(if (x$hide_name) "name", if (x$hide_labels) "labels")
  cat(sprintf("<dimension key> \"%s\", %s %d%s\n", x$name,
              if (is.character(x$place)) x$place else sprintf("place %d, position", x$place),
              x$position,
              if (length(hidden)) paste0(", hidden ", paste(hidden, collapse = " and ")) else ""))
  invisible(x)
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
#' @rdname output
#' @export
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
