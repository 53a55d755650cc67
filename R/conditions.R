# Conditions of the package.  Every failure is one condition made by
# make_condition(): class "vorn_not_loaded", "vorn_invalid_argument" or
# "vorn_engine_error", then "vorn_error", "error", "condition"; it carries
# the code, the code's meaning (R/codes.R and the engine profile in use,
# R/profile.R; NA for an engine code whose meaning is not known) and, as
# its call, the call of the package function the user called, which R
# shows before the message.

#' @title Conditions of the vorn package and the table of codes
#'
#' @description
#' Every failure of a function of the package is signalled as a condition of
#' class `"vorn_error"` (then `"error"` and `"condition"`), of
#' one of three kinds.  `vorn_codes` gives every code a call can report,
#' with its meaning.
#'
#' @details
#' The three kinds, each the first class of the condition:
#' \describe{
#' \item{`"vorn_not_loaded"`}{the engine's library could not be loaded
#'   (code 8011).  The message says what was tried: that \env{VORN_HOME} is
#'   not set (the library is then looked for by its bare name), or its value
#'   and the exact path tried, which is the value with
#'   \file{vornxd_p32.dll} appended, whether that file exists, and that the
#'   value lacks its trailing separator when it does.}
#' \item{`"vorn_invalid_argument"`}{an argument refused in R before
#'   anything was asked of the engine (code 8012): of the wrong type or
#'   length, `NA`, outside its range, naming a variable the dataset does
#'   not have.  The element `argument` names the argument.}
#' \item{`"vorn_engine_error"`}{a code other than 0 reported by the
#'   engine or by the package's native library.}
#' }
#' Each condition carries `code` (an integer), `meaning` (the
#' code's meaning from `vorn_codes()`, or `NA` for an engine code
#' whose meaning the engine profile in use does not give,
#' \code{\link{vorn_engine_profile}}) and as its call the call of the package
#' function the user called, also when the failure happened in a function it
#' called in turn; R shows that call before the message.  The message reads
#' `"there is no active dataset (code 14)"`, followed for some conditions
#' by a colon and details; for a code without a known meaning it says so and
#' names the profile in use.
#'
#' The engine's codes are the engine's own: the reference engine's meanings
#' apply only to it (its profile is used when it is the engine loaded), and
#' another engine's come from the profile set for it.
#'
#' Handle the conditions with \code{\link{tryCatch}} by class: `vorn_error`
#' for every failure, or one of the three kinds.
#'
#' @return
#' `vorn_codes` returns a data frame with one row per code: `code`
#' (integer), `meaning` (text) and `source`: `"library"` for
#' the package's own codes, `"contract"` for the codes 67 and 1900 of
#' the case-batch functions that every engine shares (conditions of reading
#' that the package handles itself, listed so that every code has a
#' meaning), and the name of the engine profile in use for the engine's
#' codes it gives (none for the contract-only profile).  The rows are in
#' the order of the codes.
#'
#' A code's meaning is the package's only where the package made it.  The
#' library's codes 56 and 57 come from its case writer alone
#' (\code{\link{vorn_write_cases}}), for a column whose R type does not fit
#' its variable; an engine may use the same numbers for codes of its own.
#' So a 56 or 57 from any other call, or from the writer for columns that
#' fit, is the engine's: a condition takes the profile's meaning for it (or
#' none), and `vorn_codes()` lists the profile's row for such a number
#' beside the library's, each with its `source`.  The library's other codes
#' are its own wherever they come from.
#'
#' @seealso
#' \code{\link{vorn_engine_profile}}, which gives the meanings of an
#'   engine's codes; \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' codes <- vorn_codes()
#' head(codes)
#' # The codes the package itself knows; the engine's others take their
#' # meanings from the engine profile in use.
#' codes[codes$source %in% c("library", "contract"), ]
#'
#' # A wrong argument, refused before the engine is asked.
#' e <- tryCatch(vorn_read_cases(TRUE), vorn_error = function(e) e)
#' class(e)
#' e$argument
#' conditionMessage(e)
#'
#' # A code from the engine.
#' e <- tryCatch(vorn_end_procedure(), vorn_engine_error = function(e) e)
#' c(e$code, e$meaning)
#'
#' @name conditions
#' @aliases vorn_error vorn_not_loaded vorn_invalid_argument vorn_engine_error
NULL

