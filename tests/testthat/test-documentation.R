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
