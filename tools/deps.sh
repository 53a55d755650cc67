#!/bin/sh
# Installs what a new machine lacks for building and testing: the headers of
# libxml2 for the reference engine, GoogleTest, the R packages the tests use,
# and (as root only) Chromium, with which one test renders the output page.
set -e
need_apt=""
command -v xml2-config >/dev/null 2>&1 || need_apt="$need_apt libxml2-dev"
[ -f /usr/include/gtest/gtest.h ] || need_apt="$need_apt libgtest-dev"
if [ -n "$need_apt" ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need_apt
  else
    echo "missing Debian packages:$need_apt (install them as root)" >&2
    exit 1
  fi
fi
# Without Chromium the page test skips; only root can install it.
if ! command -v chromium >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then
  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium) ||
    echo "chromium could not be installed; the page test will skip" >&2
fi
Rscript -e 'need <- setdiff(c("testthat", "callr", "processx"), rownames(installed.packages())); if (length(need)) install.packages(need, repos = "https://cloud.r-project.org")'
