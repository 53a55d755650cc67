# Texts across the boundary.  In Unicode mode the engine's texts are UTF-8,
# as R's are, and pass as they are.  Outside it the engine holds its texts
# in its code page and the library makes them in the native encoding byte
# for byte, so every text to the engine is converted from UTF-8 to the code
# page (to_code_page()) and every text from it back (from_code_page()),
# both in native.R's calls (native_do()).  The code page is the profile's
# `code_page`, else the one the engine's runtime locale names; with
# neither, texts keep their bytes and the session is told once how to name
# it.
#
# What the engine is asked for this (its mode, its runtime locale) is asked
# once per loaded engine and kept here; vorn_unicode() renews the mode, and
# the reference engine's control commands, which can change both, forget
# them (forget_engine_texts()).

text_state <- new.env(parent = emptyenv())

forget_engine_texts <- function() {
  rm(list = intersect(c("unicode", "plain", "locale_page", "key", "page"), ls(text_state)),
     envir = text_state)
  invisible()
}

# What vorn_unicode() learnt: kept for the calls, the code page asked again
# when the mode changed.
remember_unicode <- function(unicode) {
  if (!identical(text_state$unicode, unicode)) forget_engine_texts()
  text_state$unicode <- unicode
  # What native.R's calls look at first: texts pass as they are.
  text_state$plain <- if (unicode) TRUE
  invisible(unicode)
}

# The code page texts are converted to and from: NULL in Unicode mode,
# without an engine, or where no code page is known (texts keep their
# bytes).  Cheap on every call: one lookup in Unicode mode.
engine_code_page <- function() {
  unicode <- text_state$unicode
  if (isTRUE(unicode)) return(NULL)
  if (is.null(unicode)) {
    mode <- native_utf8_mode()
    if (mode == -1L) return(NULL)  # no engine: the call itself says so
    unicode <- remember_unicode(mode != 0L)
  }
  if (unicode) NULL else code_page_in_use()
}

# The profile's code page, else the runtime locale's, again only when the
# profile in use may have changed.
code_page_in_use <- function() {
  key <- list(profile_state$set, getOption("vorn.engine_profile"), Sys.getenv("VORN_PROFILE"))
  if (!identical(key, text_state$key)) {
    page <- vorn_get_engine_profile()$code_page
    if (is.null(page)) page <- locale_code_page()
    if (is.na(page)) announce_unknown_code_page()
    text_state$page <- if (is.na(page)) NULL else page
    text_state$key <- key
  }
  text_state$page
}

# The code page the engine's runtime locale names, NA if none: asked once.
locale_code_page <- function() {
  if (is.null(text_state$locale_page)) {
    r <- native_c_bytes(ext_GetCLocale, locale = "")
    text_state$locale_page <- if (r$err == 0L) code_page_of_locale(r$locale) else NA_character_
  }
  text_state$locale_page
}

# The code page a locale name names: the text after its last "." (without
# a "@modifier"), Windows' numbers as iconv names them ("1252" CP1252,
# 65001 UTF-8); NA for a name without one, or one iconv does not know.
code_page_of_locale <- function(locale) {
  if (length(locale) != 1L || is.na(locale) || !grepl(".", locale, fixed = TRUE)) {
    return(NA_character_)
  }
  page <- sub("@.*$", "", sub("^.*\\.", "", locale))
  if (page == "65001") page <- "UTF-8"
  if (grepl("^[0-9]+$", page)) page <- paste0("CP", page)
  known <- nzchar(page) && tryCatch(!is.na(iconv("a", "UTF-8", page)), error = function(e) FALSE)
  if (known) page else NA_character_
}

announce_unknown_code_page <- function() {
  if (isTRUE(text_state$told)) return(invisible())
  text_state$told <- TRUE
  message(structure(class = c("vorn_code_page_message", "message", "condition"), list(
    message = paste(
      "The engine is not in Unicode mode, and neither the engine profile in use nor the",
      "engine's runtime locale names its code page, so texts pass to and from the engine",
      "as the bytes they are.  Name it in the profile, as in",
      "vorn_set_engine_profile(vorn_engine_profile(\"my engine\", code_page = \"WINDOWS-1252\"))",
      "(see ?vorn_engine_profile).\n"),
    call = NULL)))
}

# ---------------------------------------------------------------------------
# The two directions, which native_do() applies to every call: to the code
# page `page` (a vector already converted, by texts_in_code_page(), carries
# the code page and is not converted again), and back.

