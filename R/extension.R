# The loaded engine's own extension, which the reference engine has and
# another engine does not: which engine is loaded, and the reference
# engine's control commands for tests and demos.

# A command to the loaded engine's own extension, if it has one: the list
# of .C arguments after the call (`found` 0 when the engine has none,
# `err` the code, `reply` the answer), with no condition.
extension_call <- function(command) {
  native_c_bytes(ext_EngineExtension, as.character(command), reply = "", found = 0L)
}

# Which engine is loaded, as far as the package can tell: "reference" and
# the dialect when it is the reference engine (which says so through its
# extension), "none" when no engine is loaded, "unknown" for any other.
# Asked once per loaded engine (per_loaded_engine()).
engine_kind <- function() {
  per_loaded_engine("kind", function() {
    r <- extension_call("dialect")
    if (r$found == 0L && identical(r$err, code_not_loaded)) return("none")
    if (r$found == 0L || r$err != 0L) return("unknown")
    paste("reference", r$reply)
  })
}

# What the package learns of the loaded engine, kept while the same engine
# stays loaded: `make()` runs once per loaded engine for each `key`, and
# again after the engine was released and loaded anew (the library's load
# count changes).  While no engine can be loaded nothing is kept, and
# make() runs on every call (the library looks for an engine each time).
loaded_engine_state <- new.env(parent = emptyenv())

per_loaded_engine <- function(key, make) {
  r <- .C(ext_EngineLoadCount, count = 0L, err = 0L)
  if (r$err != 0L) return(make())
  if (!identical(loaded_engine_state$load, r$count)) {
    # An engine loaded anew: its mode and code page are asked again too.
    if (!is.null(loaded_engine_state$load)) forget_engine_texts()
    rm(list = ls(loaded_engine_state, all.names = TRUE), envir = loaded_engine_state)
    loaded_engine_state$load <- r$count
  }
  value <- loaded_engine_state[[key]]
  if (is.null(value)) {
    value <- make()
    loaded_engine_state[[key]] <- value
  }
  value
}

loaded_engine <- function() {
  engine <- engine_kind()
  if (engine %in% c("none", "unknown")) NA_character_ else engine
}

# A control command of the reference engine, through its extension: the
# reply.  For the package's tests and demos; a condition when the loaded
# engine has no such extension or refuses the command.
reference_control <- function(command) {
  r <- extension_call(command)
  forget_engine_texts()  # a command may change the engine's mode or code page
  if (r$found == 0L && r$err != 0L) stop_code(r$err)
  if (r$found == 0L || r$err != 0L) {
    stop(make_condition(code_invalid_argument, sprintf(
      "the control command \"%s\" %s", command,
      if (r$found == 0L) "needs the reference engine" else sprintf("failed with %d", r$err))))
  }
  r$reply
}
