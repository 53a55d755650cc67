# The sources of the package's library and of the reference engine, as the
# objects made from them.  Both builds read this one list: Makevars (written
# by ../configure from Makevars.in) elsewhere, Makevars.win on Windows.
# ../configure stops when the list and the sources under src/ differ.
# Plain assignments only: the file is included by make on every system and
# read by configure.

# The package's library, RInvokeVorn, but for its platform layer.
VORN_OBJECTS = RInvokeVorn.o \
  backend/calls.o \
  backend/loader.o \
  casedata/batch_loop.o \
  casedata/cursor.o \
  casedata/reader.o \
  casedata/split_reader.o \
  casedata/writer.o \
  datasets/datasets.o \
  dictionary/attributes.o \
  dictionary/labels.o \
  dictionary/newvars.o \
  dictionary/variables.o \
  host/args.o \
  host/host.o \
  output/post_output.o \
  output/xpath.o \
  registry/entry_points.o \
  registry/registration.o \
  session/extension.o \
  session/session.o

# The library's platform layer, one per kind of system.
VORN_POSIX_OBJECTS = backend/platform_posix.o
VORN_WINDOWS_OBJECTS = backend/platform_windows.o

# The reference engine, vornxd_p32.dll, and the headers its objects follow.
ENGINE_OBJECTS = engine/batches.o \
  engine/core.o \
  engine/cursor.o \
  engine/datasets.o \
  engine/dialect.o \
  engine/dictionary.o \
  engine/exports.o \
  engine/fixtures.o \
  engine/html.o \
  engine/lists.o \
  engine/output.o \
  engine/session.o \
  engine/variables.o \
  engine/xpath.o
ENGINE_HEADERS = engine/casedata.h engine/cells.h engine/codes.def engine/engine.h \
  engine/output_model.h \
  backend/functions.def backend/export.h
