# The package's R sources: one name, one definition.  R collates the files
# in order and a later top-level definition silently replaces an earlier
# one of the same name, so that one of the two callers gets the other's
# function.

test_that("no top-level name of R/ is defined in two places", {
  folder <- file.path(package_folder(), "R")
  skip_if_not(dir.exists(folder), "the package's sources are not at hand")
  defined <- unlist(lapply(list.files(folder, "[.]R$", full.names = TRUE), function(file) {
    names <- vapply(as.list(parse(file, keep.source = FALSE)), function(e) {
      assigns <- is.call(e) && as.character(e[[1L]])[1L] %in% c("<-", "=") && is.name(e[[2L]])
      if (assigns) as.character(e[[2L]]) else ""
    }, "")
    structure(rep(basename(file), sum(nzchar(names))), names = names[nzchar(names)])
  }))
  twice <- unique(names(defined)[duplicated(names(defined))])
  expect_identical(twice, character(), info = paste(vapply(twice, function(n) {
    sprintf("%s in %s", n, paste(defined[names(defined) == n], collapse = " and "))
  }, ""), collapse = "; "))
})
