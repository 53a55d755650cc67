# Datasets and reader calls for the case-data tests.

# The active dataset "ds" with `variables` (name = type) and n cases made by
# "fixture cases": number j of case i is i * (j + 1), string j is "s<i>".
local_cases <- function(n, variables = c(x = 0, s = 4, y = 0)) {
  local_engine()
  engine("fixture dataset ds")
  for (v in names(variables)) {
    engine(sprintf("fixture variable ds %s %d", v, as.integer(variables[[v]])))
  }
  if (n > 0) engine(sprintf("fixture cases ds %d", n))
}

# The active dataset "ds" from rows of words, one "fixture case" each.
local_rows <- function(variables, rows) {
  local_engine()
  engine("fixture dataset ds")
  for (v in names(variables)) {
    engine(sprintf("fixture variable ds %s %d", v, as.integer(variables[[v]])))
  }
  for (row in rows) engine(paste("fixture case ds", row))
}

read_all <- function(vars = list(0L, 1L, 2L), rows = -1L, keep = 0L, na = 1L) {
  vcall("ext_GetDataFromVORN", vars, rows, keep, na, integer(1))
}

read_group <- function(vars = list(0L, 1L), start = 0L, keep = 0L, na = 1L,
                       text = "group") {
  vcall("ext_GetSplitDataFromVORN", text, vars, keep, na, start, integer(1))
}

tail_code <- function(r) r[[length(r)]]
column_lengths <- function(r) {
  vapply(r[-length(r)], function(c) if (is.null(c)) NA_integer_ else length(c), 1L)
}

has_cursor <- function() vc("ext_HasCursor", flag = 0L, err = 0L)$flag
open_cursor <- function(mode = "r") {
  expect_identical(vc("ext_MakeCaseCursor", mode, err = 0L)$err, 0L)
}
close_cursor <- function() vc("ext_RemoveCaseCursor", err = 0L)$err
next_case <- function() vc("ext_NextCase", err = 0L)$err
end_split <- function() vc("ext_IsEndSplit", flag = 0L, err = 0L)$flag

# The first argument of every FetchManyCases call in the journal.
fetch_sizes <- function() {
  as.integer(sub("^FetchManyCases\\(([-0-9]+),.*", "\\1", calls_of("FetchManyCases")))
}

engine_env <- function() c(VORN_HOME = Sys.getenv("VORN_HOME"))
