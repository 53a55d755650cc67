# Writes the R side of the lists the native side is made from.  From the two
# tables of codes, src/host/codes.def (the library's) and
# src/engine/codes.def (the reference engine's): the R tables
# library_codes, reference_codes and alternate_codes and a named constant
# per library code (R/codes-tables.R), and the code tables of the engine's
# documents, between their markers.  From the entry point list,
# src/registry/entries.def: the result form of each .Call entry point
# (R/native-tables.R), by which native_call() decodes its result.
#
#   Rscript tools/codes.R           writes them (run in the package's folder)
#   Rscript tools/codes.R --check   writes nothing; fails if a file differs
#
# The tests source this file and compare the files with what it makes
# (tests/testthat/test-conditions.R).

library_table <- file.path("src", "host", "codes.def")
engine_table <- file.path("src", "engine", "codes.def")
entry_table <- file.path("src", "registry", "entries.def")
r_file <- file.path("R", "codes-tables.R")
entries_file <- file.path("R", "native-tables.R")
begin_marker <- "<!-- begin: code table, written by tools/codes.R from src/engine/codes.def -->"
end_marker <- "<!-- end: code table -->"

# The document of each part of the engine's REPORT rows.
part_document <- function(part) {
  if (part == "general") file.path("src", "engine", "README.md")
  else file.path("src", "engine", "docs", paste0(part, ".md"))
}
dialects_document <- file.path("src", "engine", "docs", "dialects.md")

# The rows of a .def file: one character vector of arguments per call of
# one of `macros`, named by the macro (comments and other lines skipped).
# Arguments are words, numbers or C string literals, which lose their
# quotes and escapes.
def_rows <- function(path, macros) {
  text <- paste(readLines(path, warn = FALSE), collapse = "\n")
  text <- gsub("/\\*.*?\\*/", "", text, perl = TRUE)
  lines <- strsplit(text, "\n", fixed = TRUE)[[1]]
  lines <- sub("//.*$", "", lines)
  pattern <- sprintf("^\\s*(%s)\\((.*)\\)\\s*$", paste(macros, collapse = "|"))
  calls <- regmatches(lines, regexec(pattern, lines, perl = TRUE))
  calls <- calls[lengths(calls) > 0L]
  rows <- lapply(calls, function(m) {
    tokens <- regmatches(m[3], gregexpr('"(?:[^"\\\\]|\\\\.)*"|[^,\\s][^,]*', m[3], perl = TRUE))[[1]]
    tokens <- trimws(tokens)
    quoted <- startsWith(tokens, "\"")
    tokens[quoted] <- gsub("\\\\(.)", "\\1", substr(tokens[quoted], 2L, nchar(tokens[quoted]) - 1L))
    tokens
  })
  names(rows) <- vapply(calls, `[[`, "", 2L)
  rows
}

# The arguments of every call of `macro` that starts a line of a .def file,
# over as many lines as it takes (comments skipped): one character vector
# per call, split at the commas outside parentheses.
def_calls <- function(path, macro) {
  text <- paste(readLines(path, warn = FALSE), collapse = "\n")
  text <- gsub("/\\*.*?\\*/", "", text, perl = TRUE)
  text <- gsub("//[^\n]*", "", text, perl = TRUE)
  starts <- gregexpr(sprintf("(?m)^\\s*%s\\(", macro), text, perl = TRUE)[[1]]
  if (starts[1] == -1L) return(list())
  chars <- strsplit(text, "")[[1]]
  lapply(starts + attr(starts, "match.length"), function(from) {
    depth <- 1L
    pieces <- character()
    piece <- from
    i <- from
    while (depth > 0L) {
      ch <- chars[i]
      if (ch == "(") depth <- depth + 1L
      else if (ch == ")") depth <- depth - 1L
      if ((depth == 0L) || (depth == 1L && ch == ",")) {
        pieces <- c(pieces, paste(chars[seq_len(i - piece) + piece - 1L], collapse = ""))
        piece <- i + 1L
      }
      i <- i + 1L
    }
    gsub("\\s+", " ", trimws(pieces))
  })
}

# R's name of a C++ constant: kNotLoaded is not_loaded.
r_name <- function(constant) {
  tolower(gsub("([a-z0-9])([A-Z])", "\\1_\\2", sub("^k", "", constant)))
}

