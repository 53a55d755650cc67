# Access to the reference engine from the tests: its control commands, its
# journal of calls and its account of what it handed out.

# Unless VORN_HOME names another engine, the tests use the one installed
# with the package.
if (!nzchar(Sys.getenv("VORN_HOME"))) vorn_use_reference_engine()

# A site's profile of the developer's own (?vorn_engine_profile) must not
# change what the tests see.
Sys.unsetenv("VORN_PROFILE")
options(vorn.engine_profile = NULL)

# With no temporary folder set (as after "reset"), the reference engine
# writes its output page into TMPDIR: here this session's own temporary
# folder, so that the tests leave no page behind and runs side by side do
# not write the same one.
Sys.setenv(TMPDIR = tempdir())

engine_path <- function() vorn:::engine_library_path()

skip_if_no_engine <- function() {
  skip_if_not(nzchar(Sys.getenv("VORN_HOME")) && file.exists(engine_path()),
              "the reference engine is not built (VORN_HOME)")
}

# R's own handle on the engine; the same module the package loaded.
engine_symbol <- local({
  symbol <- NULL
  function() {
    if (is.null(symbol)) {
      symbol <<- getNativeSymbolInfo("vornref_control", dyn.load(engine_path()))
    }
    symbol
  }
})

# Runs one control command and returns its reply; fails the test on a code.
# The package asks the engine's mode and code page once per loaded engine,
# so a command that may change them has it ask again: after a reset at once
# (and the journal, which the reset emptied, emptied again), after a
# setting at its next call.
engine <- function(command) {
  r <- .C(engine_symbol(), as.character(command), reply = "", code = 0L)
  if (r$code != 0L) stop("engine command failed with ", r$code, ": ", command)
  if (grepl("^(reset$|set (utf8|codepage|clocale) )", command)) {
    vorn:::forget_engine_texts()
  }
  if (command == "reset") {
    vorn:::engine_code_page()
    .C(engine_symbol(), "journal clear", reply = "", code = 0L)
  }
  r$reply
}

# A clean engine with the journal on.
local_engine <- function() {
  skip_if_no_engine()
  engine("reset")
  engine("journal on")
}

# The journal's lines since the last reset or clear.
journal <- function() {
  lines <- strsplit(engine("journal"), "\n", fixed = TRUE)[[1]]
  lines[nzchar(lines)]
}
journal_clear <- function() invisible(engine("journal clear"))

# The journal's calls of one function.
calls_of <- function(name) {
  j <- journal()
  j[startsWith(j, paste0(name, "("))]
}

# The account as a named list: outstanding, bad, and its detail lines.
account <- function() {
  lines <- strsplit(engine("account"), "\n", fixed = TRUE)[[1]]
  num <- function(key) as.integer(sub(".* ", "", lines[startsWith(lines, key)][1]))
  list(outstanding = num("outstanding "), bad = num("bad "), lines = lines)
}

expect_account_clean <- function() {
  a <- account()
  expect(identical(a$outstanding, 0L) && identical(a$bad, 0L),
         paste(c("the engine's account is not clean:", a$lines), collapse = "\n"))
}

# Entry points by their registered names, as R code reaches them.
vc <- function(name, ...) .C(name, ..., PACKAGE = "RInvokeVorn")
vcall <- function(name, ...) .Call(name, ..., PACKAGE = "RInvokeVorn")

# Runs `fn` in a fresh R process with `env` set, returning its value.  `fn`
# sees only its arguments and the global environment.
run_fresh <- function(fn, env = character(), args = list()) {
  skip_if_not_installed("callr")
  environment(fn) <- globalenv()
  callr::r(fn, args = args, env = c(callr::rcmd_safe_env(), env),
           libpath = .libPaths())
}

# The test tools built beside the engine (see the Makefile).
tools_path <- function(...) file.path(Sys.getenv("VORN_TEST_TOOLS"), ...)
skip_if_no_tools <- function() {
  skip_if_not(file.exists(tools_path("probe.so")), "test tools are not built")
}

# The engine check or discovery leaves no cursor, data step, procedure or
# snapshot behind.
expect_engine_released <- function() {
  expect_account_clean()
  expect_identical(vc("ext_HasCursor", flag = 0L, err = 0L)$flag, 0L)
  expect_silent(vorn_data_step(NULL))
  expect_length(vorn_xpath_handles(), 0L)
}

# Runs `fn` in a fresh R process whose reference engine speaks `dialect`
# ("standard" or "alternate"), returning its value.
run_in_dialect <- function(dialect, fn, args = list()) {
  skip_if_no_engine()
  run_fresh(fn, args = args, env = c(
    VORN_HOME = Sys.getenv("VORN_HOME"),
    VORNREF_DIALECT = if (identical(dialect, "alternate")) "alternate" else "standard"))
}
