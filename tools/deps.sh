#!/bin/sh
# Installs what a new machine lacks, for one purpose:
#   sh tools/deps.sh build   building the package with its reference engine:
#                            libxml2's headers (Debian's libxml2-dev)
#   sh tools/deps.sh test    that, and running all tests: GoogleTest
#                            (libgtest-dev), Chromium, with which one test
#                            renders the output page, and the R packages
#                            the tests use
# Debian packages are installed as root only; otherwise the missing ones are
# named and the script fails (Chromium excepted: without it the page test
# skips).
set -e
purpose="${1:-test}"
case "$purpose" in
  build|test) ;;
  *) echo "usage: sh tools/deps.sh build|test" >&2; exit 2 ;;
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
if [ "$purpose" = test ]; then
  [ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
fi
if [ -n "$need" ]; then
  apt_install $need
fi
[ "$purpose" = build ] && exit 0

if ! command -v chromium >/dev/null 2>&1; then
  apt_install chromium || echo "chromium could not be installed; the page test will skip" >&2
fi
Rscript -e 'need <- setdiff(c("testthat", "callr", "processx"), rownames(installed.packages())); if (length(need)) install.packages(need, repos = "https://cloud.r-project.org")'
