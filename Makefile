# Builds the package with its reference engine, runs the demo and the tests.
#   make demo    install the package and run inst/examples/demo.R
#   make test    install the package and the test tools, run all tests
#   make check   R CMD check of the built tarball (`make check-install` then
#                installs the tarball and lists its vignettes; both in `make test`)
#   make bench   benchmarks (bench/)
#   make docs    man/ and NAMESPACE from the roxygen comments of R/
# Each target installs the system and R packages it needs (tools/deps.sh).

R        ?= R
RSCRIPT  ?= Rscript
CXX      ?= g++
JOBS     ?= 4
BUILD    := $(CURDIR)/build
RLIB     := $(BUILD)/rlib
TOOLS    := $(BUILD)/tools
# R CMD INSTALL builds the reference engine with the package and installs
# it into the package's engine/ folder.
ENGINE_DIR := $(RLIB)/vorn/engine
ENGINE   := $(ENGINE_DIR)/vornxd_p32.dll

# The folder of the engine's library, with its trailing separator.
export VORN_HOME := $(ENGINE_DIR)/
export VORN_TEST_TOOLS := $(TOOLS)
# The R packages the tests, the vignette and the help need (tools/deps.sh),
# in a library of their own beside the package's, so that every R process
# of the targets finds them, R CMD check's included.
export VORN_DEPS_LIB := $(BUILD)/rdeps
export R_LIBS := $(RLIB):$(VORN_DEPS_LIB)
# The tests write and read UTF-8 text.
export LANG := C.UTF-8
export LC_ALL := C.UTF-8

PKG_SOURCES := $(shell find src R man inst -type f ! -name '*.o' ! -name '*.so' \
  ! -name '*.dll' ! -name Makevars ! -name symbols.rds) DESCRIPTION NAMESPACE configure cleanup

.PHONY: all deps deps-build deps-test deps-check engine install tools demo test unit check bench asan windows-loader clean

all: install tools

# One after the other: apt-get runs one at a time.
deps-build:
	@sh tools/deps.sh build

deps-test: deps-build
	@sh tools/deps.sh test

deps-check: deps-test
	@sh tools/deps.sh check

deps: deps-test

engine: install

install: $(RLIB)/vorn/DESCRIPTION

$(ENGINE): $(RLIB)/vorn/DESCRIPTION

# From a clean src/ each time: R's rules do not follow header changes.
$(RLIB)/vorn/DESCRIPTION: $(PKG_SOURCES) | deps-build
	mkdir -p $(RLIB)
	sh ./cleanup
	MAKEFLAGS=-j$(JOBS) $(R) CMD INSTALL --no-multiarch -l $(RLIB) .
	sh ./cleanup

# Test helpers: a backend with one function only, and a probe that calls the
# loader's exported functions from R.
tools: $(TOOLS)/partial/vornxd_p32.dll $(TOOLS)/probe.so

$(TOOLS)/partial/vornxd_p32.dll: tests/tools/partial_backend.c
	mkdir -p $(TOOLS)/partial
	$(CC) -shared -fPIC -o $@ $<

$(TOOLS)/probe.so: tests/tools/probe.c
	mkdir -p $(TOOLS)
	$(CC) -shared -fPIC $(shell $(R) CMD config --cppflags) -o $@ $< -ldl

# Only the package: no test tools, no GoogleTest, no browser.
demo: install
	VORN_DEMO_DIR=$(BUILD)/demo $(RSCRIPT) $(RLIB)/vorn/examples/demo.R

test: deps-test all unit native-tools native-unit bench-short check-install
	$(RSCRIPT) tools/run-tests.R
	$(MAKE) workflows
	$(MAKE) zones

# The workflows (tests/testthat/test-workflows.R) against the reference
# engine's alternate dialect, whose codes, format numbers, dates, names
# and batches differ from the usual ones: once with its profile set, once
# without any (the contract-only profile).  The whole suite above runs
# them against the usual dialect.
.PHONY: workflows
workflows: all
	VORNREF_DIALECT=alternate VORN_TEST_PROFILE=alternate $(RSCRIPT) tools/run-tests.R workflows
	VORNREF_DIALECT=alternate VORN_TEST_PROFILE= $(RSCRIPT) tools/run-tests.R workflows

