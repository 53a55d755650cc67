# The help pages and NAMESPACE are made by roxygen2 from the comments of
# R/ (tools/docs.R); the files committed must be what it makes now.

docs_script <- function() tool_script("docs.R", "R")

test_that("man/ and NAMESPACE are what roxygen2 makes of the comments in R/", {
  docs <- docs_script()
  skip_if(is.null(docs), "the package's sources are not at hand")
  expect_true(docs$have_roxygen(),
              info = "roxygen2 makes the help; `make test` installs it")
  stale <- docs$stale_files(package_folder())
  expect_identical(stale, character(), info = "run `Rscript tools/docs.R` and commit what it writes")
})

test_that("the README says how to build the tarball without the vignette's builder", {
  readme <- file.path(package_folder(), "README.md")
  skip_if_not(file.exists(readme), "the package's sources are not at hand")
  builder <- read.dcf(file.path(package_folder(), "DESCRIPTION"), "VignetteBuilder")[1, 1]
  text <- paste(readLines(readme), collapse = "\n")
  if (!is.na(builder)) {
    expect_match(text, "R CMD build --no-build-vignettes", fixed = TRUE)
    for (package in trimws(strsplit(builder, ",")[[1]])) expect_match(text, package, fixed = TRUE)
  }
})
