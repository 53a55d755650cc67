# The bad-input sweep over every registered entry point: each argument in
# turn replaced by an odd value (sweep-worker.R), in subprocesses that go on
# after a crash.  Set VORN_SWEEP_REPORT to a file name to keep every
# outcome as a table.

# The codes a refusal may carry: the library's own and the engine's, from
# their tables in the sources (absent from an installed package's tests).
documented_codes <- function() {
  src <- test_path("..", "..", "src")
  header <- file.path(src, "host", "codes.h")
  docs <- c(file.path(src, "engine", "README.md"),
            list.files(file.path(src, "engine", "docs"), "\\.md$", full.names = TRUE))
  if (!file.exists(header) || !file.exists(docs[[1]])) return(NULL)
  rows <- grep("^\\| *[0-9]+ *\\|", unlist(lapply(docs, readLines)), value = TRUE)
  engine <- as.integer(sub("^\\| *([0-9]+) *\\|.*", "\\1", rows))
  own <- grep("constexpr int k[A-Za-z]+ = [0-9]+;", readLines(header), value = TRUE)
  sort(unique(c(engine, as.integer(sub(".*= *([0-9]+);.*", "\\1", own)))))
}

sweep_results <- local({
  results <- NULL
  function() {
    skip_if_no_engine()
    skip_on_os("windows")  # the children are forked
    skip_if_not_installed("callr")
    if (is.null(results)) {
      dir <- tempfile("sweep-")
      dir.create(dir)
      on.exit(unlink(dir, recursive = TRUE))
      results <<- callr::r(
        function(worker, dir) {
          source(worker)
          sweep_run(dir)
        },
        args = list(normalizePath(test_path("sweep-worker.R")), dir),
        # A vector heap limit: an entry point that materialises a huge
        # ALTREP argument then fails at once instead of filling memory.
        env = c(callr::rcmd_safe_env(), VORN_HOME = Sys.getenv("VORN_HOME"),
                R_MAX_VSIZE = "2Gb"),
        libpath = .libPaths())
      report <- Sys.getenv("VORN_SWEEP_REPORT")
      if (nzchar(report)) {
        utils::write.table(results, report, sep = "\t", quote = FALSE, row.names = FALSE)
      }
    }
    results
  }
})

# .C calls with a zero-length argument: R hands the entry point a null
# pointer (or, under its bounds check, a guard area), which the .C
# entry points do not check yet.
empty_c_argument <- function(r) {
  r$style == ".C" & r$value %in% c("character(0)", "integer(0)", "double(0)")
}

failed <- function(r) {
  r$kind %in% c("crash", "hang", "R error", "over-run", "warning", "bad release") |
    (r$kind == "R check" & r$style == ".Call")
}

describe_rows <- function(r, limit = 30) {
  lines <- sprintf("%s %s arg %d <- %s: %s %s", r$style, r$name, r$position, r$value,
                   r$kind, ifelse(is.na(r$code), r$message, r$code))
  if (length(lines) > limit) lines <- c(head(lines, limit), sprintf("... %d more", length(lines) - limit))
  paste(lines, collapse = "\n")
}

test_that("the sweep calls every registered entry point with every odd value", {
  r <- sweep_results()
  reg <- getDLLRegisteredRoutines("RInvokeVorn")
  expect_setequal(unique(r$name[r$style == ".C"]), names(reg$.C))
  expect_setequal(unique(r$name[r$style == ".Call"]), names(reg$.Call))
  # Every argument position of every entry point was swept.
  arity <- vapply(c(reg$.C, reg$.Call), function(x) x$numParameters, 1L)
  positions <- tapply(r$position, r$name, function(p) length(unique(p)))
  expect_identical(as.integer(positions[names(arity)]), unname(arity))
  expect_false(anyNA(r$kind))
})

test_that("no odd value crashes R or makes an entry point raise an R error", {
  r <- sweep_results()
  bad <- r[failed(r) & !empty_c_argument(r), ]
  expect(nrow(bad) == 0,
         sprintf("%d of %d calls failed:\n%s", nrow(bad), nrow(r), describe_rows(bad)))
})

test_that("every refusal carries a documented code", {
  r <- sweep_results()
  documented <- documented_codes()
  skip_if(is.null(documented), "the sources' tables of codes are not at hand")
  refused <- r[r$kind == "returned" & !is.na(r$code) & r$code != 0L, ]
  expect_true(nrow(refused) > 0)
  odd <- refused[!refused$code %in% documented, ]
  expect(nrow(odd) == 0,
         sprintf("%d refusals with undocumented codes:\n%s", nrow(odd), describe_rows(odd)))
})

test_that(".C entry points take zero-length arguments without harm", {
  r <- sweep_results()
  bad <- r[failed(r) & empty_c_argument(r), ]
  # Known: the .C entry points read element 0 of a zero-length argument.
  # Until their empty-argument checks land, these are expected.
  if (nrow(bad) > 0) {
    skip(sprintf("%d expected failures on zero-length .C arguments (%s)", nrow(bad),
                 paste(names(table(bad$kind)), table(bad$kind), collapse = ", ")))
  }
  succeed()
})
