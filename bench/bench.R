# The benchmark table: the library's bulk paths and per-call costs against
# baselines measured in the same run.  Each row runs its subject and its
# baseline back to back in pairs (a collection before each), and reports
# the median of the pairs' ratios: these machines drift by tens of percent
# within a minute, so only ratios of neighbouring runs mean anything.
#
# Rows without a target (1s, 1r, 3s) measure the floor of the readers'
# contract, one engine call per cell: a C stand-in that reads the same
# values through one indirect call per cell and nothing else.  Rows 13a and
# 13b, also without one, tell what converting texts to and from the engine's
# code page costs against Unicode mode.
#
#   Rscript bench.R            full sizes, targets checked (exit 1 if missed)
#   Rscript bench.R --short    small sizes, no targets (keeps the script alive)
#
# Needs VORN_HOME (the reference engine's folder), the package installed in
# R_LIBS, BENCH_BOUNDS (bounds.so built from bounds.c) and, for the RSQLite
# rows, RSQLite in BENCH_LIB (rows skipped when it is not there).
suppressPackageStartupMessages(library(vorn))

short <- "--short" %in% commandArgs(TRUE)
# BENCH_ROWS="1,5b": only those rows (while working on one path).
only <- strsplit(Sys.getenv("BENCH_ROWS"), ",", fixed = TRUE)[[1]]
want <- function(row) length(only) == 0L || row %in% only
script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE)[1])
bench_lib <- Sys.getenv("BENCH_LIB")
if (nzchar(bench_lib) && dir.exists(bench_lib)) .libPaths(c(bench_lib, .libPaths()))
have_sqlite <- suppressWarnings(requireNamespace("RSQLite", quietly = TRUE) &&
                                  requireNamespace("DBI", quietly = TRUE))

size <- if (short) {
  list(cases = 20000L, vars = 10L, string_cases = 20000L, groups = 100L, calls = 2000L,
       pairs = 5L)
} else {
  list(cases = 1000000L, vars = 10L, string_cases = 1000000L, groups = 100L,
       calls = 20000L, pairs = 7L)
}
string_width <- 16L
batch_budget <- 10485760  # bytes of whole cases the readers fetch per batch

# ---------------------------------------------------------------------------
# The engine, the package's library and the bounds.
engine_path <- vorn:::engine_library_path()
control <- getNativeSymbolInfo("vornref_control", dyn.load(engine_path))
engine <- function(command) {
  r <- .C(control, command, reply = "", code = 0L)
  if (r$code != 0L) stop("engine command failed: ", command, " (", r$code, ")")
  invisible(r$reply)
}
bounds <- dyn.load(Sys.getenv("BENCH_BOUNDS", "bounds.so"))
bound <- function(name) getNativeSymbolInfo(name, bounds)
now <- bound("bench_now")
entry <- function(name) getNativeSymbolInfo(name, "RInvokeVorn")

ok_c <- function(r) if (r$err != 0L) stop("call failed with ", r$err) else invisible(r)
call_c <- function(name, ...) ok_c(.C(entry(name), ..., err = 0L))
code_tail <- function(r) {
  if (r[[length(r)]] != 0L) stop("read failed with ", r[[length(r)]])
  r
}

# ---------------------------------------------------------------------------
# Data.  "bench": vars numeric variables, cell (i, j) = i * (j + 1);
# "strings": two string variables of width 16, half of the texts distinct;
# "groups": the numbers of "bench" with variable 0 cut into split groups.
engine("reset")
engine("journal off")
engine("fixture dataset bench")
for (j in seq_len(size$vars) - 1L) engine(sprintf("fixture variable bench v%d 0", j))
engine(sprintf("fixture cases bench %d", size$cases))

# --peak: the growth of this process's resident memory while it reads every
# case of "bench" (row count -1), and the size of the result, in bytes.
if ("--peak" %in% commandArgs(TRUE)) {
  status_bytes <- function(field) {
    line <- grep(paste0("^", field, ":"), readLines("/proc/self/status"), value = TRUE)
    as.numeric(sub("^[^0-9]*([0-9]+).*$", "\\1", line)) * 1024
  }
  gc(FALSE)
  writeLines("5", "/proc/self/clear_refs")  # the peak starts again from here
  before <- status_bytes("VmRSS")
  r <- .Call(entry("ext_GetDataFromVORN"), as.list(seq_len(size$vars) - 1L), -1L, 0L, 1L,
             integer(1))
  grown <- status_bytes("VmHWM") - before
  cat(grown, as.numeric(object.size(r)), "\n")
  quit(status = 0)
}

