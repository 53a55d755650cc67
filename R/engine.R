# The reference engine installed with the package: R CMD INSTALL builds it
# from src/engine/ and installs it into the package's engine/ folder.

#' @title The reference engine installed with the package
#'
#' @description
#' The package installs a reference engine: a small in-memory engine that
#' exports the same functions as the Vorn engine's library, so that the
#' package can be tried, tested and used in examples without the real engine.
#' `vorn_reference_engine` gives its folder; `vorn_use_reference_engine`
#' points \env{VORN_HOME} at it.
#'
#' @details
#' The engine's library (\file{vornxd_p32.dll} on every platform) is found in
#' the folder named by the environment variable \env{VORN_HOME}.  The file
#' name is appended to its value as it is (so a value that ends with a path
#' separator names the folder, and one that does not may name a prefix of the
#' file's name, \file{/opt/vorn/test_} for \file{/opt/vorn/test_vornxd_p32.dll});
#' when no such file loads and the value ends without a separator, the folder
#' with the platform's separator is tried next, so \file{/opt/vorn} works as
#' \file{/opt/vorn/} does.  `vorn_reference_engine` returns the folder
#' with its trailing separator, ready to be the value of \env{VORN_HOME}.
#'
#' \env{VORN_HOME} is read whenever the engine is not loaded: an engine that
#' is loaded already stays in use until R restarts (or the package is
#' unloaded), whatever \env{VORN_HOME} says afterwards.  So set it, or call
#' `vorn_use_reference_engine`, before the first call that needs the
#' engine.  `vorn_use_reference_engine` checks which engine answers
#' after it has set \env{VORN_HOME}: when another engine is loaded already it
#' raises a condition of class `"vorn_engine_in_use"` (also a
#' `"vorn_invalid_argument"`) saying that the engine in use stays.
#'
#' @return
#' `vorn_reference_engine`: the folder of the installed reference engine,
#' with its trailing separator.
#'
#' `vorn_use_reference_engine`: the previous value of \env{VORN_HOME},
#' invisibly, or `NA` if it was not set.
#'
#' Both signal a condition of class `"vorn_error"` with code 8011 if the
#' package was installed without its engine.
#'
#' @seealso
#' \code{\link{vorn_engine_profile}} for what the package needs to know
#'   of an engine, \code{\link{session}} for the engine's settings,
#'   \code{\link{vorn_not_loaded}} for an engine that cannot be loaded,
#'   \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_reference_engine()
#'
#' old <- vorn_use_reference_engine()
#' Sys.getenv("VORN_HOME")
#' vorn_unicode()
#'
#' # Put VORN_HOME back as it was.
#' if (is.na(old)) Sys.unsetenv("VORN_HOME") else Sys.setenv(VORN_HOME = old)
#'
#' @name engine
NULL

# What the loader tried: VORN_HOME's value with the file name glued on,
# and for a value without its trailing separator the folder with one.
# Where no engine was found, the reference engine is offered for trying
# the package.
not_loaded_detail <- function() {
  home <- Sys.getenv("VORN_HOME", unset = NA)
  try_reference <- paste("to try the package without the Vorn engine, call",
                         "vorn_use_reference_engine() first")
  if (is.na(home)) {
    return(sprintf(paste("VORN_HOME is not set, so \"%s\" was looked for on",
                         "the system's library search path; %s"),
                   engine_library_name(), try_reference))
  }
  path <- engine_library_path(home)
  if (file.exists(path)) {
    return(sprintf("VORN_HOME is \"%s\", so the library tried is \"%s\", which exists but %s",
                   home, path, library_problem(path)))
  }
  paths <- engine_library_paths(home)
  text <- sprintf("VORN_HOME is \"%s\", so the %s, which %s not exist", home,
                  if (length(paths) == 1L) sprintf("library tried is \"%s\"", paths)
                  else sprintf("libraries tried are %s", paste0("\"", paths, "\"", collapse = " and ")),
                  if (length(paths) == 1L) "does" else "do")
  if (nzchar(home) && !dir.exists(home) && file.exists(home)) {
    return(sprintf(paste("%s; VORN_HOME names a file, but must name the folder that",
                         "holds the engine's library (\"%s%s\")"),
                   text, dirname(home), .Platform$file.sep))
  }
  paste0(text, "; ", try_reference)
}

# Why a library file that exists could not be used, as far as its first
# bytes tell.
library_problem <- function(path) {
  size <- file.size(path)
  if (is.na(size) || size == 0) return("is empty")
  head <- readBin(path, "raw", n = 20L)
  elf <- length(head) >= 20L && identical(head[1:4], as.raw(c(0x7f, 0x45, 0x4c, 0x46)))
  pe <- length(head) >= 2L && identical(head[1:2], as.raw(c(0x4d, 0x5a)))
  if (!elf && !pe) return("is not a shared library")
  windows <- .Platform$OS.type == "windows"
  if (pe && !windows) return("is a Windows library, which this system cannot load")
  if (elf && windows) return("is a library of a Unix-like system, which Windows cannot load")
  if (elf) {
    bits <- if (head[5] == as.raw(2)) 64L else 32L
    machine <- readBin(head[19:20], "integer", size = 2L, endian =
                         if (head[6] == as.raw(2)) "big" else "little", signed = FALSE)
    ours <- 8L * .Machine$sizeof.pointer
    if (bits != ours) {
      return(sprintf("is a %d-bit library, which this %d-bit R cannot load", bits, ours))
    }
    known <- c("62" = "x86-64", "183" = "AArch64", "3" = "x86", "40" = "ARM")
    arch <- known[as.character(machine)]
    here <- R.version$arch
    same <- (identical(unname(arch), "x86-64") && here %in% c("x86_64", "amd64")) ||
      (identical(unname(arch), "AArch64") && here %in% c("aarch64", "arm64"))
    if (!is.na(arch) && !same) {
      return(sprintf("is a library for %s, not for this machine (%s)", arch, here))
    }
  }
  "could not be loaded or lacks functions the package needs"
}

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

#' @rdname engine
#' @export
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
#' @rdname engine
#' @export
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
