# Conditions of the package.  Every failure is one condition made by
# make_condition(): class "vorn_not_loaded", "vorn_invalid_argument" or
# "vorn_engine_error", then "vorn_error", "error", "condition"; it carries
# the code, the code's meaning (R/codes.R and the engine profile in use,
# R/profile.R; NA for an engine code whose meaning is not known) and, as
# its call, the call of the package function the user called, which R
# shows before the message.

make_condition <- function(code, detail = NULL, class = condition_class(code),
                           argument = NULL, frame = user_frame()) {
  force(frame)
  code <- as.integer(code)
  profile <- if (code %in% library_codes$code) NULL else profile_or_contract()
  meaning <- code_meaning(code, profile)
  message <- if (is.na(meaning)) {
    sprintf(paste("the engine reported code %d, whose meaning is the engine's own",
                  "(the engine profile in use, \"%s\", does not give it)"), code, profile$name)
  } else {
    sprintf("%s (code %d)", meaning, code)
  }
  if (length(detail) > 0L) message <- paste0(message, ": ", paste(detail, collapse = " "))
  # Where the meaning is missing, the message ends by saying how to give it.
  if (is.na(meaning)) message <- paste0(message, "; to give the engine's codes meanings, ",
                                        profile_pointer())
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

stop_code <- function(code, detail = NULL, frame = user_frame()) {
  force(frame)
  code <- as.integer(code)
  if (identical(code, code_not_loaded) && is.null(detail)) detail <- not_loaded_detail()
  stop(make_condition(code, detail, frame = frame))
}

# Codes travel back from every native call; a non-zero one is signalled.
check_code <- function(code) {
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