numbers <- lapply(seq_len(size$vars) - 1L, function(j) (seq_len(size$cases) - 1) * (j + 1))
names(numbers) <- sprintf("v%d", seq_len(size$vars) - 1L)
frame <- structure(numbers, class = "data.frame", row.names = .set_row_names(size$cases))
invisible(.Call(bound("bench_prepare_numbers"), as.double(size$cases), size$vars))

# Writes `columns` into a fresh dataset `name` whose variables have `types`.
fresh_dataset <- function(name, types) {
  call_c("ext_CreateDataset", name, 1L, 0L)
  for (j in seq_along(types)) {
    call_c("ext_InsertVariable", name, j - 1L, sprintf("v%d", j - 1L), types[[j]])
  }
}
write_columns <- function(name, columns) {
  err <- .Call(entry("ext_SetDataToVORN"), name, unname(columns), integer(1))
  if (err[1L] != 0L) stop("write failed with ", err[1L])
}

call_c("ext_StartDataStep")
texts <- lapply(1:2, function(j) {
  sprintf("t%d-%012d", j, (seq_len(size$string_cases) - 1L) %/% 2L)
})
fresh_dataset("strings", c(string_width, string_width))
write_columns("strings", texts)
invisible(.Call(bound("bench_prepare_texts"), texts))
rm(texts)

groups_column <- rep(seq_len(size$groups), each = ceiling(size$cases / size$groups))
groups_column <- as.double(groups_column[seq_len(size$cases)])
fresh_dataset("groups", rep(0L, size$vars))
write_columns("groups", c(list(groups_column), numbers[-1]))
engine("fixture split groups v0")
call_c("ext_EndDataStep")

activate <- function(name) engine(sprintf("fixture active %s", name))
all_vars <- function(k) as.list(seq_len(k) - 1L)

# ---------------------------------------------------------------------------
# Timing.

elapsed <- function(f) {
  t0 <- .Call(now)
  f()
  .Call(now) - t0
}

# Subject and baseline, each a function or list(setup, run) whose setup is
# not timed; `pairs` pairs after one warm-up of each.
measure <- function(subject, baseline, pairs = size$pairs) {
  prepared <- function(x) if (is.function(x)) list(setup = function() NULL, run = x) else x
  subject <- prepared(subject)
  baseline <- prepared(baseline)
  once <- function(x) {
    x$setup()
    gc(FALSE)
    elapsed(x$run)
  }
  once(subject)
  once(baseline)
  t <- vapply(seq_len(pairs), function(i) c(once(subject), once(baseline)), numeric(2))
  list(subject = median(t[1, ]), baseline = median(t[2, ]), ratio = median(t[1, ] / t[2, ]))
}

rows_out <- list()
add_row <- function(row, what, versus, m, target = NULL, at_least = FALSE, unit = "ms",
                    scale = 1000) {
  if (!want(row)) return(invisible())  # m, a promise, is never measured
  verdict <- if (short || is.null(target)) "" else
    if ((at_least && m$ratio >= target) || (!at_least && m$ratio <= target)) "ok" else "MISSED"
  rows_out[[length(rows_out) + 1L]] <<- data.frame(
    row = row, subject = what, baseline = versus,
    subject_t = sprintf("%.2f %s", m$subject * scale, unit),
    baseline_t = sprintf("%.2f %s", m$baseline * scale, unit),
    ratio = sprintf("%.3f", m$ratio),
    target = if (short || is.null(target)) "" else
      sprintf("%s %g", if (at_least) ">=" else "<=", target),
    verdict = verdict, stringsAsFactors = FALSE)

}

bulk_read <- function(k, rows) {
  function() code_tail(.Call(entry("ext_GetDataFromVORN"), all_vars(k), rows, 0L, 1L,
                             integer(1)))
}

cat(sprintf("vorn benchmarks (%s mode), %d pairs a row, median of the pair ratios\n",
            if (short) "short" else "full", size$pairs))
