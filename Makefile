# Builds the reference engine and the package, runs the demo and the tests.
#   make demo    build everything and run inst/demo/demo.R
#   make test    build everything and run the whole test suite
#   make check   R CMD check of the package
#   make bench   benchmarks (bench/)

R        ?= R
RSCRIPT  ?= Rscript
CXX      ?= g++
BUILD    := $(CURDIR)/build
RLIB     := $(BUILD)/rlib
ENGINE_DIR := $(BUILD)/engine
ENGINE   := $(ENGINE_DIR)/vornxd_p32.dll
TOOLS    := $(BUILD)/tools

# The folder of the engine's library, with its trailing separator.
export VORN_HOME := $(ENGINE_DIR)/
export VORN_TEST_TOOLS := $(TOOLS)
export R_LIBS := $(RLIB)
# The tests write and read UTF-8 text.
export LANG := C.UTF-8
export LC_ALL := C.UTF-8

ENGINE_SOURCES := $(wildcard src/engine/*.cpp)
ENGINE_CXXFLAGS := -std=c++17 -O2 -g -fPIC -Wall -Wextra -fvisibility=hidden \
  -fno-gnu-unique $(shell xml2-config --cflags 2>/dev/null)
ENGINE_LDFLAGS := -shared -Wl,-Bsymbolic -Wl,--no-undefined
ENGINE_LIBS := $(shell xml2-config --libs 2>/dev/null)
PKG_SOURCES := $(shell find src R man inst -type f) DESCRIPTION NAMESPACE

.PHONY: all deps engine install tools demo test unit check bench asan windows-loader clean

all: install engine tools

deps:
	@sh tools/deps.sh

engine: $(ENGINE)

$(ENGINE): $(ENGINE_SOURCES) $(wildcard src/engine/*.h) src/backend/functions.def | deps
	mkdir -p $(ENGINE_DIR)
	$(CXX) $(ENGINE_CXXFLAGS) $(ENGINE_LDFLAGS) -o $@ $(ENGINE_SOURCES) $(ENGINE_LIBS)

install: $(RLIB)/vorn/DESCRIPTION

$(RLIB)/vorn/DESCRIPTION: $(PKG_SOURCES) | deps
	mkdir -p $(RLIB)
	find src -name '*.o' -delete; rm -f src/*.so
	$(R) CMD INSTALL --no-multiarch -l $(RLIB) .
	find src -name '*.o' -delete; rm -f src/*.so

# Test helpers: a backend with one function only, and a probe that calls the
# loader's exported functions from R.
tools: $(TOOLS)/partial/vornxd_p32.dll $(TOOLS)/probe.so

$(TOOLS)/partial/vornxd_p32.dll: tests/tools/partial_backend.c
	mkdir -p $(TOOLS)/partial
	$(CC) -shared -fPIC -o $@ $<

$(TOOLS)/probe.so: tests/tools/probe.c
	mkdir -p $(TOOLS)
	$(CC) -shared -fPIC $(shell $(R) CMD config --cppflags) -o $@ $< -ldl

demo: all
	VORN_DEMO_DIR=$(BUILD)/demo $(RSCRIPT) $(RLIB)/vorn/examples/demo.R

test: all unit
	$(RSCRIPT) tools/run-tests.R

# The loader against a fake platform layer, with GoogleTest.
unit: $(BUILD)/unit/loader_test
	$(BUILD)/unit/loader_test

$(BUILD)/unit/loader_test: tests/unit/loader_test.cpp src/backend/loader.cpp src/backend/backend.h src/backend/functions.def | deps
	mkdir -p $(BUILD)/unit
	$(CXX) -std=c++17 -g -Wall -Isrc -o $@ tests/unit/loader_test.cpp src/backend/loader.cpp -lgtest -lgtest_main -pthread

check: all
	cd $(BUILD) && rm -rf vorn.Rcheck && $(R) CMD build $(CURDIR) && \
	  _R_CHECK_FORCE_SUGGESTS_=false $(R) CMD check --no-manual vorn_*.tar.gz

# The test suite with the library and the engine built with AddressSanitizer
# and UndefinedBehaviorSanitizer.  An AddressSanitizer report, in whatever
# process of the suite it comes from, is written under build/asan/reports
# and fails the run; UndefinedBehaviorSanitizer (which writes to standard
# error, whatever its log_path) ends its process with a failure.  Canaries
# first show that each kind of report does fail.
SAN_FLAGS := -g -O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
SAN_PRELOAD = $(shell gcc -print-file-name=libasan.so) $(shell gcc -print-file-name=libubsan.so)
SAN_REPORTS := $(BUILD)/asan/reports
SAN_ENV = LD_PRELOAD="$(SAN_PRELOAD)" \
  ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0:detect_odr_violation=0:halt_on_error=1:log_path=$(SAN_REPORTS)/asan \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
asan: $(BUILD)/asan/rlib/vorn/DESCRIPTION $(BUILD)/asan/engine/vornxd_p32.dll $(BUILD)/asan/canary.so tools
	rm -rf $(SAN_REPORTS) && mkdir -p $(SAN_REPORTS)
	if $(SAN_ENV) $(RSCRIPT) -e "dyn.load('$(BUILD)/asan/canary.so'); invisible(.C('canary_heap', 8L))" 2>/dev/null || \
	  ! ls $(SAN_REPORTS)/asan.* >/dev/null 2>&1; then echo "asan: a heap over-run went unreported" >&2; exit 1; fi
	rm -f $(SAN_REPORTS)/*
	if $(SAN_ENV) $(RSCRIPT) -e "dyn.load('$(BUILD)/asan/canary.so'); invisible(.C('canary_overflow', 8L))" 2>$(BUILD)/asan/canary.txt || \
	  ! grep -q "runtime error" $(BUILD)/asan/canary.txt; then echo "asan: a signed overflow went unreported" >&2; exit 1; fi
	R_LIBS=$(BUILD)/asan/rlib VORN_HOME=$(BUILD)/asan/engine/ $(SAN_ENV) $(RSCRIPT) tools/run-tests.R
	@if ls $(SAN_REPORTS)/* >/dev/null 2>&1; then cat $(SAN_REPORTS)/*; \
	  echo "asan: sanitizer reports above" >&2; exit 1; fi

$(BUILD)/asan/engine/vornxd_p32.dll: $(ENGINE_SOURCES) $(wildcard src/engine/*.h) src/backend/functions.def | deps
	mkdir -p $(BUILD)/asan/engine
	$(CXX) $(ENGINE_CXXFLAGS) $(SAN_FLAGS) $(ENGINE_LDFLAGS) -o $@ $(ENGINE_SOURCES) $(ENGINE_LIBS)

# Built from a copy of the sources, so that it may run beside `install`.
$(BUILD)/asan/rlib/vorn/DESCRIPTION: $(PKG_SOURCES) | deps
	rm -rf $(BUILD)/asan/pkg && mkdir -p $(BUILD)/asan/rlib $(BUILD)/asan/pkg
	tar -c --exclude=./build --exclude=./.git --exclude='*.o' --exclude='*.so' . | tar -x -C $(BUILD)/asan/pkg
	printf 'CXXFLAGS = $(SAN_FLAGS)\nLDFLAGS = -fsanitize=address,undefined\n' > $(BUILD)/asan/Makevars
	R_MAKEVARS_USER=$(BUILD)/asan/Makevars $(R) CMD INSTALL --no-test-load -l $(BUILD)/asan/rlib $(BUILD)/asan/pkg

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

clean:
	rm -rf $(BUILD)
	find src -name '*.o' -delete; rm -f src/*.so

# ---- Reliability: the loader under Wine, sanitizers, memcheck ----

WIN_DIR := $(BUILD)/windows/test
MINGW_CXX := x86_64-w64-mingw32-g++
MINGW_CC := x86_64-w64-mingw32-gcc

.PHONY: windows-deps windows-test valgrind

test: windows-test asan

windows-deps:
	@sh tools/windows-deps.sh

# The loader and its Windows platform layer in a test program, against a
# backend of three functions, cross-compiled with MinGW-w64 and run under Wine.
windows-test: $(WIN_DIR)/loader_test.exe $(WIN_DIR)/home/vornxd_p32.dll
	WINEPREFIX=$(BUILD)/windows/wineprefix sh tools/wine.sh $(WIN_DIR)/loader_test.exe

$(WIN_DIR)/loader_test.exe: tests/windows/loader_test.cpp src/backend/loader.cpp src/backend/platform_windows.cpp src/backend/backend.h src/backend/functions.def | windows-deps
	mkdir -p $(WIN_DIR)
	$(MINGW_CXX) -std=c++17 -Wall -Wextra -Isrc -static -o $@ \
	  tests/windows/loader_test.cpp src/backend/loader.cpp src/backend/platform_windows.cpp

$(WIN_DIR)/home/vornxd_p32.dll: tests/windows/backend.c | windows-deps
	mkdir -p $(WIN_DIR)/home
	$(MINGW_CC) -Wall -shared -static -o $@ $<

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
