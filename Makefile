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

test: all unit native-tools native-unit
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
# and UndefinedBehaviorSanitizer.
SAN_FLAGS := -g -O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
SAN_PRELOAD = $(shell gcc -print-file-name=libasan.so) $(shell gcc -print-file-name=libubsan.so)
asan: tools deps
	mkdir -p $(BUILD)/asan/rlib $(BUILD)/asan/engine
	$(CXX) $(ENGINE_CXXFLAGS) $(SAN_FLAGS) $(ENGINE_LDFLAGS) -o $(BUILD)/asan/engine/vornxd_p32.dll $(ENGINE_SOURCES) $(ENGINE_LIBS)
	printf 'CXXFLAGS = $(SAN_FLAGS)\nLDFLAGS = -fsanitize=address,undefined\n' > $(BUILD)/asan/Makevars
	find src -name '*.o' -delete; rm -f src/*.so
	R_MAKEVARS_USER=$(BUILD)/asan/Makevars $(R) CMD INSTALL --no-test-load -l $(BUILD)/asan/rlib .
	find src -name '*.o' -delete; rm -f src/*.so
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
	find src -name '*.o' -delete; rm -f src/*.so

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

# The bad-input sweep alone (it also runs in `make test`), with every
# outcome kept in build/sweep/outcomes.tsv (outcomes-no-engine.tsv for the
# pass without the engine) and a count by kind.
.PHONY: sweep
sweep: all
	mkdir -p $(BUILD)/sweep
	VORN_SWEEP_REPORT=$(BUILD)/sweep/outcomes.tsv $(RSCRIPT) -e 'options(CBoundsCheck = TRUE); testthat::test_file("tests/testthat/test-sweep.R", package = "vorn", load_package = "installed", stop_on_failure = TRUE)'
	for f in outcomes outcomes-no-engine; do $(RSCRIPT) -e 'r <- read.delim("$(BUILD)/sweep/'$$f'.tsv", quote = ""); cat("'$$f':", nrow(r), "calls\n"); print(table(r$$kind, r$$style))'; done