to_code_page <- function(x, page) {
  if (is.character(x)) {
    if (is.null(attr(x, "code_page", exact = TRUE))) texts_in_code_page(x, page) else x
  } else if (is.list(x) && !is.object(x)) {
    x[] <- lapply(x, to_code_page, page = page)
    x
  } else {
    x
  }
}

from_code_page <- function(x, page) {
  if (is.character(x)) {
    y <- iconv(x, page, "UTF-8", sub = "\uFFFD")
    attributes(y) <- attributes(x)
    attr(y, "code_page") <- NULL  # an argument of .C, handed back
    y
  } else if (is.list(x) && !is.object(x)) {
    x[] <- lapply(x, from_code_page, page = page)
    x
  } else {
    x
  }
}

# `x` in the code page (as bytes, unmarked, so that .C hands them over as
# they are), or a condition naming the text and the character the code page
# cannot hold.  `what` says whose texts they are ("column \"city\"", or
# NULL) and `argument` which argument of the user's; of a vector of more
# than one text the element is named as the `item` ("row 3").
texts_in_code_page <- function(x, page = engine_code_page(), what = NULL,
                               argument = NULL, item = "row") {
  if (is.null(page) || !length(x)) return(x)
  utf8 <- enc2utf8(x)
  y <- iconv(utf8, "UTF-8", page, mark = FALSE)
  lost <- which(is.na(y) & !is.na(x))
  if (length(lost)) refuse_code_page(utf8, lost[1L], page, what, argument, item)
  attr(y, "code_page") <- page
  y
}

# The same check for texts that go over later, one by one (names, labels):
# they stay UTF-8 and the calls convert them.
check_code_page <- function(x, page, what, argument, item = "row") {
  texts_in_code_page(x, page, what, argument, item)
  invisible(x)
}

# The value labels a new variable gets from column `x` of `kind` (factor
# levels, a labelled vector's labels) checked against the code page; the
# labelled values as the engine will hold them, for the width.
check_labels_code_page <- function(x, kind, name, page) {
  if (is.factor(x)) {
    check_code_page(levels(x), page, sprintf("the levels of column \"%s\"", name), "data",
                    item = "level")
  }
  if (kind != "labelled") return(NULL)
  labels <- labelled_labels(x)
  check_code_page(labels$labels, page, sprintf("the value labels of column \"%s\"", name),
                  "data", item = "label")
  texts_in_code_page(labels$values, page, sprintf("the labelled values of column \"%s\"", name),
                     "data", item = "value")
}

# The code page with the engine's mode asked anew, for the writers, which
# check every text against it before the engine is asked anything.
current_code_page <- function() {
  vorn_unicode()
  engine_code_page()
}

refuse_code_page <- function(x, at, page, what, argument, item) {
  text <- x[[at]]
  chars <- strsplit(text, "", useBytes = !validUTF8(text))[[1L]]
  bad <- chars[is.na(iconv(chars, "UTF-8", page))][1L]
  where <- c(what, if (length(x) > 1L) sprintf("%s %d", item, at))
  where <- if (length(where)) paste(where, collapse = ", ") else "the text"
  problem <- if (is.na(bad) || !validUTF8(text)) {
    "which is not valid UTF-8 text"
  } else {
    sprintf("whose character \"%s\" (U+%04X) the engine's code page %s cannot hold", bad,
            utf8ToInt(bad), page)
  }
  frame <- user_frame()
  if (is.null(argument)) argument <- argument_holding(text, frame)
  if (!is.null(argument)) where <- sprintf("`%s`: %s", argument, where)
  cond <- make_condition(code_invalid_argument, sprintf(
    "%s holds %s, %s; nothing was written", where, shown_text(text), problem),
    class = "vorn_invalid_argument", argument = argument, frame = frame)
  cond$row <- at
  cond$character <- bad
  stop(cond)
}

# The argument of the user's call (in `frame`) that holds `text`, for a
# refusal made where the call's texts go to the engine; NULL when none does
# or there is no call of the user's.  The user's function has checked its
# arguments before any engine call, so they are evaluated already.
argument_holding <- function(text, frame) {
  if (frame < 1L) return(NULL)
  env <- sys.frame(frame)
  for (name in setdiff(names(formals(sys.function(frame))), "...")) {
    value <- tryCatch(get(name, envir = env, inherits = FALSE), error = function(e) NULL)
    if (is.character(value) && any(enc2utf8(value) == text, na.rm = TRUE)) return(name)
  }
  NULL
}