if (short) {
  cat("Small sizes that only keep the script working: the targets, which apply",
      "to `make bench` (full sizes) only, are not shown.\n")
}
cat(sprintf("sizes: %d cases x %d numeric variables; strings %d cases x 2 of width %d; %d split groups; %d calls per call row\n\n",
            size$cases, size$vars, size$string_cases, string_width, size$groups, size$calls))

# 1. Bulk numeric read against the copy bound and RSQLite.
activate("bench")
read_known <- bulk_read(size$vars, size$cases)
read_all <- bulk_read(size$vars, -1L)
add_row("1", "bulk numeric read (known row count)", "memcpy into fresh R columns",
        measure(read_known, function() .Call(bound("bench_copy_out"))), 1.6)
# The floor under the one-call-per-cell contract, measured here too: a C
# stand-in that reads the same columns through one indirect call per cell.
add_row("1s", "stand-in: one indirect call per cell", "memcpy into fresh R columns",
        measure(function() .Call(bound("bench_call_per_cell")),
                function() .Call(bound("bench_copy_out"))))
add_row("1r", "bulk numeric read (known row count)", "stand-in: one call per cell",
        measure(read_known, function() .Call(bound("bench_call_per_cell"))))
if (have_sqlite) {
  db <- DBI::dbConnect(RSQLite::SQLite(), ":memory:")
  DBI::dbWriteTable(db, "bench", frame)
  add_row("1b", "RSQLite dbGetQuery of the same table", "bulk numeric read",
          measure(function() DBI::dbGetQuery(db, "SELECT * FROM bench"), read_known), 12,
          at_least = TRUE)
} else {
  cat("  1b   RSQLite not installed: row skipped\n")
}

# 2. Every case (row count -1) against the known count, and its peak memory.
add_row("2", "bulk read, row count -1", "bulk read, known row count",
        measure(read_all, read_known), 1.1)

# The peak is measured in a fresh R process that holds nothing but the
# engine's data: in this one, memory freed by earlier rows is still
# resident and would hide what the read needs.
peak_row <- function() {
  args <- c(script, "--peak", if (short) "--short")
  out <- system2(file.path(R.home("bin"), "Rscript"), shQuote(args), stdout = TRUE)
  figures <- as.numeric(strsplit(out[length(out)], " ")[[1]])  # growth, result
  allowed <- figures[2] + 2 * batch_budget + 50 * 2^20
  m <- list(subject = figures[1], baseline = allowed, ratio = figures[1] / allowed)
  add_row("2b", "peak RSS growth of the row count -1 read",
          "result + 2 batches + 50 MB", m, 1.0, unit = "MB", scale = 2^-20)
}
if (file.exists("/proc/self/clear_refs") && want("2b")) peak_row()

# 3. Strings against Rf_mkCharCE from prepared texts.
activate("strings")
add_row("3", "string read, 2 variables of width 16", "Rf_mkCharCE of prepared texts",
        measure(bulk_read(2L, size$string_cases), function() .Call(bound("bench_make_strings"))),
        1.2)
add_row("3s", "stand-in: one call per string cell", "Rf_mkCharCE of prepared texts",
        measure(function() .Call(bound("bench_text_call_per_cell"), string_width),
                function() .Call(bound("bench_make_strings"))))

# 4. Split groups against one bulk read of the same cases.
activate("groups")
split_read <- function() {
  call_c("ext_MakeCaseCursor", "rs")
  on.exit(call_c("ext_RemoveCaseCursor"))
  vars <- all_vars(size$vars)
  for (g in seq_len(size$groups)) {
    code_tail(.Call(entry("ext_GetSplitDataFromVORN"), "", vars, 0L, 1L, 0L, integer(1)))
  }
}
add_row("4", sprintf("split read, %d groups", size$groups), "one bulk read",
        measure(split_read, bulk_read(size$vars, size$cases)), 1.3)

# 5. The case writer against the copy bound and RSQLite.
call_c("ext_StartDataStep")
numeric_types <- rep(0L, size$vars)
raw_write <- list(setup = function() fresh_dataset("written", numeric_types),
                  run = function() write_columns("written", numbers))