# The codes a call can report, with their meanings: the library's, and the
# engine's as the engine profile in use gives them.  A code of the
# library's that the engine may report too (writer_codes) keeps the
# profile's row beside the library's; `source` says whose each is.
#' @rdname conditions
#' @export
vorn_codes <- function() {
  profile <- vorn_get_engine_profile()
  engine <- profile$codes
  if (is.null(engine)) engine <- data.frame(code = integer(), meaning = character())
  engine <- engine[!engine$code %in% library_only_codes(), c("code", "meaning")]
  table <- rbind(library_codes[c("code", "meaning", "source")],
                 data.frame(engine, source = rep(profile$name, nrow(engine)),
                            stringsAsFactors = FALSE))
  table <- table[order(table$code, table$source != "library"), ]
  rownames(table) <- NULL
  table
}

# The library reports the codes of the case writer (56 and 57) from that
# one entry point only, and only for a column whose R type does not fit its
# variable; anywhere else, and there for columns that fit, a 56 or 57 is
# the engine's, with the profile's meaning.  The library's other codes are
# its own wherever they come from.
writer_codes <- c(code_string_column_expected, code_numeric_column_expected)

library_only_codes <- function() setdiff(library_codes$code, writer_codes)

# The meaning of a code: the library's where the library made it
# (`by_library`), else the profile's (NULL: none), or NA when neither
# gives one.
code_meaning <- function(code, profile = NULL, by_library = code %in% library_only_codes()) {
  if (by_library) {
    i <- match(code, library_codes$code)
    if (!is.na(i)) return(library_codes$meaning[[i]])
  }
  i <- match(code, profile$codes$code)
  if (is.na(i)) NA_character_ else profile$codes$meaning[[i]]
}

# `by_library`: whether the package's library made the code (see
# writer_codes); the engine's codes take their meanings from the profile.
make_condition <- function(code, detail = NULL, class = condition_class(code),
                           argument = NULL, frame = user_frame(),
                           by_library = code %in% library_only_codes()) {
  force(frame)
  code <- as.integer(code)
  profile <- if (by_library) NULL else profile_or_contract()
  meaning <- code_meaning(code, profile, by_library)
  message <- if (is.na(meaning)) {
    sprintf(paste("the engine reported code %d, whose meaning is the engine's own",
                  "(the engine profile in use, \"%s\", does not give it)"), code, profile$name)
  } else {
    sprintf("%s (code %d)", meaning, code)
  }
  if (length(detail) > 0L) message <- paste0(message, ": ", paste(detail, collapse = " "))
  # Where the meaning is missing, the message ends by saying how to give it.
  if (is.na(meaning)) {
    message <- paste0(message, "; ", profile_advice("to give the engine's codes meanings", profile))
  }
  call <- frame_call(frame)
  # Without a call of the user's, the message says who speaks.
  if (is.null(call)) message <- paste0("vorn: ", message)
  structure(class = c(class, "vorn_error", "error", "condition"),
            list(message = message, call = call, code = code,
                 meaning = meaning, argument = argument))
}

# The class of the condition that reports a code.
condition_class <- function(code) {
  if (identical(code, code_not_loaded)) "vorn_not_loaded"
  else if (identical(code, code_invalid_argument)) "vorn_invalid_argument"
  else "vorn_engine_error"
}

stop_code <- function(code, detail = NULL, frame = user_frame(),
                      by_library = code %in% library_only_codes()) {
  force(frame)
  code <- as.integer(code)
  if (identical(code, code_not_loaded) && is.null(detail)) detail <- not_loaded_detail()
  stop(make_condition(code, detail, frame = frame, by_library = by_library))
}

# Codes travel back from every native call; a non-zero one is signalled.
check_code <- function(code) {
  if (identical(code, 0L)) return(invisible(TRUE))
  code <- as.integer(code)[1L]
  if (!identical(code, 0L)) stop_code(if (is.na(code)) code_invalid_argument else code)
  invisible(TRUE)
}

# An argument refused before any native call.
stop_invalid <- function(argument, problem) {
  stop(make_condition(code_invalid_argument, sprintf("`%s` %s", argument, problem),
                      class = "vorn_invalid_argument", argument = argument))
}

