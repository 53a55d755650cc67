# The engine's output page, and showing it.

#' @title The engine's output page
#'
#' @description
#' Write the engine's output as its HTML page, and open it in R's viewer or
#' in the web browser.
#'
#' @param open a function of one argument, the page's path, that shows the
#' page, or `NULL`.  The default is the option
#' `vorn.open_output`; when that is not set (`NULL`), the page is
#' shown by R's viewer (`getOption("viewer")`, as an IDE
#' sets it) when there is one and the page lies inside R's temporary folder
#' (where viewers show files), and \code{\link[utils]{browseURL}} otherwise.
#'
#' @details
#' `vorn_output_html` writes the output as an HTML page and returns its
#' path: \file{vorn-output.html} in the folder set by
#' \code{\link{vorn_set_temp_folder}}, else in R's temporary folder of the
#' session (\code{\link{tempdir}}), which the package tells the engine until
#' another folder is set, and where a viewer may show it; with copies of
#' its graphics in the folder \file{vorn-output-files} beside it.  The page
#' has an outline whose entries link to the procedures, tables, text blocks
#' and graphics; each table has its title and caption above it and its
#' footnotes under it, and scrolls in a box of its own when it is wider than
#' the page.  Numbers of the GeneralStat format line up at their decimal
#' point, those of the other formats (whose decimals are fixed) at their
#' right end.  Only the
#' reference engine writes such a page.  Whether the engine in use writes
#' one is the field `output_page` of the engine profile in use
#' (\code{\link{vorn_engine_profile}}): where it is `FALSE`, as in a
#' profile of the user's that does not set it, the page is not asked for and
#' a `"vorn_invalid_argument"` condition names that field; where it is
#' `TRUE` and the engine has no page, the condition says so too.  The package asks
#' the engine for the page through the reference engine's own extension,
#' never by loading the engine a second time.
#' `vorn_view_output` writes the page and shows it.
#'
#' @return
#' `vorn_output_html` the page's path; `vorn_view_output` the same,
#' invisibly.
#'
#' @section Conditions:
#' An `open` that is not a function raises a
#' `"vorn_invalid_argument"` condition, and so does an engine without
#' the page; see \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{vorn_output_html}}, \code{\link{vorn_set_temp_folder}},
#'   \code{\link{vorn_pivot_table}}, \code{\link{vorn}} for the functions by
#'   task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_start_procedure("Viewed")
#' vorn_text_block("Hello", "A text block to look at.")
#' vorn_end_procedure()
#' file.exists(vorn_output_html())
#' # Here the page is handed to a function that only prints its name; without
#' # `open` it opens in the viewer or the browser.
#' vorn_view_output(open = function(path) cat("would open", basename(path), "\n"))
#'
#' @name output-page
NULL

# The reference engine writes the output as an HTML page; its extension
# writes the page now and gives its path.  Other engines have no such page.
#' @rdname output-page
#' @export
vorn_output_html <- function() {
  profile <- vorn_get_engine_profile()
  if (!isTRUE(profile$output_page)) {
    vorn_unicode()  # a missing engine is said first
    stop_no_output_page(profile)
  }
  r <- extension_call("output html")
  check_code(r$err)
  if (r$found == 0L) stop_no_output_page(profile, said = TRUE)
  r$reply
}

# The profile's field output_page decides whether the page is asked for;
# the message names it, and says what to change when the profile was
# wrong.  `said`: the profile says the engine writes one, and it has none.
stop_no_output_page <- function(profile, said = FALSE) {
  text <- if (said) {
    sprintf(paste(
      "the engine profile in use (\"%s\") says that the engine writes the output page",
      "(its field output_page is TRUE), but the engine has none: the page is the reference",
      "engine's, written through its own extension; set output_page = FALSE in the",
      "profile for this engine"), profile$name)
  } else {
    sprintf(paste(
      "the output page is the reference engine's, and the engine profile in use (\"%s\")",
      "says that the engine in use writes none (its field output_page is FALSE); for an",
      "engine that does write it, give the profile output_page = TRUE",
      "(?vorn_engine_profile)"), profile$name)
  }
  stop(make_condition(code_invalid_argument, text, class = "vorn_invalid_argument"))
}

# Opens the output page with `open` (NULL: the default opener): by default R's viewer (the IDE's pane)
# when there is one and the page lies in R's temporary folder, where a
# viewer may show files, else the browser.
#' @rdname output-page
#' @export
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