add_row("5", "case writer", "memcpy into fresh C memory",
        measure(raw_write, function() .Call(bound("bench_copy_in"), unname(numbers))), 3)
if (have_sqlite) {
  add_row("5b", "RSQLite dbWriteTable of the same table", "case writer",
          measure(function() DBI::dbWriteTable(db, "written", frame, overwrite = TRUE),
                  raw_write), 5, at_least = TRUE)
}

# 6. The R functions against their entry points.
# The progress bar's cost on the bulk paths: the same calls as in an
# interactive session with the bar shown from the start (its text sunk),
# against the calls in batch, without a bar.
ns <- asNamespace("vorn")
with_bar <- function(run) {
  sunk <- file(nullfile(), open = "w")
  function() {
    old <- options(vorn.progress_after = 0)
    real <- get("session_is_interactive", ns)
    unlockBinding("session_is_interactive", ns)
    assign("session_is_interactive", function() TRUE, ns)
    sink(sunk, type = "message")
    on.exit({
      sink(type = "message")
      assign("session_is_interactive", real, ns)
      lockBinding("session_is_interactive", ns)
      options(old)
    })
    run()
  }
}
add_row("6a", "vorn_write_cases", "ext_SetDataToVORN",
        measure(list(setup = raw_write$setup,
                     run = function() vorn_write_cases("written", frame)), raw_write), 1.15)
plain_write <- list(setup = raw_write$setup,
                    run = function() vorn_write_cases("written", frame))
add_row("6e", "vorn_write_cases with its progress bar", "vorn_write_cases",
        measure(list(setup = raw_write$setup, run = with_bar(plain_write$run)), plain_write),
        1.05)
create_raw <- function() {
  fresh_dataset("created", numeric_types)
  write_columns("created", numbers)
}
# Either argument order: (dataset, data) or the older (data, name).
create_from <- function(data, name) {
  if ("dataset" %in% names(formals(vorn_create_dataset_from))) {
    vorn_create_dataset_from(dataset = name, data = data, replace = TRUE)
  } else {
    vorn_create_dataset_from(data, name, replace = TRUE)
  }
}
add_row("6b", "vorn_create_dataset_from", "ext_CreateDataset + variables + ext_SetDataToVORN",
        measure(function() create_from(frame, "created"), create_raw), 1.15)
call_c("ext_EndDataStep")
activate("bench")
add_row("6c", "vorn_read_cases", "ext_GetDataFromVORN",
        measure(function() vorn_read_cases(), read_all), 1.15)
add_row("6d", "vorn_read_cases with its progress bar", "vorn_read_cases",
        measure(with_bar(function() vorn_read_cases()), function() vorn_read_cases()), 1.05)

# 7. Per call: an entry point against R's bare .C or .Call into a no-op
# C function of the same arity (the library holds the engine, so its
# entry table is not looked up again), and a .Call entry point with one
# index against the .C one.
calls <- size$calls
variable_count <- entry("ext_GetVariableCount")
bare <- bound("bench_bare_c")
bare_call <- bound("bench_bare_call")
c_calls <- function() for (i in seq_len(calls)) .C(variable_count, count = 0L, err = 0L)
bare_calls <- function() for (i in seq_len(calls)) .C(bare, count = 0L, err = 0L)
types <- entry("ext_GetVarTypes")
one <- list(0L)
call_calls <- function() for (i in seq_len(calls)) .Call(types, one, integer(1))
bare_call_calls <- function() for (i in seq_len(calls)) .Call(bare_call, one, integer(1))
per_call <- function(m, n = calls) {
  m$subject <- m$subject / n
  m$baseline <- m$baseline / n
  m
}
add_row("7a", ".C entry point (ext_GetVariableCount)", "bare .C, same arity",
        per_call(measure(c_calls, bare_calls)), 2, unit = "us", scale = 1e6)
add_row("7b", ".Call with one index (ext_GetVarTypes)", ".C entry point",
        per_call(measure(call_calls, c_calls)), 1.2, unit = "us", scale = 1e6)
add_row("7c", ".Call entry point (ext_GetVarTypes)", "bare .Call, same arity",
        per_call(measure(call_calls, bare_call_calls)), 2, unit = "us", scale = 1e6)

