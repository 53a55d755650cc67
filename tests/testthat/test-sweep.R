# The bad-input sweep over every registered entry point: each argument in
# turn replaced by an odd value (sweep-worker.R), in subprocesses that go on
# after a crash.  Set VORN_SWEEP_REPORT to a file name to keep every
# outcome as a table.

# The codes a refusal may carry: the library's own and the engine's, from
# their tables in the sources (absent from an installed package's tests):
# the library's codes.def and the rows of the engine's sections headed
# "Codes".
documented_codes <- function() {
  src <- test_path("..", "..", "src")
  header <- file.path(src, "host", "codes.def")
  docs <- c(file.path(src, "engine", "README.md"),
            list.files(file.path(src, "engine", "docs"), "\\.md$", full.names = TRUE))
  if (!file.exists(header) || !file.exists(docs[[1]])) return(NULL)
  code_rows <- function(lines) {
    section <- cumsum(grepl("^#", lines))
    heading <- lines[grepl("^#", lines)][section]
    lines[section > 0 & grepl("^#+ .*Codes", heading)]
  }
  rows <- grep("^\\| *[0-9]+ *\\|", unlist(lapply(docs, function(f) code_rows(readLines(f)))),
               value = TRUE)
  engine <- as.integer(sub("^\\| *([0-9]+) *\\|.*", "\\1", rows))
  # The library's table: one VORN_CODE(name, code, ...) row a code.
  own <- grep("^VORN_CODE\\(", readLines(header), value = TRUE)
  sort(unique(c(engine, as.integer(sub("^VORN_CODE\\([^,]*, *([0-9]+),.*", "\\1", own)))))
}

# Keeps every outcome as a table when VORN_SWEEP_REPORT names a file
# (`name` tells the passes apart).
keep_report <- function(results, name) {
  report <- Sys.getenv("VORN_SWEEP_REPORT")
  if (!nzchar(report)) return()
  file <- file.path(dirname(report), sub("\\.tsv$", paste0(name, ".tsv"), basename(report)))
  utils::write.table(results, file, sep = "\t", quote = FALSE, row.names = FALSE)
}

# Runs the sweep in a subprocess with the engine at `home` (or none).
run_sweep <- function(home) {
  dir <- tempfile("sweep-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  callr::r(
    function(worker, dir) {
      # The table of entry points the worker calls, then the worker.
      source(file.path(dirname(worker), "helper-registry.R"))
      source(worker)
      sweep_run(dir)
    },
    args = list(normalizePath(test_path("sweep-worker.R")), dir),
    # A vector heap limit: an entry point that expands a huge ALTREP
    # argument then fails at once instead of filling memory.
    # R's own messages in English: the worker tells R's checks by them.
    env = c(callr::rcmd_safe_env(), VORN_HOME = home, R_MAX_VSIZE = "2Gb", LANGUAGE = "en"),
    libpath = .libPaths())
}

sweep_results <- local({
  results <- NULL
  function() {
    skip_if_no_engine()
    skip_on_os("windows")  # the children are forked
    skip_if_not_installed("callr")
    if (is.null(results)) {
      results <<- run_sweep(Sys.getenv("VORN_HOME"))
      keep_report(results, "")
    }
    results
  }
})

# A zero-length number argument of a .C entry point: R hands over a pointer
# to no element, which C cannot tell from a pointer to one.  Under R's
# bounds check a write through it shows as an over-run of the guard bytes
# (without it, it lands past the vector): only R code can refuse such a
# vector before the call.
empty_c_number <- function(r) {
  r$style == ".C" & r$value %in% c("integer(0)", "double(0)") & r$kind == "over-run"
}

failed <- function(r) {
  r$kind %in% c("crash", "hang", "R error", "over-run", "warning", "bad release",
                "left behind") |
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
  swept <- r[r$position > 0, ]
  positions <- tapply(swept$position, swept$name, function(p) length(unique(p)))
  expect_identical(as.integer(positions[names(arity)]), unname(arity))
  expect_false(anyNA(r$kind))
})

test_that("every entry point succeeds with its representative arguments", {
  # The odd values are then tried against calls that would otherwise work.
  r <- sweep_results()
  base <- r[r$position == 0, ]
  expect(all(base$kind == "returned" & (base$code == 0L | base$name == "ext_IsUTF8mode")),
         paste("representative calls that fail:", describe_rows(base[base$code != 0L, ])))
})

test_that("no odd value crashes R or makes an entry point raise an R error", {
  r <- sweep_results()
  bad <- r[failed(r) & !empty_c_number(r), ]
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

test_that("every .Call entry point answers in one result form, refusals included", {
  r <- sweep_results()
  calls <- r[r$style == ".Call" & r$kind %in% c("returned", "code kept"), ]
  forms <- tapply(calls$form, calls$name, function(f) paste(sort(unique(f)), collapse = ","))
  expect_identical(forms[grepl(",", forms)], forms[0])
})

test_that(".C entry points refuse an empty text with 8012", {
  r <- sweep_results()
  empty <- r[r$style == ".C" & r$value == "character(0)" & r$type == "character", ]
  expect_true(nrow(empty) > 0)
  expect_identical(unique(empty$kind), "returned")
  expect_identical(unique(empty$code), 8012L)
})

test_that("without the engine every entry point reports 8011 or refuses its arguments", {
  skip_on_os("windows")
  skip_if_not_installed("callr")
  r <- run_sweep(file.path(tempdir(), "no-engine", ""))
  keep_report(r, "-no-engine")
  bad <- r[failed(r) & !empty_c_number(r), ]
  expect(nrow(bad) == 0,
         sprintf("%d of %d calls failed:\n%s", nrow(bad), nrow(r), describe_rows(bad)))
  answered <- r[r$kind == "returned" & !is.na(r$code), ]
  expect_setequal(unique(answered$code), c(8011L, 8012L))
})
