# The profile in use: the one set in the session, else the site's (the
# option vorn.engine_profile, the file VORN_PROFILE names), else the one
# the package knows for the loaded engine.

#' @title The engine profile in use
#'
#' @description
#' The package takes whatever the engine's contract leaves to each engine
#' from the engine profile in use (\code{\link{vorn_engine_profile}}), which
#' is, in this order:
#' \enumerate{
#' \item the one set with `vorn_set_engine_profile` in this session;
#' \item the option `vorn.engine_profile`: a profile, or the path of a
#'   profile's file;
#' \item the file named by the environment variable \env{VORN_PROFILE};
#' \item the one the package knows for the loaded engine: the reference
#'   engine's (`vorn_reference_profile()`) when the engine installed with
#'   the package is loaded, and for any other engine the contract-only profile
#'   (`vorn_contract_profile()`), which knows nothing beyond the contract.
#' }
#' A file named by the option or by \env{VORN_PROFILE} is read when a profile
#' is first needed, and again when it changes; one that cannot be read, or is
#' not a profile, is reported by the function that needed the profile (a
#' `"vorn_invalid_argument"` condition whose `argument` is
#' `"vorn.engine_profile"` or `"VORN_PROFILE"`), never passed over.
#'
#' The first time in a session that the package works with an engine it has
#' no profile of while no profile is set (steps 1 to 3), it says so once, in
#' a message of class `"vorn_contract_profile_message"`: which profile
#' is in use, what that means and how to set one.
#' `suppressMessages(expr, classes = "vorn_contract_profile_message")`
#' silences it.  The reference engine's alternate dialect counts as such an
#' engine: its profile, `vorn_reference_profile("alternate")`, is not
#' taken by itself.
#'
#' @param profile a profile; for `vorn_set_engine_profile` also
#' `NULL`, to go back to the site's profile or the one the package knows
#' for the loaded engine.
#'
#' @return
#' `vorn_get_engine_profile`: the profile in use, an object of class
#' `"vorn_engine_profile"`.  `vorn_set_engine_profile`: the profile set
#' before (or `NULL`), invisibly.  Wrong arguments raise a
#' `"vorn_invalid_argument"` condition.
#'
#' @seealso
#' \code{\link{vorn_engine_profile}} for what a profile holds,
#' \link{profile-file} to keep one in a file; \code{\link{vorn}} for the
#' functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_get_engine_profile()$name
#'
#' # The contract alone: engine codes keep no borrowed meaning.
#' old <- vorn_set_engine_profile(vorn_contract_profile())
#' e <- tryCatch(vorn_set_active("none such"), vorn_error = function(e) e)
#' c(e$code, e$meaning)
#' vorn_set_engine_profile(old)
#'
#' @name profile-use
#' @aliases vorn_contract_profile_message
NULL

# ---------------------------------------------------------------------------
# The profile in use.

profile_state <- new.env(parent = emptyenv())

profile_state$built <- list()

#' @rdname profile-use
#' @export
vorn_set_engine_profile <- function(profile) {
  check_profile(profile, "profile", null = TRUE)
  old <- profile_state$set
  profile_state$set <- profile
  invisible(old)
}

#' @rdname profile-use
#' @export
vorn_get_engine_profile <- function() {
  if (!is.null(profile_state$set)) return(profile_state$set)
  site <- site_profile()
  if (!is.null(site)) return(site)
  engine <- engine_kind()
  if (identical(engine, "reference standard")) return(vorn_reference_profile())
  if (!identical(engine, "none")) announce_contract_profile()
  vorn_contract_profile()
}

# The site's profile: the option vorn.engine_profile (a profile, or the
# path of a profile's file), else the file the environment variable
# VORN_PROFILE names; NULL when neither is set.  A file is read again only
# when it has changed.
site_profile <- function() {
  option <- getOption("vorn.engine_profile")
  if (inherits(option, "vorn_engine_profile")) return(option)
  if (!is.null(option)) {
    if (!is.character(option) || length(option) != 1L || is.na(option) || !nzchar(option)) {
      stop(make_condition(code_invalid_argument, sprintf(paste(
        "the option vorn.engine_profile must be an engine profile or the path of a",
        "profile's file (vorn_write_engine_profile()), not %s"), describe(option)),
        class = "vorn_invalid_argument", argument = "vorn.engine_profile"))
    }
    return(profile_file(option, "vorn.engine_profile"))
  }
  path <- Sys.getenv("VORN_PROFILE")
  if (nzchar(path)) profile_file(path, "VORN_PROFILE") else NULL
}

profile_file <- function(path, source) {
  info <- file.info(path, extra_cols = FALSE)
  key <- list(path, source, info$mtime, info$size)
  cached <- profile_state$file
  if (!is.null(cached) && identical(cached$key, key)) return(cached$profile)
  profile <- read_profile_file(path, source)
  profile_state$file <- list(key = key, profile = profile)
  profile
}

# How to give the package an engine's conventions; the end of every message
# that says the profile in use lacks one.
profile_pointer <- function() {
  paste("set the engine's profile with vorn_set_engine_profile(), the option",
        "vorn.engine_profile or the environment variable VORN_PROFILE (?vorn_engine_profile)")
}

# Said once a session, the first time the package works with an engine it
# has no profile for while no profile is set: a message of class
# "vorn_contract_profile_message", which suppressMessages() silences.
announce_contract_profile <- function() {
  if (isTRUE(profile_state$announced)) return(invisible())
  profile_state$announced <- TRUE
  text <- sprintf(paste(
    "vorn: the package has no profile of the loaded engine and none is set, so the",
    "contract-only profile (\"%s\") is in use: numeric variables of date formats are",
    "read as numbers, Date and POSIXct columns cannot be written, integer, logical and",
    "factor columns are written without a display format or measurement level (so",
    "factors and logicals come back as numbers), and the engine's codes come without",
    "meanings; to use the engine's own conventions, %s.\n"),
    vorn_contract_profile()$name, profile_pointer())
  message(structure(class = c("vorn_contract_profile_message", "vorn_message", "message",
                              "condition"),
                    list(message = text, call = NULL)))
}

# The profile in use, for functions that must not fail (the conditions).
profile_or_contract <- function() {
  tryCatch(vorn_get_engine_profile(), error = function(e) vorn_contract_profile())
}

# What a function that needs a convention of the profile says when the
# profile in use does not give it.
# Without an `argument` (NULL) it is the call that needs the convention.
stop_unknown_convention <- function(argument, what) {
  problem <- sprintf("needs %s, which the engine profile in use (\"%s\") does not give; %s",
                     what, profile_or_contract()$name, profile_pointer())
  if (!is.null(argument)) stop_invalid(argument, problem)
  stop(make_condition(code_invalid_argument, paste("the call", problem), class = "vorn_invalid_argument"))
}