# The .Call entry points of the entry point list with their result forms
# (host::Form's enumerators by their R names: kTextList is text_list).
read_entries <- function(root = ".") {
  rows <- def_calls(file.path(root, entry_table), "VORN_CALL")
  stopifnot(length(rows) > 0L, all(lengths(rows) == 4L))
  entries <- data.frame(entry = vapply(rows, `[[`, "", 1L),
                        form = r_name(vapply(rows, `[[`, "", 4L)), stringsAsFactors = FALSE)
  if (anyDuplicated(entries$entry)) stop(entry_table, " repeats an entry point")
  entries
}

# The two tables as data frames.
read_tables <- function(root = ".") {
  lib <- def_rows(file.path(root, library_table), "VORN_CODE")
  stopifnot(all(lengths(lib) == 4L))
  library <- data.frame(name = vapply(lib, `[[`, "", 1L),
                        code = as.integer(vapply(lib, `[[`, "", 2L)),
                        source = vapply(lib, `[[`, "", 3L),
                        meaning = vapply(lib, `[[`, "", 4L), stringsAsFactors = FALSE)
  rows <- def_rows(file.path(root, engine_table), c("CODE", "CONTRACT_CODE", "REPORT"))
  codes <- rows[names(rows) != "REPORT"]
  contract <- names(codes) == "CONTRACT_CODE"
  stopifnot(all(lengths(codes[!contract]) == 4L), all(lengths(codes[contract]) == 2L))
  number <- as.integer(vapply(codes, `[[`, "", 2L))
  engine <- data.frame(
    name = vapply(codes, `[[`, "", 1L), standard = number,
    alternate = ifelse(contract, number, as.integer(vapply(codes, function(r) r[3L], ""))),
    contract = contract,
    meaning = vapply(codes, function(r) if (length(r) == 4L) r[[4L]] else NA_character_, ""),
    stringsAsFactors = FALSE)
  # A contract code means what the library's table says.
  fixed <- match(engine$standard[contract], library$code)
  if (anyNA(fixed)) {
    stop("contract codes not in ", library_table, ": ",
         paste(engine$standard[contract][is.na(fixed)], collapse = ", "))
  }
  engine$meaning[contract] <- library$meaning[fixed]
  reports <- rows[names(rows) == "REPORT"]
  stopifnot(all(lengths(reports) == 4L))
  report <- data.frame(part = vapply(reports, `[[`, "", 1L), name = vapply(reports, `[[`, "", 2L),
                       functions = vapply(reports, `[[`, "", 3L),
                       note = vapply(reports, `[[`, "", 4L), stringsAsFactors = FALSE)
  for (column in c("name", "standard", "alternate")) {
    if (anyDuplicated(engine[[column]])) stop(engine_table, " repeats a ", column)
  }
  for (column in c("name", "code")) {
    if (anyDuplicated(library[[column]])) stop(library_table, " repeats a ", column)
  }
  unknown <- setdiff(report$name, engine$name)
  if (length(unknown)) stop("REPORT rows name no code: ", paste(unknown, collapse = ", "))
  rownames(library) <- rownames(engine) <- rownames(report) <- NULL
  list(library = library, engine = engine, report = report)
}

# ---------------------------------------------------------------------------
# R/codes-tables.R

# `items` joined by ", " into lines of at most `width` characters.
wrapped <- function(items, indent, width = 80L) {
  lines <- character()
  line <- ""
  for (i in seq_along(items)) {
    item <- paste0(items[[i]], if (i < length(items)) "," else "")
    if (nzchar(line) && nchar(line) + 1L + nchar(item) > width) {
      lines <- c(lines, line)
      line <- ""
    }
    line <- if (nzchar(line)) paste(line, item) else paste0(strrep(" ", indent), item)
  }
  c(lines, line)
}

quoted <- function(x) encodeString(x, quote = "\"")

# `lines` with `ending` after the last one.
closed <- function(lines, ending) {
  lines[length(lines)] <- paste0(lines[length(lines)], ending)
  lines
}

