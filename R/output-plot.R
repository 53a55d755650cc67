# R plots as the engine's graphics.

#' @title Plots from R in the engine's output
#'
#' @description
#' `vorn_plot` draws an R plot into a PNG file and gives it to the
#' engine as a graphic.
#'
#' @param plot what to draw, evaluated once the picture's device is open:
#' code that draws, such as `plot(1:10)`; a recorded plot
#' (\code{\link[grDevices]{recordPlot}}), which is replayed; or code whose
#' visible value is an object that draws when printed (a ggplot2 or a
#' lattice plot), which is printed.
#' @param width,height whole numbers, 1 or more: the picture's size in
#' pixels.
#' @param res a number above 0: its resolution in pixels an inch, which sets
#' the size of text and symbols.
#' @param label `NULL` or a character vector of texts that are not
#' empty: the labels of the pictures, recycled over the pages; they take
#' the place of the pages' own titles.
#' @param ... further arguments of \code{\link[grDevices]{png}}, such as
#' `bg`, `pointsize` or `type`; not `filename`,
#' `width`, `height`, `units` or `res`.
#'
#' @details
#' `vorn_plot` draws with \code{\link[grDevices]{png}} into the folder
#' set by \code{\link{vorn_set_temp_folder}}, or R's temporary folder when
#' none is set, and closes its device whatever happens, an error in the
#' plot code included; a device that was current before stays current.
#' Every page the plot draws becomes a picture, given to the engine in
#' order with \code{\link{vorn_graphic}}.  What the engine is told is what
#' the engine profile says a graphic's text names (its `graphic_text`):
#' the file's path for the reference engine, its name within the temporary
#' folder for an engine that looks there; for an engine whose profile does
#' not say, the path as written.  The files stay where they are: the engine
#' may read them at any time.
#'
#' The reference engine shows each graphic in its output page
#' (\code{\link{vorn_output_html}}) at its place among the tables and text
#' blocks, and lists it in the page's outline, labelled by the picture's
#' title.  `vorn_plot` gives each picture a title (PNG's `"Title"`
#' text): its `label` when one is given; else the title of its page,
#' as `title()` drew it (`plot`, `hist`, `barplot` and
#' the like draw their `main` with it), or that of a ggplot2 or lattice
#' object; else none, and the page numbers it ("Graphic 3").  It copies the picture into
#' the folder \file{vorn-output-files} beside the page and refers to the
#' copy by a relative path, so that the page's folder can be moved or sent
#' as a whole.
#'
#' @return
#' The paths of the pictures drawn, invisibly.
#'
#' @section Conditions:
#' A wrong argument raises a `"vorn_invalid_argument"` condition naming
#' it, and so does a plot that draws nothing (`plot`) and device arguments
#' with which `png` does not open (`...`); a code from the engine a
#' `"vorn_engine_error"`; see \code{\link{vorn_error}}.  An error of the
#' plot code itself is raised as it is.
#'
#' @seealso
#' \code{\link{vorn_pivot_table}} for tables, \code{\link{vorn_view_output}}
#' to look at the page; \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_start_procedure("Cars")
#' # A plot, shown in the output page with its title as its label.
#' vorn_plot(plot(mpg ~ wt, data = mtcars, main = "Miles per gallon by weight"),
#'           width = 400, height = 300)
#' # A label given takes the place of the plot's own title.
#' vorn_plot(hist(mtcars$mpg), label = "Miles per gallon")
#' vorn_end_procedure()
#' file.exists(vorn_output_html())
#'
#' @name output-plot
NULL

# Where pictures are drawn: the engine's temporary folder while it exists,
# else R's.
graphics_folder <- function() {
  path <- temp_folder_state$path
  if (!is.null(path) && dir.exists(path)) path else tempdir()
}

# The text by which the engine is told of a picture, as the engine profile
# says: its path, absolute, or its file name within the temporary folder;
# without a word from the profile, the path as the package wrote it.
graphic_text <- function(file) {
  meaning <- profile_or_contract()$graphic_text
  if (identical(meaning, "path")) normalizePath(file, winslash = "/", mustWork = TRUE)
  else if (identical(meaning, "name")) basename(file)
  else file
}

# Arguments of png() that vorn_plot() sets itself.
plot_device_own <- c("filename", "file", "width", "height", "units", "res")

# `plot` is evaluated while the device is open: code that draws (plot(),
# hist(), ...), a recorded plot (recordPlot()), which is replayed, or code
# whose visible value is an object that draws when printed (a ggplot or a
# lattice plot).  Each page drawn becomes a picture of its own, titled
# (PNG's "Title" text, which the engine may show) by `label` when one is
# given (recycled over the pages), else by the page's own title, else not
# at all.
#' @rdname output-plot
#' @export
vorn_plot <- function(plot, width = 480, height = 480, res = 96, label = NULL, ...) {
  if (missing(plot)) stop_invalid("plot", "must be given: code that draws, or a recorded plot")
  if (!is.null(label)) label <- check_strings(label, "label", empty = FALSE)
  if (length(label) == 0L) label <- NULL
  width <- check_whole(width, "width", min = 1)
  height <- check_whole(height, "height", min = 1)
  res <- check_positive_number(res, "res")
  options <- check_names_free(list(...), "...", plot_device_own,
                              "the picture's file and size come from the other arguments")
  # `plot` is evaluated only inside, once the device is open.
  pages <- draw_pages(plot, c(list(width = width, height = height, units = "px", res = res),
                              options))
  if (length(pages$files) == 0L) stop_invalid("plot", "drew nothing")
  hand_over_pages(pages, label)
}