# Runs `code`; a refusal of the engine raised in it names `what`, the
# object of the user's that the call concerns ("dataset \"d\"", "case 4
# of dataset \"d\""), before the code's meaning, and ends with the next
# step that `advice(condition)` gives, if any (a text, or NULL).  Both are
# the call site's: it knows which object the user passed, while the code's
# meaning is the engine's.  `what` may be a function of no arguments, for
# a name that costs a question to the engine; it and `advice` are asked
# only once the engine has refused, and what fails in them is left out.
# The innermost call site speaks: an outer one leaves the message alone.
about <- function(what, code, advice = NULL) {
  tryCatch(code, vorn_engine_error = function(e) stop(add_context(e, what, advice)))
}

# The result `r` of one .C call (native_raw()), its code judged as
# about(what, native_c(...), advice) would judge it, to the same condition;
# a call that succeeds sets up no handler.
about_code <- function(r, what, advice = NULL) {
  if (!identical(r$err, 0L)) about(what, check_code(r$err), advice)
  invisible(r)
}

add_context <- function(e, what, advice = NULL) {
  if (!is.null(e$context)) return(e)
  quietly <- function(f) tryCatch(f(), error = function(err) NULL)
  if (is.function(what)) what <- quietly(what)
  if (is.function(advice)) advice <- quietly(function() advice(e))
  if (length(what) == 0L) return(e)
  prefix <- if (startsWith(e$message, "vorn: ")) "vorn: " else ""
  message <- paste0(prefix, what, ": ", substring(e$message, nchar(prefix) + 1L))
  if (length(advice) > 0L) message <- paste0(message, "; ", paste(advice, collapse = "; "))
  e$message <- message
  e$context <- what
  e
}

# The frame of the package function the user called: from the innermost
# frame outwards along the callers, the outermost exported function of
# the package before the walk reaches code of the user's own (a function
# of the global environment or of another package).  Frames of base R
# (lapply, vapply, do.call, tryCatch ...) are passed through.  Code that a
# package function runs for the user (the code of vorn_data_step, the
# function of vorn_for_each_split_group) is the user's, so a failure there
# names the function called in it.
user_frame <- function() {
  ns <- topenv(environment(user_frame))
  exported <- getNamespaceExports(ns)
  parents <- sys.parents()
  frame <- parents[sys.nframe()]
  found <- 0L
  while (frame > 0L) {
    fun <- sys.function(frame)
    home <- topenv(environment(fun))
    if (identical(home, ns)) {
      if (!is.null(exported_name(fun, ns, exported))) found <- frame
    } else if (!is_base_namespace(home)) {
      break
    }
    frame <- parents[frame]
  }
  found
}

is_base_namespace <- function(env) {
  isNamespace(env) &&
    getNamespaceName(env) %in% c("base", "utils", "stats", "methods")
}

# The exported name under which the package holds `fun`, or NULL.
exported_name <- function(fun, ns, exported = getNamespaceExports(ns)) {
  for (name in exported) {
    if (identical(get0(name, envir = ns, inherits = FALSE), fun)) return(name)
  }
  NULL
}

# The user's call, headed by the function's name whatever way it was
# called (do.call passes the function itself); when an argument was given
# as a large value (do.call again, or a long text) the arguments are left
# out, so that a data frame or a long text is not printed.  Whatever the
# call holds, this gives a call or NULL.
frame_call <- function(frame) {
  if (frame < 1L) return(NULL)
  ns <- topenv(environment(user_frame))
  fn <- exported_name(sys.function(frame), ns)
  if (is.null(fn)) return(NULL)
  args <- as.list(sys.call(frame))[-1L]
  plain <- vapply(args, small_argument, logical(1))
  if (!all(plain)) args <- list(quote(...))
  as.call(c(as.name(fn), args))
}

small_argument <- function(a) {
  if (is.symbol(a)) return(TRUE)
  if (is.call(a)) return(length(a) < 20L)
  is.atomic(a) && length(a) == 1L &&
    (!is.character(a) || is.na(a) || isTRUE(nchar(a, "bytes", allowNA = TRUE) <= 60L))
}
