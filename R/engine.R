# The reference engine installed with the package: R CMD INSTALL builds it
# from src/engine/ and installs it into the package's engine/ folder.

# The file name of the engine's library.  The loader appends it to the value
# of VORN_HOME as it is, and when that names no library and the value lacks
# its trailing separator, to the value and the platform's separator.
engine_library_name <- function() "vornxd_p32.dll"

# The paths the loader tries for a value of VORN_HOME, in its order.
engine_library_paths <- function(home = Sys.getenv("VORN_HOME")) {
  glued <- paste0(home, engine_library_name())
  if (!nzchar(home) || grepl(separator_pattern(), home)) return(glued)
  c(glued, paste0(home, path_separator(), engine_library_name()))
}

# The one of them the loader uses: the first that exists.
engine_library_path <- function(home = Sys.getenv("VORN_HOME")) {
  paths <- engine_library_paths(home)
  found <- paths[file.exists(paths)]
  if (length(found)) found[[1L]] else paths[[1L]]
}

# Windows' loader wants backslashes (and takes a slash at the end of a
# folder); elsewhere R's separator.
path_separator <- function() if (.Platform$OS.type == "windows") "\\" else "/"
separator_pattern <- function() if (.Platform$OS.type == "windows") "[/\\\\]$" else "/$"

vorn_reference_engine <- function() {
  folder <- system.file("engine", package = "vorn")
  if (!nzchar(folder) || !file.exists(file.path(folder, engine_library_name()))) {
    stop_code(code_not_loaded)
  }
  separator <- path_separator()
  paste0(normalizePath(folder, winslash = separator), separator)
}

# An engine loaded already stays loaded: the package's library looks at
# VORN_HOME only while no engine is loaded.  So after setting VORN_HOME the
# engine is asked who it is; another engine's staying in use is said, not
# passed over.
vorn_use_reference_engine <- function() {
  home <- vorn_reference_engine()
  old <- Sys.getenv("VORN_HOME", unset = NA)
  Sys.setenv(VORN_HOME = home)
  if (is.na(loaded_engine()) && !is.na(old)) {
    stop(make_condition(code_invalid_argument, sprintf(paste(
      "another engine is loaded already (VORN_HOME was \"%s\"), and it stays in use",
      "until R restarts or the package is unloaded; VORN_HOME now names the reference",
      "engine, which the next session will load"), old),
      class = c("vorn_engine_in_use", "vorn_invalid_argument")))
  }
  invisible(old)
}
