vorn_unicode <- function() {
  # The entry point has no error slot: an untouched value means no engine.
  mode <- .C(ext_IsUTF8mode, mode = -1L)$mode
  if (mode == -1L) stop_code(8011L)
  mode != 0L
}

vorn_output_language <- function() {
  r <- .C(ext_GetOutputLanguage, language = "", err = 0L)
  check_code(r$err)
  r$language
}

vorn_set_output_language <- function(language) {
  language <- check_string(language, "language")
  r <- .C(ext_SetOutputLanguage, language, err = 0L)
  invisible(check_code(r$err))
}

vorn_locale <- function() {
  r <- .C(ext_GetVORNLocale, locale = "", err = 0L)
  check_code(r$err)
  r$locale
}

vorn_runtime_locale <- function() {
  r <- .C(ext_GetCLocale, locale = "", err = 0L)
  check_code(r$err)
  r$locale
}

vorn_apply_runtime_locale <- function() {
  r <- .C(ext_SetCLocale, err = 0L)
  invisible(check_code(r$err))
}

vorn_output_width <- function() {
  r <- .C(ext_GetVornOutputWidth, width = 0L, err = 0L)
  check_code(r$err)
  r$width
}

vorn_set_temp_folder <- function(path = tempdir()) {
  path <- check_string(path, "path")
  r <- .C(ext_SetRTempFolderToVORN, path, err = 0L)
  check_code(r$err)
  remember_temp_folder(path)  # for vorn_plot()
  invisible(TRUE)
}

vorn_file_handles <- function() {
  text_list_result(.Call(ext_GetFileHandles, integer(1)))
}

# Vectorised over `text`; NA stays NA.  The bytes of each text are handed
# over as they are (they are the engine's code page when it is not in
# Unicode mode), so the text need not be valid in R's encoding.
vorn_transcode <- function(text) {
  if (!is.character(text) || is.object(text)) refuse(text, "text", "a character vector")
  vapply(text, function(t) {
    if (is.na(t)) return(NA_character_)
    r <- .C(ext_TransCode, converted = "", t, err = 0L)
    check_code(r$err)
    enc2native(r$converted)
  }, "", USE.NAMES = FALSE)
}

vorn_graphic <- function(path) {
  path <- check_string(path, "path")
  r <- .C(ext_GetGraphic, path, err = 0L)
  invisible(check_code(r$err))
}

vorn_record_browser <- function(text, enabled = TRUE) {
  text <- check_string(text, "text")
  check_flag(enabled, "enabled")
  r <- .C(ext_SetRecordBrowserOutput, text, as.integer(enabled), err = 0L)
  invisible(check_code(r$err))
}