# 8. The dictionary of many variables: the engine's calls per variable at
# 5,000 variables against 400 (constant, so a ratio of 1), and against the
# dictionary as it was (each variable's value labels and missing values
# looked up by position through the whole list of names), counted in the
# journal of the same run; then the time per variable at the two sizes.
# Counted at full sizes in both modes (one pass each); timed at smaller
# sizes in short mode.
wide_dataset <- function(n) {
  name <- sprintf("wide%d", n)
  engine(sprintf("fixture dataset %s", name))
  for (i in seq_len(n)) {
    string <- i %% 2L == 0L
    engine(sprintf("fixture variable %s v%d %d", name, i, if (string) 8L else 0L))
    engine(if (string) sprintf("dict clabel %s v%d a A", name, i)
           else sprintf("dict nlabel %s v%d 1 one", name, i))
    engine(if (string) sprintf("dict cmissing %s v%d 1 zz", name, i)
           else sprintf("dict nmissing %s v%d 1 9", name, i))
  }
  name
}
# The per-variable part of the dictionary as it was, for its count.
former_dictionary <- function() {
  d <- vorn_dictionary()
  every_name <- function() vorn:::vorn_variable_names()
  for (i in seq_len(nrow(d))) {
    index <- vorn:::check_variable(i, "variable", every_name())
    vorn:::value_labels_at(unname(index))
    index <- vorn:::check_variable(i, "variable", every_name())
    vorn:::missing_values_at(unname(index), names(index))
  }
}
engine_calls <- function(dataset, f) {
  activate(dataset)
  engine("journal clear")
  engine("journal on")
  on.exit(engine("journal off"))
  f()
  sum(nzchar(strsplit(engine("journal"), "\n", fixed = TRUE)[[1]]))
}
if (want("8a") || want("8b") || want("8c")) {
  counted <- c(400L, 5000L)
  wide <- vapply(counted, wide_dataset, "")
  per_variable <- vapply(wide, engine_calls, 0, f = vorn_dictionary) / counted
  add_row("8a", "vorn_dictionary, 5000 variables: engine calls a variable",
          "the same at 400 variables",
          list(subject = per_variable[2], baseline = per_variable[1],
               ratio = per_variable[2] / per_variable[1]),
          1.0, unit = "calls", scale = 1)
  former <- engine_calls(wide[1], former_dictionary) / counted[1]
  add_row("8b", "vorn_dictionary, 400 variables: engine calls a variable",
          "the former per-variable lookups, 400 variables",
          list(subject = per_variable[1], baseline = former, ratio = per_variable[1] / former),
          0.05, unit = "calls", scale = 1)
  timed <- if (short) c(40L, 500L) else counted
  wide_timed <- if (short) vapply(timed, wide_dataset, "") else wide
  dictionary_of <- function(dataset) {
    list(setup = function() activate(dataset), run = function() vorn_dictionary())
  }
  m <- measure(dictionary_of(wide_timed[2]), dictionary_of(wide_timed[1]))
  add_row("8c", sprintf("vorn_dictionary, %d variables: time a variable", timed[2]),
          sprintf("the same at %d variables", timed[1]),
          list(subject = m$subject / timed[2], baseline = m$baseline / timed[1],
               ratio = m$ratio * timed[1] / timed[2]), 1.3, unit = "us", scale = 1e6)
}

