vorn_unicode <- function() {
  # The entry point has no error slot: an untouched value means no engine.
  mode <- native_utf8_mode()
  if (mode == -1L) stop_code(code_not_loaded)
  mode != 0L
}

vorn_output_language <- function() {
  native_c(ext_GetOutputLanguage, language = "")$language
}

vorn_set_output_language <- function(language) {
  language <- check_string(language, "language")
  native_c(ext_SetOutputLanguage, language)
  invisible(TRUE)
}

vorn_locale <- function() {
  native_c(ext_GetVORNLocale, locale = "")$locale
}

vorn_runtime_locale <- function() {
  native_c(ext_GetCLocale, locale = "")$locale
}

vorn_apply_runtime_locale <- function() {
  native_c(ext_SetCLocale)
  invisible(TRUE)
}

vorn_output_width <- function() {
  native_c(ext_GetVornOutputWidth, width = 0L)$width
}

vorn_set_temp_folder <- function(path = tempdir()) {
  path <- check_string(path, "path")
  about(sprintf("folder %s", encodeString(path, quote = "\"")),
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

vorn_file_handles <- function() {
  native_call(ext_GetFileHandles)
}

# Vectorised over `text`; NA stays NA.  The bytes of each text are handed
# over as they are (they are the engine's code page when it is not in
# Unicode mode), so the text need not be valid in R's encoding.
vorn_transcode <- function(text) {
  check_character(text, "text")
  vapply(text, function(one) {
    if (is.na(one)) return(NA_character_)
    r <- native_c(ext_TransCode, converted = "", one)
    enc2native(r$converted)
  }, "", USE.NAMES = FALSE)
}

vorn_graphic <- function(path) {
  path <- check_string(path, "path")
  about(sprintf("file %s", encodeString(path, quote = "\"")), native_c(ext_GetGraphic, path))
  invisible(TRUE)
}

vorn_record_browser <- function(text, enabled = TRUE) {
  text <- check_string(text, "text")
  check_flag(enabled, "enabled")
  native_c(ext_SetRecordBrowserOutput, text, as.integer(enabled))
  invisible(TRUE)
}