# The profile and date tests (test-profile.R, test-dates.R, test-convert.R)
# again under time zones other than UTC, in which an origin or a date read
# or written in the session's zone instead of UTC is found out.  A zone R
# does not know (no tzdata) fails the run rather than passing as UTC.
ZONES := Europe/Berlin America/New_York
.PHONY: zones
zones: all
	for tz in $(ZONES); do \
	  TZ=$$tz $(RSCRIPT) -e 'z <- Sys.getenv("TZ"); if (as.POSIXlt(as.POSIXct("2000-07-01", tz = "UTC"), tz = z)$$gmtoff == 0) stop("R does not know the time zone ", z)' && \
	  TZ=$$tz $(RSCRIPT) tools/run-tests.R 'profile|dates|convert' || exit 1; \
	done

# The loader against a fake platform layer, with GoogleTest.
unit: $(BUILD)/unit/loader_test
	$(BUILD)/unit/loader_test

$(BUILD)/unit/loader_test: tests/unit/loader_test.cpp src/backend/loader.cpp src/backend/backend.h src/backend/functions.def | deps-test
	mkdir -p $(BUILD)/unit
	$(CXX) -std=c++17 -g -Wall -Isrc -o $@ tests/unit/loader_test.cpp src/backend/loader.cpp -lgtest -lgtest_main -pthread

# The tarball as R CMD build makes it, checked as CRAN would but for what
# needs the network (the incoming checks and the clock's); fails unless
# the status is OK (no ERROR, WARNING or NOTE).  The checked package's
# own engine serves its examples and tests: VORN_HOME is cleared and R_LIBS
# holds only the library of the packages the tests and the vignette need.
CHECK_ENV := VORN_HOME= R_LIBS=$(VORN_DEPS_LIB) _R_CHECK_FORCE_SUGGESTS_=false \
  _R_CHECK_CRAN_INCOMING_=false _R_CHECK_CRAN_INCOMING_REMOTE_=false \
  _R_CHECK_SYSTEM_CLOCK_=false
# R CMD build copies its source folder following links, so it is given a
# copy of the sources without build/ (whose Wine prefix links to /).
check: tools deps-check
	rm -rf $(BUILD)/check && mkdir -p $(BUILD)/check/vorn
	tar -c --exclude=./build --exclude=./.git --exclude='*.o' --exclude='*.so' . | tar -x -C $(BUILD)/check/vorn
	cd $(BUILD)/check && $(R) CMD build vorn && \
	  MAKEFLAGS=-j$(JOBS) $(CHECK_ENV) $(R) CMD check --as-cran --no-manual vorn_*.tar.gz
	@grep -q '^Status: OK' $(BUILD)/check/vorn.Rcheck/00check.log || \
	  { echo "R CMD check: not clean (see $(BUILD)/check/vorn.Rcheck/00check.log)" >&2; exit 1; }

# The checked tarball installed as a user installs it, into a library of
# its own, and its vignettes listed: fails when the installed package has
# no vignette index (R CMD build writes it into build/vignette.rds, which
# the tarball must keep).
.PHONY: check-install
check-install: check
	rm -rf $(BUILD)/check/lib && mkdir -p $(BUILD)/check/lib
	MAKEFLAGS=-j$(JOBS) R_LIBS= $(R) CMD INSTALL --no-multiarch -l $(BUILD)/check/lib $(BUILD)/check/vorn_*.tar.gz
	R_LIBS= $(RSCRIPT) -e 'v <- utils::vignette(package = "vorn", lib.loc = "$(BUILD)/check/lib")$$results' \
	  -e 'print(v[, c("Item", "Title"), drop = FALSE])' \
	  -e 'if (!"vorn" %in% v[, "Item"]) { message("the installed tarball has no vignette \"vorn\""); quit(status = 1) }'