r_lines <- function(tables) {
  lib <- tables$library
  engine <- tables$engine[!tables$engine$contract, ]
  column <- function(name, items) c(sprintf("  %s = c(", name), closed(wrapped(items, 4L), "),"))
  meanings <- function(x) {
    c("  meaning = c(", paste0("    ", quoted(x), c(rep(",", length(x) - 1L), "),")),
      "  stringsAsFactors = FALSE)")
  }
  c("# Generated by tools/codes.R from src/host/codes.def and src/engine/codes.def;",
    "# edit those and run `Rscript tools/codes.R`.  R/codes.R says how the",
    "# tables are used.",
    "",
    "# The library's codes and the codes the engine's contract fixes.",
    "library_codes <- data.frame(",
    column("code", paste0(lib$code, "L")),
    column("source", quoted(lib$source)),
    meanings(lib$meaning),
    "",
    "# The reference engine's own codes (its standard dialect's numbers).",
    "reference_codes <- data.frame(",
    column("code", paste0(engine$standard, "L")),
    meanings(engine$meaning),
    "",
    "# The alternate dialect's numbers for the standard dialect's codes.",
    "alternate_codes <- c(",
    closed(wrapped(sprintf("\"%d\" = %dL", engine$standard, engine$alternate), 2L), ")"),
    "",
    "# The library's codes by name, for the R code that means one of them.",
    sprintf("%s <- %dL", code_constant(lib$name), lib$code))
}

# The R constant of a library code: kNotLoaded is code_not_loaded.
code_constant <- function(name) paste0("code_", r_name(name))

# ---------------------------------------------------------------------------
# R/native-tables.R

entries_lines <- function(entries) {
  width <- max(nchar(entries$entry))
  rows <- sprintf("  %s = %s", formatC(entries$entry, width = -width), quoted(entries$form))
  c("# Generated by tools/codes.R from src/registry/entries.def; edit that and",
    "# run `Rscript tools/codes.R`.  R/native.R says how the forms are decoded.",
    "",
    "# The result form of each .Call entry point, by its registered name.",
    "call_forms <- c(",
    paste0(rows, c(rep(",", length(rows) - 1L), ")")))
}

# ---------------------------------------------------------------------------
# The documents' tables.

markdown_row <- function(...) paste0("| ", paste(..., sep = " | "), " |")

part_table <- function(tables, part) {
  report <- tables$report[tables$report$part == part, ]
  code <- tables$engine[match(report$name, tables$engine$name), ]
  meaning <- ifelse(nzchar(report$note), paste0(code$meaning, " (", report$note, ")"),
                    code$meaning)
  c(markdown_row("Code", "Function(s)", "Meaning"), "|---|---|---|",
    markdown_row(code$standard, report$functions, meaning))
}

dialects_table <- function(tables) {
  e <- tables$engine
  c(markdown_row("Standard", "Alternate", "Meaning"), "|---|---|---|",
    markdown_row(e$standard, e$alternate, e$meaning))
}

# `lines` with the lines between the markers replaced by `table`.
between_markers <- function(lines, table, path) {
  begin <- which(lines == begin_marker)
  end <- which(lines == end_marker)
  if (length(begin) != 1L || length(end) != 1L || end < begin) {
    stop(path, " needs one pair of the markers\n  ", begin_marker, "\n  ", end_marker)
  }
  c(lines[seq_len(begin)], table, lines[end:length(lines)])
}

# ---------------------------------------------------------------------------

# Every file this script writes, as it would write it now: a list of their
# lines, named by their paths from the package's folder.
code_files <- function(root = ".") {
  tables <- read_tables(root)
  out <- list()
  out[[r_file]] <- r_lines(tables)
  out[[entries_file]] <- entries_lines(read_entries(root))
  for (part in unique(tables$report$part)) {
    path <- part_document(part)
    out[[path]] <- between_markers(readLines(file.path(root, path), warn = FALSE),
                                   part_table(tables, part), path)
  }
  out[[dialects_document]] <- between_markers(
    readLines(file.path(root, dialects_document), warn = FALSE), dialects_table(tables),
    dialects_document)
  out
}

# The paths of the files that differ from what this script makes.
stale_files <- function(root = ".") {
  files <- code_files(root)
  differs <- vapply(names(files), function(path) {
    full <- file.path(root, path)
    !file.exists(full) || !identical(readLines(full, warn = FALSE), files[[path]])
  }, TRUE)
  names(files)[differs]
}

main <- function(args) {
  if ("--check" %in% args) {
    stale <- stale_files()
    if (length(stale)) {
      cat("not as tools/codes.R writes them:", stale, sep = "\n  ")
      quit(status = 1L)
    }
    return(invisible())
  }
  files <- code_files()
  for (path in names(files)) {
    full <- path
    if (!file.exists(full) || !identical(readLines(full, warn = FALSE), files[[path]])) {
      writeLines(files[[path]], full)
      cat("wrote", path, "\n")
    }
  }
}

if (sys.nframe() == 0L) main(commandArgs(TRUE))
