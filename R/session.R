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
  r <- .C(ext_SetOutputLanguage, as.character(language), err = 0L)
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
  r <- .C(ext_SetRTempFolderToVORN, as.character(path), err = 0L)
  invisible(check_code(r$err))
}

vorn_file_handles <- function() {
  text_list_result(.Call(ext_GetFileHandles, integer(1)))
}

vorn_transcode <- function(text) {
  r <- .C(ext_TransCode, converted = "", as.character(text), err = 0L)
  check_code(r$err)
  enc2native(r$converted)
}

vorn_graphic <- function(path) {
  r <- .C(ext_GetGraphic, as.character(path), err = 0L)
  invisible(check_code(r$err))
}

vorn_record_browser <- function(text, enabled = TRUE) {
  r <- .C(ext_SetRecordBrowserOutput, as.character(text),
          as.integer(enabled), err = 0L)
  invisible(check_code(r$err))
}