# The test suite with the library and the engine built with AddressSanitizer
# and UndefinedBehaviorSanitizer.  An AddressSanitizer report, in whatever
# process of the suite it comes from, is written under build/asan/reports
# and fails the run; UndefinedBehaviorSanitizer (which writes to standard
# error, whatever its log_path) ends its process with a failure.  Canaries
# first show that each kind of report does fail.  For a C++17 package R
# puts CXXFLAGS='$(CXX17FLAGS)' on make's command line, so the user
# Makevars sets CXX17FLAGS.
SAN_FLAGS := -g -O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
SAN_PRELOAD = $(shell gcc -print-file-name=libasan.so) $(shell gcc -print-file-name=libubsan.so)
SAN_REPORTS := $(BUILD)/asan/reports
SAN_ENV = LD_PRELOAD="$(SAN_PRELOAD)" \
  ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0:detect_odr_violation=0:halt_on_error=1:log_path=$(SAN_REPORTS)/asan \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The engine is the one the sanitizer build of the package installs, built
# with the package's flags and the sanitizers (and its debug information).
SAN_ENGINE := $(BUILD)/asan/rlib/vorn/engine/
asan: deps-test $(BUILD)/asan/rlib/vorn/DESCRIPTION $(BUILD)/asan/canary.so tools $(BUILD)/unit/engine_batch_test
	rm -rf $(SAN_REPORTS) && mkdir -p $(SAN_REPORTS)
	if $(SAN_ENV) $(RSCRIPT) -e "dyn.load('$(BUILD)/asan/canary.so'); invisible(.C('canary_heap', 8L))" 2>/dev/null || \
	  ! ls $(SAN_REPORTS)/asan.* >/dev/null 2>&1; then echo "asan: a heap over-run went unreported" >&2; exit 1; fi
	rm -f $(SAN_REPORTS)/*
	if $(SAN_ENV) $(RSCRIPT) -e "dyn.load('$(BUILD)/asan/canary.so'); invisible(.C('canary_overflow', 8L))" 2>$(BUILD)/asan/canary.txt || \
	  ! grep -q "runtime error" $(BUILD)/asan/canary.txt; then echo "asan: a signed overflow went unreported" >&2; exit 1; fi
	VORN_HOME=$(SAN_ENGINE) $(SAN_ENV) $(BUILD)/unit/engine_batch_test
	R_LIBS=$(BUILD)/asan/rlib:$(VORN_DEPS_LIB) VORN_HOME=$(SAN_ENGINE) $(SAN_ENV) $(RSCRIPT) tools/run-tests.R
	@if ls $(SAN_REPORTS)/* >/dev/null 2>&1; then cat $(SAN_REPORTS)/*; \
	  echo "asan: sanitizer reports above" >&2; exit 1; fi

# Built from a copy of the sources, so that it may run beside `install`.
$(BUILD)/asan/rlib/vorn/DESCRIPTION: $(PKG_SOURCES) | deps
	rm -rf $(BUILD)/asan/pkg && mkdir -p $(BUILD)/asan/rlib $(BUILD)/asan/pkg
	tar -c --exclude=./build --exclude=./.git --exclude='*.o' --exclude='*.so' . | tar -x -C $(BUILD)/asan/pkg
	printf 'CXX17FLAGS = $(SAN_FLAGS)\nLDFLAGS = -fsanitize=address,undefined\n' > $(BUILD)/asan/Makevars
	R_MAKEVARS_USER=$(BUILD)/asan/Makevars $(R) CMD INSTALL --no-test-load --configure-vars='VORN_ENGINE_DEBUG=yes' -l $(BUILD)/asan/rlib $(BUILD)/asan/pkg

$(BUILD)/asan/canary.so: tests/tools/sanitizer_canary.c
	mkdir -p $(BUILD)/asan
	$(CC) $(SAN_FLAGS) -shared -fPIC -o $@ $<

# The loader and its Windows platform layer cross-compiled with MinGW-w64
# (Debian's g++-mingw-w64-x86-64), to keep the Windows side compiling.
windows-loader:
	mkdir -p $(BUILD)/windows
	x86_64-w64-mingw32-g++ -std=c++17 -Wall -Wextra -Isrc -shared -o $(BUILD)/windows/loader.dll \
	  src/backend/loader.cpp src/backend/platform_windows.cpp src/backend/platform_posix.cpp

bench: all
	$(MAKE) -C bench run

# man/ and NAMESPACE from the roxygen comments of R/ (roxygen2, which
# `make test` installs); a test fails while the committed ones differ.
.PHONY: docs
docs: deps-test
	$(RSCRIPT) tools/docs.R

clean:
	rm -rf $(BUILD)
	sh ./cleanup

# native: a test tool that makes operator new throw on request, preloaded
# into the R processes of the boundary tests.
.PHONY: native-tools
native-tools: $(TOOLS)/failing_new.so

$(TOOLS)/failing_new.so: tests/tools/failing_new.cpp
	mkdir -p $(TOOLS)
	$(CXX) -std=c++17 -shared -fPIC -o $@ $<

# native: the entry points' boundary against a fake backend, with GoogleTest
# (linked with R for the host helpers it builds on).
.PHONY: native-unit
native-unit: $(BUILD)/unit/boundary_test
	$(BUILD)/unit/boundary_test

$(BUILD)/unit/boundary_test: tests/unit/boundary_test.cpp src/backend/loader.cpp src/host/host.cpp $(wildcard src/host/*.h src/backend/*.h) src/backend/functions.def | deps
	mkdir -p $(BUILD)/unit
	$(CXX) -std=c++17 -g -Wall -Isrc $(shell $(R) CMD config --cppflags) -o $@ \
	  tests/unit/boundary_test.cpp src/backend/loader.cpp src/host/host.cpp \
	  $(shell $(R) CMD config --ldflags) -Wl,-rpath,$(shell $(R) RHOME)/lib -lgtest -lgtest_main -pthread

# The reference engine's exports called with null texts and null output
# pointers, and its batch reads under a closed dataset (GoogleTest); part
# of `make unit`.
.PHONY: engine-unit
unit: engine-unit
engine-unit: $(BUILD)/unit/engine_null_test $(BUILD)/unit/engine_batch_test $(BUILD)/unit/engine_dialect_test $(ENGINE)
	$(BUILD)/unit/engine_null_test
	$(BUILD)/unit/engine_batch_test
	$(BUILD)/unit/engine_dialect_test

$(BUILD)/unit/engine_null_test: tests/unit/engine_null_test.cpp tests/unit/engine_module.h src/backend/functions.def | deps
	mkdir -p $(BUILD)/unit
	$(CXX) -std=c++17 -g -Wall -Wextra -Isrc -o $@ tests/unit/engine_null_test.cpp -lgtest -pthread -ldl

# Batch reads while the dataset under them is closed or replaced.
$(BUILD)/unit/engine_batch_test: tests/unit/engine_batch_test.cpp tests/unit/engine_module.h | deps
	mkdir -p $(BUILD)/unit
	$(CXX) -std=c++17 -g -Wall -Wextra -o $@ tests/unit/engine_batch_test.cpp -lgtest -lgtest_main -pthread -ldl

# The engine's two dialects side by side: copies of the engine loaded with
# VORNREF_DIALECT unset and set to "alternate", and with conventions a test
# picks (VORNREF_CONVENTIONS); the code table is checked
# against the code constants of the engine's sources.
$(BUILD)/unit/engine_dialect_test: tests/unit/engine_dialect_test.cpp tests/unit/engine_module.h src/backend/functions.def | deps
	mkdir -p $(BUILD)/unit
	$(CXX) -std=c++17 -g -Wall -Wextra -Isrc -DVORN_ENGINE_SOURCES='"$(CURDIR)/src/engine"' -o $@ \
	  tests/unit/engine_dialect_test.cpp -lgtest -lgtest_main -pthread -ldl

# ---- Reliability: the loader under Wine, sanitizers, memcheck ----

WIN_DIR := $(BUILD)/windows/test
MINGW_CXX := x86_64-w64-mingw32-g++
MINGW_CC := x86_64-w64-mingw32-gcc

.PHONY: windows-deps windows-test windows-package valgrind

test: windows-test windows-package asan

windows-deps:
	@sh tools/windows-deps.sh

# The loader and its Windows platform layer in a test program, against a
# backend of three functions, cross-compiled with MinGW-w64 and run under Wine.
windows-test: $(WIN_DIR)/loader_test.exe $(WIN_DIR)/home/vornxd_p32.dll
	WINEPREFIX=$(BUILD)/windows/wineprefix sh tools/wine.sh $(WIN_DIR)/loader_test.exe

$(WIN_DIR)/loader_test.exe: tests/windows/loader_test.cpp tests/windows/check.h src/backend/loader.cpp src/backend/platform_windows.cpp src/backend/backend.h src/backend/functions.def | windows-deps
	mkdir -p $(WIN_DIR)
	$(MINGW_CXX) -std=c++17 -Wall -Wextra -Isrc -static -o $@ \
	  tests/windows/loader_test.cpp src/backend/loader.cpp src/backend/platform_windows.cpp

$(WIN_DIR)/home/vornxd_p32.dll: tests/windows/backend.c | windows-deps
	mkdir -p $(WIN_DIR)/home
	$(MINGW_CC) -Wall -shared -static -o $@ $<

# The package's library built for Windows, as R CMD INSTALL builds it there,
# from a copy of src/: src/Makevars.win (its sources and flags), a stand-in
# for R's Windows Makeconf (tests/windows/Makeconf: Rtools' flags with
# MinGW-w64's tools and Linux R's headers), R's own winshlib.mk and
# tests/windows/cross.mk, with the arguments R gives make for C++17 (and
# BINPREF, so that Makevars.win asks MinGW-w64's pkg-config, of which
# there is none, from its first line).
# R.dll's import library is made from the R API the objects use, and the
# link leaves nothing undefined.  The export table is checked, and the
# library runs under Wine beside a stand-in R.dll (r_standin.c) against the
# test backend of `windows-test`.  Of the engine, the objects are compiled
# but for those that need what Debian has no MinGW-w64 build of: libxml2
# (engine/xpath.cpp) and iconv (engine/session.cpp); so it is not linked.
WIN_PKG := $(BUILD)/windows/package
WIN_PKG_RUN := $(WIN_PKG)/run
WIN_ENGINE_NOT_BUILT := engine/xpath.o engine/session.o
WIN_PKG_SOURCES := $(shell find src -type f ! -name '*.o' ! -name '*.so' ! -name '*.dll' \
  ! -name Makevars ! -name symbols.rds)
# R's folders, asked of R only when the build runs.
R_SHARE_DIR = $(shell $(RSCRIPT) -e 'cat(R.home("share"))')
R_LIB_DIR = $(shell $(RSCRIPT) -e 'cat(R.home("lib"))')
WIN_PKG_MAKE = $(MAKE) -j$(JOBS) -C $(WIN_PKG)/src -f Makevars.win \
  -f $(CURDIR)/tests/windows/Makeconf -f $(R_SHARE_DIR)/make/winshlib.mk \
  -f $(CURDIR)/tests/windows/cross.mk \
  CXX='$$(CXX17) $$(CXX17STD)' CXXFLAGS='$$(CXX17FLAGS)' CXXPICFLAGS='$$(CXX17PICFLAGS)' \
  SHLIB_LDFLAGS='$$(SHLIB_CXX17LDFLAGS)' SHLIB_LD='$$(SHLIB_CXX17LD)' SHLIB=vorn.dll \
  WIN=64 TCLBIN= BINPREF=x86_64-w64-mingw32- R_INCLUDES='$(shell $(R) CMD config --cppflags)' R_IMPORTS=$(WIN_PKG)/R \
  R_SHARED_LIBRARY=$(R_LIB_DIR)/libR.so VORN_WINDOWS_TESTS=$(CURDIR)/tests/windows \
  ENGINE_NOT_BUILT='$(WIN_ENGINE_NOT_BUILT)'

windows-package: $(WIN_PKG_RUN)/RInvokeVorn.dll $(WIN_PKG_RUN)/R.dll $(WIN_PKG_RUN)/package_test.exe $(WIN_PKG_RUN)/home/vornxd_p32.dll
	sh tests/windows/check-exports.sh $(WIN_PKG_RUN)/RInvokeVorn.dll src
	WINEPREFIX=$(BUILD)/windows/wineprefix-package sh tools/wine.sh $(WIN_PKG_RUN)/package_test.exe

# R compiles the sources named by OBJECTS only when Makevars.win sets them
# on a line of its own; otherwise just those at the top of src/.
$(WIN_PKG_RUN)/RInvokeVorn.dll: $(WIN_PKG_SOURCES) tests/windows/Makeconf tests/windows/cross.mk tests/windows/r-imports.sh | windows-deps
	@grep -q '^OBJECTS *=' src/Makevars.win && grep -q '^CXX_STD *= *CXX17' src/Makevars.win || \
	  { echo "src/Makevars.win: R reads OBJECTS and CXX_STD = CXX17 from lines of their own" >&2; exit 1; }
	rm -rf $(WIN_PKG)/src $(WIN_PKG)/R && mkdir -p $(WIN_PKG)/src $(WIN_PKG_RUN)
	tar -C src -c --exclude='*.o' --exclude='*.so' --exclude='*.dll' --exclude=Makevars \
	  --exclude=symbols.rds . | tar -x -C $(WIN_PKG)/src
	$(WIN_PKG_MAKE) vorn.dll engine-objects
	@echo "windows-package: the engine compiled but for $(WIN_ENGINE_NOT_BUILT), and not linked"
	cd $(WIN_PKG)/src && mv vorn.dll RInvokeVorn.dll && cp RInvokeVorn.dll $@

$(WIN_PKG_RUN)/R.dll: tests/windows/r_standin.c $(WIN_PKG_RUN)/RInvokeVorn.dll
	$(MINGW_CC) -Wall -shared -static -I$(WIN_PKG)/R -o $@ tests/windows/r_standin.c

$(WIN_PKG_RUN)/package_test.exe: tests/windows/package_test.cpp tests/windows/check.h src/backend/functions.def | windows-deps
	mkdir -p $(WIN_PKG_RUN)
	$(MINGW_CXX) -std=c++17 -Wall -Wextra -Isrc -static -o $@ tests/windows/package_test.cpp

$(WIN_PKG_RUN)/home/vornxd_p32.dll: $(WIN_DIR)/home/vornxd_p32.dll
	mkdir -p $(WIN_PKG_RUN)/home
	cp $< $@

# The suite in an R process under memcheck: any invalid access, use of an
# uninitialised value or block definitely lost (R's own noise suppressed in
# tools/valgrind-R.supp) fails the run.  Tests in a process of their own
# run outside memcheck unless VALGRIND_CHILDREN=yes.  Slow: not in `test`.
VALGRIND_CHILDREN ?= no
VALGRIND_OPTS = --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --track-origins=yes --error-exitcode=42 \
  --trace-children=$(VALGRIND_CHILDREN) --trace-children-skip='*chromium*' \
  --suppressions=$(CURDIR)/tools/valgrind-R.supp --gen-suppressions=all \
  --log-file=$(BUILD)/valgrind/memcheck.%p.log
valgrind: all
	@command -v valgrind >/dev/null || [ "$$(id -u)" != 0 ] || \
	  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq valgrind)
	rm -rf $(BUILD)/valgrind && mkdir -p $(BUILD)/valgrind
	$(R) -d "valgrind $(VALGRIND_OPTS)" --vanilla --no-echo -f tools/run-tests.R
	@grep -h "ERROR SUMMARY\|definitely lost:" $(BUILD)/valgrind/memcheck.*.log | sort | uniq -c
	@if grep -l "ERROR SUMMARY: [1-9]" $(BUILD)/valgrind/memcheck.*.log; then \
	  echo "valgrind: memcheck reported errors in the logs above" >&2; exit 1; fi

# Benchmarks: `make bench` (above) at full sizes with the targets checked;
# `make bench-short` at small sizes without targets, part of `make test` so
# that the scripts keep working.  `make bench-sqlite` installs RSQLite from
# CRAN into build/bench-lib for the RSQLite rows (never needed otherwise).
.PHONY: bench-short bench-sqlite
bench-short: all
	$(MAKE) -C bench short

bench-sqlite:
	$(MAKE) -C bench sqlite

# The bad-input sweep alone (it also runs in `make test`), with every
# outcome kept in build/sweep/outcomes.tsv (outcomes-no-engine.tsv for the
# pass without the engine) and a count by kind.
.PHONY: sweep
sweep: all
	mkdir -p $(BUILD)/sweep
	VORN_SWEEP_REPORT=$(BUILD)/sweep/outcomes.tsv $(RSCRIPT) -e 'options(CBoundsCheck = TRUE); testthat::test_file("tests/testthat/test-sweep.R", package = "vorn", load_package = "installed", stop_on_failure = TRUE)'
	for f in outcomes outcomes-no-engine; do $(RSCRIPT) -e 'r <- read.delim("$(BUILD)/sweep/'$$f'.tsv", quote = ""); cat("'$$f':", nrow(r), "calls\n"); print(table(r$$kind, r$$style))'; done
