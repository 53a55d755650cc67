#' @title Session settings of the Vorn engine
#'
#' @description
#' Read and set the engine's environment: Unicode mode, output language,
#' locales, output width, the folder for R's temporary files, file handles,
#' text conversion, graphic requests and the record-browser output.
#'
#' @param language a single string: the engine's name of an output language,
#' such as `"English"`.
#' @param path a single string: a folder (`vorn_set_temp_folder`, by
#' default R's temporary folder) or a graphic file (`vorn_graphic`).
#' @param text for `vorn_transcode` a character vector of texts to
#' convert; for `vorn_record_browser` a single string.
#' @param enabled `TRUE` or `FALSE`: whether the record browser is
#' on.
#'
#' @details
#' The engine's library is found in the folder named by the environment
#' variable \env{VORN_HOME} (see \code{\link{vorn_reference_engine}}).
#' Until `vorn_set_temp_folder` names a folder, the package tells the
#' engine R's temporary folder of the session (\code{\link{tempdir}}), when
#' the package loads and before the first procedure or posted text, so that the
#' engine's files (the reference engine's output page) stay out of the
#' folder that every session shares.
#' `vorn_apply_runtime_locale` sets the process locale (all categories) to
#' the runtime locale that matches the engine's locale.
#'
#' **Texts outside Unicode mode.**  While `vorn_unicode()` is `FALSE`
#' the engine holds its texts in its code page.  The package then converts
#' every text it hands the engine (cell values, names, labels, every text
#' argument) from R's UTF-8 to that code page, and every text it gets back
#' (cases, names, labels, value labels, missing values, attributes,
#' multiple-response sets, dataset names, file handles, output texts, XPath
#' answers) to UTF-8, so that they read back as the same characters.  The
#' code page is the `code_page` of the engine profile in use
#' (\code{\link{vorn_engine_profile}}), else the one the engine's runtime
#' locale names (the text after the last `"."` of
#' `vorn_runtime_locale()`: `"English_United States.1252"` is CP1252,
#' `"de_DE.ISO-8859-1"` is ISO-8859-1); where neither names one, texts pass
#' as the bytes they are and a message (class `"vorn_code_page_message"`)
#' says so once a session.  A text the code page cannot hold is refused
#' with a `"vorn_invalid_argument"` condition naming the text and its
#' character before the engine is asked anything.  The mode and the runtime
#' locale are asked once per loaded engine; `vorn_unicode()` asks the mode
#' again.
#'
#' `vorn_transcode` is vectorised: each element is converted on its own
#' (`NA` stays `NA`).  It is the engine's own conversion, so its texts
#' are handed to the engine byte for byte, since they are meant to be in the
#' engine's code page, and come back as UTF-8; the other functions take one
#' value per argument.
#'
#' @return
#' The setting read; `vorn_transcode` a character vector as long as
#' `text`; the setters return `TRUE` invisibly.
#'
#' @section Conditions:
#' A wrong argument raises a `"vorn_invalid_argument"` condition naming
#' it; a code from the engine a `"vorn_engine_error"` (3 for an unknown
#' language, 4 for a folder that does not exist), whose message names the
#' folder or the graphic file given; an engine that cannot be
#' loaded a `"vorn_not_loaded"` condition whose message says what was
#' tried.  See \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{vorn_reference_engine}} for \env{VORN_HOME},
#'   \code{\link{vorn_plot}} for pictures in the output,
#'   \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_unicode()
#' vorn_output_language()
#' vorn_set_output_language("French")
#' vorn_output_language()
#' vorn_set_output_language("English")
#' vorn_locale()
#' vorn_runtime_locale()
#' vorn_output_width()
#' vorn_set_temp_folder()
#' vorn_file_handles()
#' vorn_transcode(c("plain", NA))
#' vorn_record_browser("records", enabled = FALSE)
#' graphic <- tempfile(fileext = ".png")
#' file.create(graphic)
#' vorn_graphic(graphic)
#'
#' @name session
NULL

# The folder last set with vorn_set_temp_folder(): the engine cannot be
# asked for it, so the package keeps it.
temp_folder_state <- new.env(parent = emptyenv())

remember_temp_folder <- function(path) {
  temp_folder_state$path <- path
  invisible(path)
}

#' @rdname session
#' @export
vorn_unicode <- function() {
  # The entry point has no error slot: an untouched value means no engine.
  mode <- native_utf8_mode()
  if (mode == -1L) stop_code(code_not_loaded)
  remember_unicode(mode != 0L)
}

#' @rdname session
#' @export
vorn_output_language <- function() {
  native_c(ext_GetOutputLanguage, language = "")$language
}

#' @rdname session
#' @export
vorn_set_output_language <- function(language) {
  language <- check_string(language, "language")
  native_c(ext_SetOutputLanguage, language)
  invisible(TRUE)
}

#' @rdname session
#' @export
vorn_locale <- function() {
  native_c(ext_GetVORNLocale, locale = "")$locale
}

#' @rdname session
#' @export
vorn_runtime_locale <- function() {
  native_c(ext_GetCLocale, locale = "")$locale
}

#' @rdname session
#' @export
vorn_apply_runtime_locale <- function() {
  native_c(ext_SetCLocale)
  invisible(TRUE)
}

#' @rdname session
#' @export
vorn_output_width <- function() {
  native_c(ext_GetVornOutputWidth, width = 0L)$width
}

#' @rdname session
#' @export
vorn_set_temp_folder <- function(path = tempdir()) {
  path <- check_string(path, "path")
  about(sprintf("folder %s", quoted(path)),
        native_c(ext_SetRTempFolderToVORN, path))
  remember_temp_folder(path)  # for vorn_plot()
  invisible(TRUE)
}

# Until the user sets a folder, the engine is told R's own temporary
# folder of the session, once the engine is there: an engine told none
# may write its files (the reference engine its output page) into the
# system's temporary folder, which every session shares.  Asked when the
# package loads and before the package's calls that start output (the
# reference engine writes its page at the end of a procedure and after
# posted text), so that an engine found only later is told too, once; no
# condition when it is missing.
tell_session_temp_folder <- function() {
  if (is.null(temp_folder_state$path) && !isTRUE(temp_folder_state$told)) {
    temp_folder_state$told <- native_code(ext_SetRTempFolderToVORN, tempdir()) == 0L
  }
  invisible()
}

#' @rdname session
#' @export
vorn_file_handles <- function() {
  native_call(ext_GetFileHandles)
}

# Vectorised over `text`; NA stays NA.  The bytes of each text are handed
# over as they are (they are the engine's code page when it is not in
# Unicode mode), so the text need not be valid in R's encoding; what comes
# back is UTF-8, the engine's conversion.
#' @rdname session
#' @export
vorn_transcode <- function(text) {
  check_character(text, "text")
  vapply(text, function(one) {
    if (is.na(one)) return(NA_character_)
    r <- native_c_bytes(ext_TransCode, converted = "", one)
    check_code(r$err)
    enc2native(`Encoding<-`(r$converted, "UTF-8"))
  }, "", USE.NAMES = FALSE)
}

#' @rdname session
#' @export
vorn_graphic <- function(path) {
  path <- check_string(path, "path")
  output_of(sprintf("file %s", quoted(path)), native_c(ext_GetGraphic, path))
  invisible(TRUE)
}

#' @rdname session
#' @export
vorn_record_browser <- function(text, enabled = TRUE) {
  text <- check_string(text, "text")
  check_flag(enabled, "enabled")
  native_c(ext_SetRecordBrowserOutput, text, as.integer(enabled))
  invisible(TRUE)
}
