# What every entry point does at its boundary with R: a text argument R
# passes without an element (character(0) reaches C as a null pointer), and
# C++ exceptions, none of which may reach R.

# Each .C entry point with each of its text arguments in turn replaced by
# character(0), in a fresh process (a read through the null pointer ends
# it): what came back and whether the engine was called.
empty_text_calls <- function() {
  engine("reset")
  engine("journal on")
  results <- list()
  for (name in names(c_entry_points)) {
    types <- c_types(c_entry_points[[name]])
    for (k in which(types == "character")) {
      args <- lapply(types, c_sample)
      args[[k]] <- character(0)
      journal_clear()
      out <- do.call(vc, c(list(name), args))
      results[[length(results) + 1]] <- list(
        name = name, position = k, args = args, out = unname(out),
        journal = journal())
    }
  }
  results
}

run_with_helpers <- function(body, env = character()) {
  helpers <- list.files(test_path(), "^helper-.*\\.R$", full.names = TRUE)
  run_fresh(function(helpers, body) {
    environment(body) <- globalenv()
    library(vorn)
    for (h in helpers) sys.source(h, envir = globalenv())
    body()
  }, env = c(VORN_HOME = Sys.getenv("VORN_HOME"), env),
  args = list(helpers = helpers, body = body))
}

test_that("a .C text argument without an element is refused with 8012 before the backend", {
  skip_if_no_engine()
  results <- run_with_helpers(empty_text_calls)
  expect_gt(length(results), 100)
  for (r in results) {
    info <- paste(r$name, "argument", r$position)
    expected <- r$args
    expected[[length(expected)]] <- 8012L
    expect_identical(r$out, expected, info = info)
    expect_identical(r$journal, character(0), info = info)
  }
})

# One call of each kind of entry point with operator new made to throw at
# its next use (the engine allocates its journal line first), in a process
# whose operator new is the test tool's.
exception_calls <- function() {
  mode <- as.integer(Sys.getenv("FAILING_NEW_MODE"))
  # The preloaded tool, as R can call it.
  tool <- getNativeSymbolInfo("failing_new_arm", dyn.load(tools_path("failing_new.so")))
  arm <- function(m = mode) invisible(.C(tool, as.integer(m)))
  in_use <- getNativeSymbolInfo("failing_new_in_use", dyn.load(tools_path("failing_new.so")))
  if (.C(in_use, in_use = 0L)$in_use == 0L) return(list(tool_in_use = FALSE))
  engine("reset")
  engine("fixture dataset d")
  engine("fixture variable d x 0")
  engine("journal on")
  calls <- list(
    forwarder = function() vc("ext_StartProcedure", "p", err = 0L)$err,
    text_forwarder = function() {
      r <- vc("ext_GetOutputLanguage", out = "keep", err = 0L)
      if (identical(r$out, "keep")) r$err else -1L
    },
    own_c = function() vc("ext_GetCLocale", out = "keep", err = 0L)$err,
    text_list = function() {
      err <- integer(1)
      list(vcall("ext_GetVornDatasets", err), err)
    },
    number_list = function() {
      err <- integer(1)
      list(vcall("ext_GetVarTypes", list(0L), err), err)
    },
    value_labels = function() {
      err <- integer(1)
      list(vcall("ext_GetNValueLabels", 0L, err), err)
    },
    # The exception ends the read while the reader holds a cursor: its
    # guard removes it on the way out.
    structured = function() {
      err <- integer(1)
      list(vcall("ext_GetDataFromVORN", list(0L), -1L, 0L, 1L, err), err)
    })
  results <- lapply(calls, function(call) {
    arm()
    result <- call()
    arm(0L)
    # The session goes on: the next call works.
    list(result = result, next_call = vc("ext_GetOutputLanguage", out = "", err = 0L)$err)
  })
  engine("journal off")
  c(results, list(account = account()[c("outstanding", "bad")]))
}

test_that("no exception crosses an entry point: bad_alloc is 8013, anything else 8015", {
  skip_if_no_engine()
  skip_if_not(file.exists(tools_path("failing_new.so")), "make native-tools")
  # After whatever is preloaded already (a sanitizer's runtime must stay first).
  preload <- c(LD_PRELOAD = trimws(paste(Sys.getenv("LD_PRELOAD"), tools_path("failing_new.so"))))
  for (case in list(list(mode = 1L, code = 8013L), list(mode = 2L, code = 8015L))) {
    got <- run_with_helpers(exception_calls,
                            env = c(preload, FAILING_NEW_MODE = case$mode))
    skip_if(identical(got$tool_in_use, FALSE),
            "another runtime's operator new comes first (a sanitizer's)")
    code <- case$code
    expect_identical(got$forwarder$result, code)
    expect_identical(got$text_forwarder$result, code)
    expect_identical(got$own_c$result, code)
    expect_identical(got$text_list$result, list(as.character(code), code))
    expect_identical(got$number_list$result, list(code, code))
    expect_identical(got$value_labels$result, list(list(NULL, NULL, code), code))
    expect_identical(got$structured$result, list(list(code), code))
    expect_identical(got$account, list(outstanding = 0L, bad = 0L))
    got$account <- NULL
    for (name in names(got)) expect_identical(got[[name]]$next_call, 0L, info = name)
  }
})
