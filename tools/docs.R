# Makes man/ and NAMESPACE from the roxygen comments of R/, with roxygen2
# (a developer's tool: the package and its tarball do not need it).
#
#   Rscript tools/docs.R           writes them (run in the package's folder)
#   Rscript tools/docs.R --check   writes nothing; fails if a file differs
#
# The tests source this file and compare man/ and NAMESPACE with what
# roxygen2 makes of a copy of the sources now
# (tests/testthat/test-documentation.R).

# The files roxygen2 makes, under `root`: NAMESPACE and man/*.Rd.
made_files <- function(root) {
  c("NAMESPACE", file.path("man", list.files(file.path(root, "man"), "\\.Rd$")))
}

# roxygen2 run on a copy of the sources under `root` (DESCRIPTION, R/,
# man/, NAMESPACE): the folder of the copy.
document_copy <- function(root) {
  copy <- tempfile("vorn-docs-")
  dir.create(copy)
  file.copy(file.path(root, c("DESCRIPTION", "NAMESPACE", "R", "man")), copy, recursive = TRUE)
  document(copy)
  copy
}

have_roxygen <- function() requireNamespace("roxygen2", quietly = TRUE)

# R code is sourced, not built: the comments are all roxygen2 reads.
document <- function(root) {
  roxygenise <- getExportedValue("roxygen2", "roxygenise")
  suppressMessages(roxygenise(root, roclets = c("rd", "namespace"), load_code = "source"))
  invisible(root)
}

# The files of `root` that differ from what roxygen2 makes now: those
# that differ, those it makes that are missing and those it does not make.
stale_files <- function(root) {
  copy <- document_copy(root)
  on.exit(unlink(copy, recursive = TRUE))
  ours <- made_files(root)
  theirs <- made_files(copy)
  both <- intersect(ours, theirs)
  differs <- both[!vapply(both, function(f) {
    identical(readLines(file.path(root, f), warn = FALSE), readLines(file.path(copy, f), warn = FALSE))
  }, TRUE)]
  sort(c(differs, setdiff(ours, theirs), setdiff(theirs, ours)))
}

if (sys.nframe() == 0L) {
  if ("--check" %in% commandArgs(trailingOnly = TRUE)) {
    stale <- stale_files(".")
    if (length(stale)) {
      cat("not what roxygen2 makes (run `Rscript tools/docs.R`):", stale, sep = "\n  ")
      quit(status = 1)
    }
  } else {
    document(".")
  }
}
