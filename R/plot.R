# R plots in the engine's output: drawn into PNG files in the engine's
# temporary folder and registered with the engine as graphics.

# The folder last set with vorn_set_temp_folder(): the engine cannot be
# asked for it, so the package keeps it.
temp_folder_state <- new.env(parent = emptyenv())

remember_temp_folder <- function(path) {
  temp_folder_state$path <- path
  invisible(path)
}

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
# lattice plot).  Each page drawn becomes a picture of its own.
vorn_plot <- function(plot, width = 480, height = 480, res = 96, ...) {
  if (missing(plot)) stop_invalid("plot", "must be given: code that draws, or a recorded plot")
  width <- check_whole(width, "width", min = 1)
  height <- check_whole(height, "height", min = 1)
  res <- check_number(res, "res")
  if (!(res > 0) || !is.finite(res)) {
    stop_invalid("res", sprintf("must be above 0, not %s", format(res)))
  }
  options <- list(...)
  given <- names(options)
  own <- if (is.null(given)) character() else intersect(given, plot_device_own)
  if (length(own)) {
    stop_invalid("...", sprintf(
      "must not name %s: the picture's file and size come from the other arguments",
      paste0("`", own, "`", collapse = ", ")))
  }
  folder <- graphics_folder()
  stem <- basename(tempfile("vorn-plot-"))
  # png() numbers the pages through a C format: a % of the folder is doubled.
  pattern <- file.path(gsub("%", "%%", folder, fixed = TRUE), paste0(stem, "-%03d.png"))
  before <- grDevices::dev.cur()
  # What the device says when it does not open is told in the condition.
  said <- character()
  opened <- tryCatch(withCallingHandlers({
    do.call(grDevices::png, c(list(filename = pattern, width = width, height = height,
                                   units = "px", res = res), options))
    TRUE
  }, warning = function(w) {
    said <<- c(said, conditionMessage(w))
    invokeRestart("muffleWarning")
  }), error = function(e) c(said, conditionMessage(e)))
  if (!isTRUE(opened)) {
    stop_invalid("...", sprintf(
      "did not open a PNG device of %d x %d pixels at %s pixels an inch with them: %s",
      width, height, format(res), paste(opened, collapse = "; ")))
  }
  device <- grDevices::dev.cur()
  closed <- FALSE
  close <- function() {
    if (closed) return()
    closed <<- TRUE
    if (device %in% grDevices::dev.list()) grDevices::dev.off(device)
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
  if (length(files) == 0L) stop_invalid("plot", "drew nothing")
  for (file in files) vorn_graphic(graphic_text(file))
  invisible(files)
}
