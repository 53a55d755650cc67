# The package's source folder, as the tests see it from tests/testthat.
package_folder <- function() test_path("..", "..")

# A script of tools/ (the generators) sourced into an environment of its
# own; NULL when the script or the files it reads (`needs`, relative to
# the package's folder) are not at hand, as in an installed package.
tool_script <- function(name, needs = character()) {
  script <- file.path(package_folder(), "tools", name)
  if (!file.exists(script) || !all(file.exists(file.path(package_folder(), needs)))) return(NULL)
  env <- new.env()
  sys.source(script, env)
  env
}
