# The help pages as installed: the overview topic, links between pages, and
# usages a user can call.

help_pages <- function() tools::Rd_db("vorn")

test_that("the package has an overview topic that links every exported function", {
  expect_length(utils::help("vorn", package = "vorn"), 1L)
  expect_length(utils::help("vorn-package", package = "vorn"), 1L)
  pages <- help_pages()
  overview <- pages[[which(vapply(pages, function(rd) "vorn" %in% tools:::.Rd_get_metadata(rd, "alias"), TRUE))]]
  linked <- unique(unlist(tools:::.Rd_get_xrefs(overview)[, "Target"]))
  # Every export is linked from the overview or from a page it links.
  topics <- unlist(lapply(pages, tools:::.Rd_get_metadata, "alias"))
  reached <- unique(c(linked, unlist(lapply(pages, function(rd) {
    aliases <- tools:::.Rd_get_metadata(rd, "alias")
    if (any(aliases %in% linked)) aliases
  }))))
  expect_setequal(setdiff(getNamespaceExports("vorn"), reached), character())
  expect_true(all(linked[!grepl("::|^[[:upper:]]", linked)] %in% c(topics, "tempdir")))
})

test_that("every page links to others", {
  pages <- help_pages()
  without <- names(pages)[!vapply(pages, function(rd) {
    any(vapply(rd, function(section) identical(attr(section, "Rd_tag"), "\\seealso"), TRUE))
  }, TRUE)]
  expect_identical(without, character())
})

test_that("the exported functions' defaults call nothing a user cannot", {
  ns <- asNamespace("vorn")
  exported <- getNamespaceExports("vorn")
  internal <- setdiff(ls(ns, all.names = TRUE), exported)
  called <- unlist(lapply(exported, function(name) {
    f <- get(name, envir = ns)
    if (!is.function(f)) return(NULL)
    unlist(lapply(formals(f), function(default) {
      if (is.call(default)) all.names(default, functions = TRUE) else NULL
    }))
  }))
  expect_identical(intersect(called, internal), character())
})