# Draws `plot` on a PNG device of `device_args` (png()'s arguments but the
# file's), one file a page in the graphics folder: the files in page
# order, each page's own title (NA for none) and what `plot` gave.
draw_pages <- function(plot, device_args) {
  folder <- graphics_folder()
  stem <- basename(tempfile("vorn-plot-"))
  # png() numbers the pages through a C format: a % of the folder is doubled.
  pattern <- file.path(gsub("%", "%%", folder, fixed = TRUE), paste0(stem, "-%03d.png"))
  before <- grDevices::dev.cur()
  open_png(c(list(filename = pattern), device_args))
  device <- grDevices::dev.cur()
  # The display list keeps each page's drawing, whose title is read when
  # the page is done: when the next page starts, and at the end.
  grDevices::dev.control("enable")
  titles <- character()
  page_done <- function() {
    if (grDevices::dev.cur() == device) titles <<- c(titles, page_title())
  }
  hooks <- getHook("before.plot.new")
  setHook("before.plot.new", c(hooks, list(function() {
    if (grDevices::dev.cur() == device && graphics::par("page")) page_done()
  })), "replace")
  on.exit(setHook("before.plot.new", hooks, "replace"), add = TRUE)
  closed <- FALSE
  close <- function() {
    if (closed) return()
    closed <<- TRUE
    if (device %in% grDevices::dev.list()) {
      page_done()
      grDevices::dev.off(device)
    }
    if (before > 1L && before %in% grDevices::dev.list()) grDevices::dev.set(before)
  }
  on.exit(close(), add = TRUE)
  drawn <- withVisible(plot)
  if (inherits(drawn$value, "recordedplot")) {
    grDevices::replayPlot(drawn$value)
  } else if (drawn$visible && is.object(drawn$value)) {
    print(drawn$value)
  }
  close()
  files <- sort(list.files(folder, pattern = paste0("^", stem, "-[0-9]+[.]png$"),
                           full.names = TRUE))
  list(files = files, titles = c(titles, rep(NA_character_, length(files)))[seq_along(files)],
       value = drawn$value)
}

# Opens the PNG device; what the device says when it does not open is told
# in the condition.
open_png <- function(args) {
  said <- character()
  opened <- tryCatch(withCallingHandlers({
    do.call(grDevices::png, args)
    TRUE
  }, warning = function(w) {
    said <<- c(said, conditionMessage(w))
    invokeRestart("muffleWarning")
  }), error = function(e) c(said, conditionMessage(e)))
  if (!isTRUE(opened)) {
    stop_invalid("...", sprintf(
      "did not open a PNG device of %d x %d pixels at %s pixels an inch with them: %s",
      args$width, args$height, format(args$res), paste(opened, collapse = "; ")))
  }
}

# Titles each drawn page, by `label` (recycled) where given, else by the
# page's own title, and tells the engine of it as a graphic.
hand_over_pages <- function(pages, label) {
  files <- pages$files
  titles <- pages$titles
  # A drawing object's own title, for the page it drew (grid draws no title()).
  if (length(files) == 1L && is.na(titles)) titles <- object_title(pages$value)
  given <- rep_len(if (is.null(label)) NA_character_ else label, length(files))
  titles <- ifelse(is.na(given), titles, given)
  for (i in seq_along(files)) {
    if (!is.na(titles[i])) png_set_title(files[i], titles[i])
    vorn_graphic(graphic_text(files[i]))
  }
  invisible(files)
}

# The title of the current page of base graphics: the `main` of the first
# title() in its display list (plot(), hist(), barplot() ... draw theirs
# with it); NA when there is none, nothing for a page not begun.  The
# display list is R's own record, read defensively.
page_title <- function() {
  tryCatch({
    drawn <- grDevices::recordPlot()[[1]]
    if (length(drawn) == 0L) return(character())
    for (entry in drawn) {
      call <- entry[[2]]
      if (is.list(call) && is.list(call[[1]]) && identical(call[[1]]$name, "C_title")) {
        return(title_text(call[[2]]))
      }
    }
    NA_character_
  }, error = function(e) NA_character_)
}

# A ggplot's or a lattice plot's title.
object_title <- function(x) {
  if (!is.object(x)) return(NA_character_)
  tryCatch(title_text(if (inherits(x, "trellis")) x$main else x$labels$title),
           error = function(e) NA_character_)
}

# A title as one line of text: a character vector or a plotmath expression
# (deparsed); NA for none.
title_text <- function(main) {
  if (is.list(main) && !is.null(main$label)) main <- main$label  # lattice: list(label = )
  if (is.null(main) || length(main) == 0L) return(NA_character_)
  text <- if (is.character(main)) main else if (is.language(main) || is.expression(main))
    vapply(as.list(main), function(m) paste(deparse(m), collapse = " "), "") else return(NA_character_)
  text <- text[!is.na(text)]
  text <- paste(text, collapse = " ")
  if (nzchar(trimws(text))) enc2utf8(text) else NA_character_
}
