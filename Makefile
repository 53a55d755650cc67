# Builds the package with its reference engine, runs the demo and the tests.
#   make demo    install the package and run inst/examples/demo.R
#   make test    install the package and the test tools, run all tests
#   make check   R CMD check of the built tarball
#   make bench   benchmarks (bench/)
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
export R_LIBS := $(RLIB)
# The tests write and read UTF-8 text.
export LANG := C.UTF-8
export LC_ALL := C.UTF-8

# The engine's sources and flags, for builds of the engine outside the
# package (the sanitizer build below); src/Makevars.in builds it the same way.
ENGINE_SOURCES := $(shell find src/engine -name '*.cpp')
# The weak stubs of src/engine/stubs.cpp leave their parameters unused.
ENGINE_CXXFLAGS := -std=c++17 -O2 -g -fPIC -Wall -Wextra -Wno-unused-parameter \
  -fvisibility=hidden -fno-gnu-unique $(shell xml2-config --cflags 2>/dev/null)
ENGINE_LDFLAGS := -shared -Wl,-Bsymbolic -Wl,--no-undefined
ENGINE_LIBS := $(shell xml2-config --libs 2>/dev/null)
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

test: deps-test all unit
	$(RSCRIPT) tools/run-tests.R

# The loader against a fake platform layer, with GoogleTest.
unit: $(BUILD)/unit/loader_test
	$(BUILD)/unit/loader_test

$(BUILD)/unit/loader_test: tests/unit/loader_test.cpp src/backend/loader.cpp src/backend/backend.h src/backend/functions.def | deps-test
	mkdir -p $(BUILD)/unit
	$(CXX) -std=c++17 -g -Wall -Isrc -o $@ tests/unit/loader_test.cpp src/backend/loader.cpp -lgtest -lgtest_main -pthread

# The tarball as R CMD build makes it, checked as CRAN would but for what
# needs the network (the incoming checks and the clock's); fails unless
# the status is OK (no ERROR, WARNING or NOTE).  The checked package's
# own engine serves its examples and tests: VORN_HOME and R_LIBS are
# cleared.
CHECK_ENV := VORN_HOME= R_LIBS= _R_CHECK_FORCE_SUGGESTS_=false \
  _R_CHECK_CRAN_INCOMING_=false _R_CHECK_CRAN_INCOMING_REMOTE_=false \
  _R_CHECK_SYSTEM_CLOCK_=false
check: tools deps-check
	mkdir -p $(BUILD)/check
	cd $(BUILD)/check && rm -rf vorn.Rcheck vorn_*.tar.gz && $(R) CMD build $(CURDIR) && \
	  MAKEFLAGS=-j$(JOBS) $(CHECK_ENV) $(R) CMD check --as-cran --no-manual vorn_*.tar.gz
	@grep -q '^Status: OK' $(BUILD)/check/vorn.Rcheck/00check.log || \
	  { echo "R CMD check: not clean (see $(BUILD)/check/vorn.Rcheck/00check.log)" >&2; exit 1; }

# The test suite with the library and the engine built with AddressSanitizer
# and UndefinedBehaviorSanitizer.  For a C++17 package R puts
# CXXFLAGS='$(CXX17FLAGS)' on make's command line, so the user Makevars
# sets CXX17FLAGS.
SAN_FLAGS := -g -O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
SAN_PRELOAD = $(shell gcc -print-file-name=libasan.so) $(shell gcc -print-file-name=libubsan.so)
asan: tools deps-test
	mkdir -p $(BUILD)/asan/rlib $(BUILD)/asan/engine
	$(CXX) $(ENGINE_CXXFLAGS) $(SAN_FLAGS) $(ENGINE_LDFLAGS) -o $(BUILD)/asan/engine/vornxd_p32.dll $(ENGINE_SOURCES) $(ENGINE_LIBS)
	printf 'CXX17FLAGS = $(SAN_FLAGS)\nLDFLAGS = -fsanitize=address,undefined\n' > $(BUILD)/asan/Makevars
	sh ./cleanup
	R_MAKEVARS_USER=$(BUILD)/asan/Makevars $(R) CMD INSTALL --no-test-load -l $(BUILD)/asan/rlib .
	sh ./cleanup
	R_LIBS=$(BUILD)/asan/rlib VORN_HOME=$(BUILD)/asan/engine/ LD_PRELOAD="$(SAN_PRELOAD)" \
	  ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0:detect_odr_violation=0 \
	  $(RSCRIPT) tools/run-tests.R

# The loader and its Windows platform layer cross-compiled with MinGW-w64
# (Debian's g++-mingw-w64-x86-64), to keep the Windows side compiling.
windows-loader:
	mkdir -p $(BUILD)/windows
	x86_64-w64-mingw32-g++ -std=c++17 -Wall -Wextra -Isrc -shared -o $(BUILD)/windows/loader.dll \
	  src/backend/loader.cpp src/backend/platform_windows.cpp src/backend/platform_posix.cpp

bench: all
	$(MAKE) -C bench run

clean:
	rm -rf $(BUILD)
	sh ./cleanup