# 9. The editors of one variable (by position) against their bare calls,
# in datasets of 4 and 1,000 variables: vorn_set_cell against the
# variable count, the variable's type and the cell call; the label and
# missing-value editors against theirs.  Then vorn_write_cases of 2,000
# columns against the bare writer and the dictionary calls it needs (the
# count, and each variable's name and type).
edits <- max(50L, size$calls %/% 10L)
edit_dataset <- function(n) {
  name <- sprintf("edit%d", n)
  engine(sprintf("fixture dataset %s", name))
  for (j in seq_len(n)) engine(sprintf("fixture variable %s v%d 0", name, j))
  engine(sprintf("fixture cases %s 10", name))
  name
}
count_in <- entry("ext_GetVarCountInDS")
type_in <- entry("ext_GetVarTypeInDS")
name_in <- entry("ext_GetVarNameInDS")
set_number <- entry("ext_SetNCellValue")
set_label <- entry("ext_SetVarLabelInDS")
set_missing <- entry("ext_SetVarNMissingValuesInDS")
one_missing <- vorn_get_engine_profile()$missing_formats[["one"]]
per_edit <- function(m) per_call(m, edits)
if (any(vapply(c("9a", "9b", "9c", "9d", "9e"), want, TRUE))) {
  call_c("ext_StartDataStep")
  for (n in c(4L, 1000L)) {
    ds <- edit_dataset(n)
    row <- if (n == 4L) "9a" else "9b"
    add_row(row, sprintf("vorn_set_cell, %d variables", n), "count, type and cell calls",
            per_edit(measure(
              function() for (i in seq_len(edits)) vorn_set_cell(ds, 3, 2, 1.5),
              function() for (i in seq_len(edits)) {
                .C(count_in, ds, count = 0L, err = 0L)
                .C(type_in, ds, 1L, type = 0L, err = 0L)
                .C(set_number, ds, 2L, 1L, 1.5, err = 0L)
              })), 2, unit = "us", scale = 1e6)
  }
  add_row("9c", "vorn_set_variable_label, 1000 variables", "count and label calls",
          per_edit(measure(
            function() for (i in seq_len(edits)) vorn_set_variable_label(ds, 2, "a label"),
            function() for (i in seq_len(edits)) {
              .C(count_in, ds, count = 0L, err = 0L)
              .C(set_label, ds, 1L, "a label", err = 0L)
            })), 2, unit = "us", scale = 1e6)
  add_row("9d", "vorn_set_missing_values, 1000 variables", "count, type and missing calls",
          per_edit(measure(
            function() for (i in seq_len(edits)) vorn_set_missing_values(ds, 2, 9),
            function() for (i in seq_len(edits)) {
              .C(count_in, ds, count = 0L, err = 0L)
              .C(type_in, ds, 1L, type = 0L, err = 0L)
              .C(set_missing, ds, 1L, one_missing, 9, 0, 0, err = 0L)
            })), 2, unit = "us", scale = 1e6)
  wide_columns <- if (short) 200L else 2000L
  wide_cases <- if (short) 100L else 1000L
  wide_frame <- as.data.frame(lapply(seq_len(wide_columns), function(j) {
    as.double(seq_len(wide_cases))
  }), col.names = sprintf("v%d", seq_len(wide_columns) - 1L))
  wide_types <- rep(0L, wide_columns)
  fresh_wide <- function() fresh_dataset("wide_written", wide_types)
  add_row("9e", sprintf("vorn_write_cases, %d cases x %d columns", wide_cases, wide_columns),
          "bare writer, count, names and types",
          measure(list(setup = fresh_wide,
                       run = function() vorn_write_cases("wide_written", wide_frame)),
                  list(setup = fresh_wide, run = function() {
                    n <- .C(count_in, "wide_written", count = 0L, err = 0L)$count
                    for (j in seq_len(n) - 1L) {
                      .C(name_in, "wide_written", j, name = "", err = 0L)
                      .C(type_in, "wide_written", j, type = 0L, err = 0L)
                    }
                    write_columns("wide_written", unname(as.list(wide_frame)))
                  })), 1.2)
  call_c("ext_EndDataStep")
}

# 10. The dictionary at 1,000 variables, per variable, against its bare
# calls: the five vectorised queries and the count, and each variable's
# value labels and missing values.
if (want("10")) {
  dict_n <- 1000L
  dict_ds <- wide_dataset(dict_n)
  activate(dict_ds)
  dict_calls <- list(entry("ext_GetVarTypes"), entry("ext_GetVarNames"),
                     entry("ext_GetVarLabels"), entry("ext_GetVarFormats"),
                     entry("ext_GetVarMeasurementLevels"))
  n_labels <- entry("ext_GetNValueLabels")
  c_labels <- entry("ext_GetCValueLabels")
  n_missing <- entry("ext_GetVarNMissingValues")
  c_missing <- entry("ext_GetVarCMissingValues")
  bare_dictionary <- function() {
    n <- .C(variable_count, count = 0L, err = 0L)$count
    indices <- as.list(seq_len(n) - 1L)
    width <- .Call(dict_calls[[1]], indices, integer(1))
    for (f in dict_calls[-1]) .Call(f, indices, integer(1))
    for (i in seq_len(n)) {
      if (width[[i]] == 0L) {
        .Call(n_labels, i - 1L, integer(1))
        .C(n_missing, i - 1L, format = 0L, 0, 0, 0, err = 0L)
      } else {
        .Call(c_labels, i - 1L, integer(1))
        .C(c_missing, i - 1L, format = 0L, "", "", "", err = 0L)
      }
    }
  }
  m <- measure(function() vorn_dictionary(), bare_dictionary)
  add_row("10", sprintf("vorn_dictionary, %d variables: time a variable", dict_n),
          "its bare calls", per_call(m, dict_n), 2, unit = "us", scale = 1e6)
}

