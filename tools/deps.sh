#!/bin/sh
# Installs what a new machine lacks, for one purpose:
#   sh tools/deps.sh build   building the package with its reference engine:
#                            libxml2's headers (Debian's libxml2-dev)
#   sh tools/deps.sh test    that, and running all tests: GoogleTest
#                            (libgtest-dev), Chromium, with which one test
#                            renders the output page, and the R packages
#                            the tests and the vignette use (testthat,
#                            callr, processx, haven; knitr, markdown) and
#                            roxygen2, from whose comments in R/ a test
#                            checks that man/ and NAMESPACE are made
#   sh tools/deps.sh check   that, and checkbashisms (Debian's devscripts),
#                            which R CMD check --as-cran runs on configure,
#                            and qpdf, without which it warns about the
#                            built vignette in inst/doc
# Debian packages are installed as root only; otherwise the missing ones are
# named and the script fails (Chromium excepted: without it the page test
# skips).
set -e
purpose="${1:-test}"
case "$purpose" in
  build|test|check) ;;
  *) echo "usage: sh tools/deps.sh build|test|check" >&2; exit 2 ;;
esac

apt_install() {
  if [ "$(id -u)" != 0 ]; then
    echo "missing Debian packages: $* (install them as root)" >&2
    return 1
  fi
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@"
}

need=""
pkg-config --exists libxml-2.0 2>/dev/null || command -v xml2-config >/dev/null 2>&1 ||
  need="$need libxml2-dev"
if [ "$purpose" != build ]; then
  [ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
fi
if [ -n "$need" ]; then
  apt_install $need
fi
# devscripts for its checkbashisms alone, without what it recommends.
if [ "$purpose" = check ] && ! command -v checkbashisms >/dev/null 2>&1; then
  apt_install --no-install-recommends devscripts
fi
if [ "$purpose" = check ] && ! command -v qpdf >/dev/null 2>&1; then
  apt_install --no-install-recommends qpdf
fi
[ "$purpose" = build ] && exit 0

if ! command -v chromium >/dev/null 2>&1; then
  apt_install chromium || echo "chromium could not be installed; the page test will skip" >&2
fi
# Into VORN_DEPS_LIB when it is set (the Makefile's library for them),
# else R's first library.
lib="${VORN_DEPS_LIB:-}"
[ -z "$lib" ] || mkdir -p "$lib"
VORN_DEPS_LIB="$lib" Rscript -e 'need <- setdiff(c("testthat", "callr", "processx", "haven", "knitr", "markdown", "roxygen2"), rownames(installed.packages())); lib <- Sys.getenv("VORN_DEPS_LIB"); if (length(need)) install.packages(need, lib = if (nzchar(lib)) lib else .libPaths()[1L], repos = "https://cloud.r-project.org")'
