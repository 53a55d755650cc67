# Reading 1,000,000 cases with the bulk reader, against plain R copies of
# the same amount of data measured in the same run.  The engine's journal
# stays off (its default), as it would in use.
library(vorn)

cases <- 1e6
control <- getNativeSymbolInfo(
  "vornref_control", dyn.load(vorn:::engine_library_path()))
engine <- function(command) {
  r <- .C(control, command, reply = "", code = 0L)
  if (r$code != 0L) stop("engine command failed: ", command)
  invisible(r$reply)
}

engine("reset")
engine("journal off")
engine("fixture dataset bench")
for (v in c("a", "b", "c")) engine(sprintf("fixture variable bench %s 0", v))
engine("fixture variable bench s 8")
engine(sprintf("fixture cases bench %d", cases))

# The best of a few runs, in seconds.
best <- function(f, runs = 5) {
  min(vapply(seq_len(runs), function(i) {
    gc()
    system.time(f())[["elapsed"]]
  }, 0))
}
read <- function(vars) {
  r <- .Call("ext_GetDataFromVORN", vars, -1L, 0L, 1L, integer(1), PACKAGE = "RInvokeVorn")
  stopifnot(r[[length(r)]] == 0L, length(r[[1]]) == cases)
  r
}

numbers <- as.double(seq_len(cases))
texts <- paste0("s", seq_len(cases) - 1)
copy_numbers <- function(k) for (j in seq_len(k)) numbers + 0
copy_texts <- function() { y <- character(cases); y[] <- texts; y }

rows <- list(
  list(what = "3 numeric variables", read = function() read(list(0L, 1L, 2L)),
       base = function() copy_numbers(3), base_what = "3 double copies (y + 0)"),
  list(what = "1 string variable", read = function() read(list(3L)),
       base = copy_texts, base_what = "1 character copy (y[] <- x)"),
  list(what = "3 numeric + 1 string", read = function() read(list(0L, 1L, 2L, 3L)),
       base = function() { copy_numbers(3); copy_texts() },
       base_what = "both copies")
)

cat(sprintf("Reading %d cases (row width 32 bytes, batch size %d)\n\n",
            as.integer(cases), 10485760L %/% 32L))
cat(sprintf("%-22s %10s %12s %10s   %s\n", "read", "vorn (s)", "baseline (s)", "ratio",
            "baseline"))
for (row in rows) {
  t_read <- best(row$read)
  t_base <- best(row$base)
  cat(sprintf("%-22s %10.3f %12.4f %10.1f   %s\n", row$what, t_read, t_base,
              t_read / t_base, row$base_what))
}
cells <- cases * 4
t_all <- best(rows[[3]]$read)
cat(sprintf("\n%.0f ns per cell (all four variables)\n", t_all / cells * 1e9))