# 11. A small read, 10 cases x 4 variables, against its bare calls (the
# count, the names, the four dictionary queries of the conversion and the
# read) and against RSQLite's dbGetQuery of the same data from memory.
if (want("11a") || want("11b")) {
  engine("fixture dataset small")
  for (j in 0:3) engine(sprintf("fixture variable small s%d 0", j))
  engine("fixture cases small 10")
  activate("small")
  reads <- max(50L, size$calls %/% 20L)
  small_all <- as.list(0:3)
  small_calls <- list(entry("ext_GetVarNames"), entry("ext_GetVarTypes"),
                      entry("ext_GetVarFormatTypes"), entry("ext_GetVarMeasurementLevels"),
                      entry("ext_GetVarLabels"))
  data_call <- entry("ext_GetDataFromVORN")
  bare_small <- function() for (i in seq_len(reads)) {
    .C(variable_count, count = 0L, err = 0L)
    for (f in small_calls) .Call(f, small_all, integer(1))
    .Call(data_call, small_all, -1L, 0L, 1L, integer(1))
  }
  package_small <- function() for (i in seq_len(reads)) vorn_read_cases()
  add_row("11a", "vorn_read_cases, 10 cases x 4 variables", "its 7 bare calls",
          per_call(measure(package_small, bare_small), reads), 1.5, unit = "us", scale = 1e6)
  if (have_sqlite) {
    DBI::dbWriteTable(db, "small", vorn_read_cases(), overwrite = TRUE)
    add_row("11b", "RSQLite dbGetQuery, 10 cases x 4 columns", "vorn_read_cases",
            per_call(measure(function() for (i in seq_len(reads)) {
              DBI::dbGetQuery(db, "SELECT * FROM small")
            }, package_small), reads), 3, at_least = TRUE, unit = "us", scale = 1e6)
  }
}

# 12. A pivot table of 200 x 50 cells, per cell, against the bare calls of
# the same table; split groups, per group (10,000 groups of one case),
# against the bare reader call per group.
if (want("12a")) {
  call_c("ext_StartProcedure", "bench")
  cells <- matrix(as.double(seq_len(200L * 50L)), 200L, 50L)
  tables <- 0L
  next_title <- function() {
    tables <<- tables + 1L
    sprintf("table %d", tables)
  }
  start_table <- entry("ext_StartPivotTable")
  add_dimension <- entry("ext_AddDimension")
  add_category <- entry("ext_AddStringCategory")
  set_cell <- entry("ext_SetNumberCell")
  row_key <- vorn:::dimension_key_args(vorn_dimension_key("Rows", "row"))
  column_key <- vorn:::dimension_key_args(vorn_dimension_key("Columns", "column"))
  row_labels <- as.character(seq_len(nrow(cells)))
  column_labels <- as.character(seq_len(ncol(cells)))
  bare_table <- function() {
    t <- vorn:::table_key_args(vorn_table_key(next_title()))
    .C(start_table, t[[1]], t[[2]], t[[3]], t[[4]], err = 0L)
    for (d in list(row_key, column_key)) {
      .C(add_dimension, t[[1]], t[[2]], t[[3]], t[[4]], d[[1]], d[[2]], d[[3]], d[[4]],
         d[[5]], err = 0L)
    }
    c <- column_key
    r <- row_key
    for (j in seq_len(ncol(cells))) {
      .C(add_category, t[[1]], t[[2]], t[[3]], t[[4]], c[[1]], c[[2]], c[[3]], c[[4]],
         c[[5]], column_labels[[j]], err = 0L)
      for (i in seq_len(nrow(cells))) {
        .C(add_category, t[[1]], t[[2]], t[[3]], t[[4]], r[[1]], r[[2]], r[[3]], r[[4]],
           r[[5]], row_labels[[i]], err = 0L)
        .C(set_cell, t[[1]], t[[2]], t[[3]], t[[4]], c[[1]], c[[2]], c[[3]], c[[4]],
           c[[5]], cells[i, j], err = 0L, NAOK = TRUE)
      }
    }
  }
  m <- measure(function() vorn_pivot_table(cells, next_title()), bare_table)
  add_row("12a", "vorn_pivot_table 200 x 50, per cell", "its bare calls",
          per_call(m, length(cells)), 1.2, unit = "us", scale = 1e6)
  call_c("ext_EndProcedure")
}
if (want("12b")) {
  many <- if (short) 1000L else 10000L
  call_c("ext_StartDataStep")
  fresh_dataset("manygroups", 0L)
  write_columns("manygroups", list(as.double(seq_len(many))))
  call_c("ext_EndDataStep")
  activate("manygroups")
  engine("fixture split manygroups v0")
  split_data <- entry("ext_GetSplitDataFromVORN")
  bare_groups <- function() {
    call_c("ext_MakeCaseCursor", "rs")
    on.exit(call_c("ext_RemoveCaseCursor"))
    for (g in seq_len(many)) .Call(split_data, "", list(0L), 0L, 1L, 0L, integer(1))
  }
  m <- measure(function() vorn_for_each_split_group(function(group) NULL), bare_groups)
  add_row("12b", sprintf("vorn_for_each_split_group, %d groups, per group", many),
          "the bare reader call per group", per_call(m, many), 2, unit = "us", scale = 1e6)
}

