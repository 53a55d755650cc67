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
#' Where the package only borrows from the profile for a message (the
#' meaning of an engine's code in a condition, the case of variable names in
#' a refusal), it takes the contract-only profile instead, and the message
#' says that the site's profile could not be read, naming the option or
#' \env{VORN_PROFILE}, the file and what is wrong with it.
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
      site <- sprintf(paste(
        "the option vorn.engine_profile must be an engine profile or the path of a",
        "profile's file (vorn_write_engine_profile()), not %s"), describe(option))
      cond <- make_condition(code_invalid_argument, site, class = "vorn_invalid_argument",
                             argument = "vorn.engine_profile")
      cond$site <- site
      stop(cond)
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

# The end of a message that says the profile in use lacks a convention,
# `purpose` saying what a profile would give: how to set one, or, when the
# site's profile could not be read (profile_or_contract()), that this is
# why the contract-only profile stands in; setting it again would not help.
profile_advice <- function(purpose, profile = profile_or_contract()) {
  unread <- attr(profile, "unread")
  if (is.null(unread)) return(paste0(purpose, ", ", profile_pointer()))
  sprintf(paste("the site's profile could not be read (%s), so the contract-only",
                "profile stands in for it; see ?vorn_get_engine_profile"), unread)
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
    "meanings; to find the engine's conventions, run vorn_discover_engine() and check",
    "what it found with vorn_check_engine(); to use them, %s.\n"),
    vorn_contract_profile()$name, profile_pointer())
  message(structure(class = c("vorn_contract_profile_message", "vorn_message", "message",
                              "condition"),
                    list(message = text, call = NULL)))
}

# The profile in use, for functions that must not fail (the conditions,
# the checks of names).  When the site's profile cannot be read, the
# contract-only profile with an attribute "unread" that says which file
# and why, for the messages that fall back on it (profile_advice()).
profile_or_contract <- function() {
  tryCatch(vorn_get_engine_profile(), error = function(e) {
    profile <- vorn_contract_profile()
    if (inherits(e, "vorn_invalid_argument") &&
        isTRUE(e$argument %in% c("vorn.engine_profile", "VORN_PROFILE"))) {
      attr(profile, "unread") <- if (!is.null(e$site)) e$site else conditionMessage(e)
    }
    profile
  })
}

# What a function that needs a convention of the profile says when the
# profile in use does not give it.
# Without an `argument` (NULL) it is the call that needs the convention.
stop_unknown_convention <- function(argument, what) {
  profile <- profile_or_contract()
  problem <- sprintf("needs %s, which the engine profile in use (\"%s\") does not give; %s",
                     what, profile$name, profile_advice("to give it", profile))
  if (!is.null(argument)) stop_invalid(argument, problem)
  stop(make_condition(code_invalid_argument, paste("the call", problem), class = "vorn_invalid_argument"))
}
