# XPath snapshots of the output and their queries.

#' @title Query the engine's output by XPath
#'
#' @description
#' Take a snapshot of the engine's output under a handle and query it by
#' XPath: each answer read as text, numbers or truth values.
#'
#' @param handle a single string: the name of an XPath snapshot.
#' @param expression a single string: the XPath expression evaluated at each
#' context node.
#' @param context a single string: an XPath expression selecting the context
#' nodes; empty for the whole document.
#' @param type what the answers are read as: `"character"` (the texts
#' as the engine gives them), `"numeric"` (numbers, as XPath writes
#' them: `3`, `-0.5`, `NaN`, `Infinity`) or
#' `"logical"` (`true` and `false`).
#'
#' @details
#' `vorn_xpath_snapshot` copies the output as it stands into an XML
#' document kept under the handle; `vorn_xpath` evaluates an expression at
#' each node that `context` selects and returns the text of every node
#' found (or the value of a number, text or truth result), read as
#' `type` says: `vorn_xpath(h, "count(//cell)", type = "numeric")`
#' is a number.  An answer that is not of that type raises a
#' `"vorn_invalid_argument"` condition naming `type`.  Numbers read
#' back this way are the engine's texts of them, read by R: they hold the
#' digits the engine writes (the reference engine writes 15 significant
#' digits), not the double the engine was given.  A cell set to `1/3`
#' reads back as `0.333333333333333`, which is not `identical()` to
#' `1/3`; compare such numbers with \code{\link{all.equal}} or after
#' rounding them.  The same holds for a cell's attribute `value`.  In the reference
#' engine's snapshot the root element `output` holds a `procedure`
#' element (attribute `name`) for each procedure and a `posted`
#' element for text posted outside procedures.  A procedure holds its
#' `pivotTable`, `textBlock` and `posted` elements in the order
#' they were made.  A `pivotTable` (attributes `subtype`,
#' `hideFromOutline`, `titleHidden`) holds `outlineTitle`,
#' `title`, `caption` (when not empty), a `dimension` element
#' per dimension (attributes `name`, `place`, `position`) with
#' its `category` elements, a `cell` element per cell and a
#' `footnote` element (attribute `marker`) per footnote.  A cell's
#' text is its value as shown; its attributes are `kind`,
#' `format` and `value` (the number), and it holds an empty
#' `at` element (attributes `dimension` and `category`) for
#' each of its coordinates, so that `cell[at[@category='a']]` selects the
#' cells of category `a`.  An outline title, title, dimension, category
#' or cell with footnotes lists their markers in its attribute
#' `footnotes`.
#'
#' @return
#' `vorn_xpath` a vector of the type asked for (by default a character
#' vector) and `vorn_xpath_handles` a character vector; the others return
#' `TRUE` invisibly.
#'
#' @section Conditions:
#' A wrong argument raises a `"vorn_invalid_argument"` condition naming
#' it, and so does an answer that is not of the type asked for (naming
#' `type`); a code from the engine a `"vorn_engine_error"` carrying the
#' code and its meaning (99 for an unknown handle), whose message names the
#' handle; see \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{output}} and \code{\link{vorn_pivot_table}} for what is
#' queried, \code{\link{vorn_view_output}} to look at it;
#' \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_start_procedure("Summary")
#' x <- matrix(c(3, 4, 2.5, 3.25), 2, dimnames = list(c("a", "b"), c("N", "Mean")))
#' vorn_pivot_table(x, "Score by group", caption = "From R", rows = "group",
#'                  format = c("Count", "Mean"), param = 1L)
#' vorn_end_procedure()
#'
#' vorn_xpath_snapshot("out")
#' vorn_xpath_handles()
#' vorn_xpath("out", "string(title)", context = "//pivotTable")
#' vorn_xpath("out", "cell[at[@category='Mean']]", context = "//pivotTable")
#' vorn_xpath("out", "sum(//cell/@value)", type = "numeric")
#' vorn_xpath("out", "boolean(//pivotTable/caption)", type = "logical")
#' vorn_xpath_remove("out")
#'
#' @name output-xpath
NULL

handle_label <- function(handle) sprintf("XPath handle %s", quoted(handle))

#' @rdname output-xpath
#' @export
vorn_xpath_snapshot <- function(handle) {
  handle <- check_string(handle, "handle")
  about(handle_label(handle), native_c(ext_CreateXPathDictionary, handle))
  invisible(TRUE)
}

#' @rdname output-xpath
#' @export
vorn_xpath_remove <- function(handle) {
  handle <- check_string(handle, "handle")
  about(handle_label(handle), native_c(ext_RemoveXPathHandle, handle))
  invisible(TRUE)
}

#' @rdname output-xpath
#' @export
vorn_xpath_handles <- function() {
  native_call(ext_GetHandleList)
}

# The engine answers in texts; `type` reads them as numbers or truth values.
#' @rdname output-xpath
#' @export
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