# 13. Text columns beyond ASCII outside Unicode mode, which the package
# converts to the engine's code page on the way in and back on the way
# out, against the same columns in Unicode mode, which it passes as they
# are: the case writer (vorn_create_dataset_from) and the reader
# (vorn_read_cases), 2 text columns each.
if (want("13a") || want("13b")) {
  in_mode <- function(utf8) {
    engine(sprintf("set utf8 %d", utf8))
    vorn:::forget_engine_texts()  # the package asks the mode once per engine
  }
  n <- size$string_cases
  text_frame <- data.frame(a = sprintf("caf\u00e9 %07d", seq_len(n) %/% 2L),
                           b = sprintf("na\u00efve \u00e0 %07d", seq_len(n)))
  write_in <- function(utf8, name) {
    list(setup = function() in_mode(utf8), run = function() create_from(text_frame, name))
  }
  call_c("ext_StartDataStep")
  for (utf8 in 0:1) {
    in_mode(utf8)
    create_from(text_frame, sprintf("text%d", utf8))
  }
  add_row("13a", "vorn_create_dataset_from, 2 text columns, code page",
          "the same in Unicode mode", measure(write_in(0L, "text0"), write_in(1L, "text1")))
  call_c("ext_EndDataStep")
  read_in <- function(utf8) {
    list(setup = function() {
      in_mode(utf8)
      activate(sprintf("text%d", utf8))
    }, run = function() vorn_read_cases())
  }
  add_row("13b", "vorn_read_cases, 2 text columns, code page", "the same in Unicode mode",
          measure(read_in(0L), read_in(1L)))
  in_mode(1L)
}

# ---------------------------------------------------------------------------
cat("\n")
result <- do.call(rbind, rows_out)
header <- c("row", "subject", "baseline", "subject", "baseline", "ratio", "target", "")
# The short sizes are far from those the targets are set for: no targets
# are shown, only the ratios.
if (short) {
  result <- result[setdiff(names(result), c("target", "verdict"))]
  header <- header[seq_along(result)]
}
widths <- pmax(nchar(header), vapply(result, function(x) max(nchar(x)), 0))
line <- function(x) cat(paste(mapply(formatC, x, width = -widths), collapse = "  "), "\n")
line(header)
for (i in seq_len(nrow(result))) line(unlist(result[i, ]))
missed <- sum(result$verdict == "MISSED")
if (!short) {
  cat(sprintf("\n%d of %d targets missed\n", missed, sum(nzchar(result$target))))
  if (missed > 0) quit(status = 1)
}
