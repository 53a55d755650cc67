# The table of codes, the conditions and their messages.

# tools/codes.R, with the tables of codes it reads (helper-tools.R).
codes_script <- function() {
  tool_script("codes.R", file.path("src", c("host", "engine"), "codes.def"))
}

test_that("the files written from the tables of codes are as tools/codes.R makes them now", {
  codes <- codes_script()
  skip_if(is.null(codes), "the package's sources are not at hand")
  stale <- codes$stale_files(package_folder())
  expect_identical(stale, character(), info = "run `Rscript tools/codes.R` and commit what it writes")
  # The installed package was built from them.
  tables <- codes$read_tables(package_folder())
  own <- tables$engine[!tables$engine$contract, ]
  expect_identical(vorn:::reference_codes$code, own$standard)
  expect_identical(vorn:::reference_codes$meaning, own$meaning)
  expect_identical(vorn:::alternate_codes, structure(own$alternate, names = own$standard))
  expect_identical(vorn:::library_codes$code, tables$library$code)
  for (i in seq_len(nrow(tables$library))) {
    constant <- codes$code_constant(tables$library$name[i])
    expect_identical(get(constant, asNamespace("vorn")), tables$library$code[i], info = constant)
  }
  entries <- codes$read_entries(package_folder())
  expect_identical(vorn:::call_forms, structure(entries$form, names = entries$entry))
})

# The rows of `macro` in a table of codes, read here on their own, one
# row a line, without tools/codes.R: a data frame of the row's arguments
# (`columns`), the texts without their quotes and escapes.
code_rows <- function(file, macro, columns) {
  lines <- readLines(file.path(package_folder(), "src", file), warn = FALSE)
  rows <- lines[startsWith(lines, paste0(macro, "("))]
  args <- lapply(rows, function(row) {
    inside <- sub("\\)[[:space:]]*$", "", sub("^[A-Z_]+\\(", "", row))
    quote <- regexpr("\"", inside, fixed = TRUE)
    words <- strsplit(if (quote > 0L) substr(inside, 1L, quote - 1L) else inside, ",")[[1]]
    words <- trimws(words[nzchar(trimws(words))])
    if (quote > 0L) {
      text <- substr(inside, quote + 1L, nchar(inside) - 1L)
      words <- c(words, gsub("\\\\(.)", "\\1", text))
    }
    words
  })
  stopifnot(all(lengths(args) == length(columns)))
  as.data.frame(setNames(lapply(seq_along(columns), function(i) vapply(args, `[[`, "", i)),
                         columns), stringsAsFactors = FALSE)
}

test_that("the package's tables of codes say what the tables of codes.def say", {
  skip_if_not(file.exists(file.path(package_folder(), "src", "engine", "codes.def")),
              "the package's sources are not at hand")
  own <- code_rows(file.path("engine", "codes.def"), "CODE",
                   c("name", "standard", "alternate", "meaning"))
  contract <- code_rows(file.path("engine", "codes.def"), "CONTRACT_CODE", c("name", "number"))
  library <- code_rows(file.path("host", "codes.def"), "VORN_CODE",
                       c("name", "code", "source", "meaning"))
  expect_gt(nrow(own), 50L)
  expect_identical(vorn:::reference_codes,
                   data.frame(code = as.integer(own$standard), meaning = own$meaning,
                              stringsAsFactors = FALSE))
  expect_identical(vorn:::alternate_codes,
                   setNames(as.integer(own$alternate), own$standard))
  expect_identical(vorn:::library_codes,
                   data.frame(code = as.integer(library$code), source = library$source,
                              meaning = library$meaning, stringsAsFactors = FALSE))
  # kNotLoaded is code_not_loaded.
  for (i in seq_len(nrow(library))) {
    words <- regmatches(library$name[i], gregexpr("[A-Z][a-z0-9]*", library$name[i]))[[1]]
    constant <- paste0("code_", paste(tolower(words), collapse = "_"))
    expect_identical(get(constant, asNamespace("vorn")), as.integer(library$code[i]),
                     info = constant)
  }
  # The contract's codes are the library's, and the engine's own are not.
  expect_true(all(contract$number %in% library$code[library$source == "contract" |
                                                      library$code == "0"]))
  expect_false(any(c(own$standard, own$alternate) %in% library$code))
  # The documents' table of both dialects: a row for every code.
  doc <- readLines(file.path(package_folder(), "src", "engine", "docs", "dialects.md"),
                   warn = FALSE, encoding = "UTF-8")
  rows <- regmatches(doc, regexec("^\\| (-?[0-9]+) \\| (-?[0-9]+) \\| (.*) \\|$", doc))
  rows <- do.call(rbind, rows[lengths(rows) == 4L])
  expect_false(anyDuplicated(rows[, 2]) > 0L)
  expect_setequal(rows[, 2], c(contract$number, own$standard))
  shown <- match(own$standard, rows[, 2])
  expect_identical(rows[shown, 3], own$alternate)
  expect_identical(rows[shown, 4], own$meaning)
})

test_that("a .Call the package cannot decode is an internal error, raised before the call", {
  local_engine()
  ns <- asNamespace("vorn")
  journal_clear()
  # A .C entry point has no result form; a form the package does not decode
  # is refused like a missing one; and each way of calling asks for its form.
  calls <- list(
    quote(native_call(ext_GetCaseCount)),
    quote(native_call("ext_GetFileHandles")),
    quote(native_code_call(ext_GetFileHandles)),
    quote(native_result(ext_SetDataToVORN, "ds", list())))
  for (call in calls) {
    err <- expect_error(eval(call, ns), class = "vorn_error", info = deparse(call))
    expect_identical(err$code, 8015L)
    expect_match(conditionMessage(err), "the .Call entry point .* has no", info = deparse(call))
  }
  forms <- ns$call_forms
  unlockBinding("call_forms", ns)
  assign("call_forms", replace(forms, "ext_GetFileHandles", "text_set"), ns)
  err <- tryCatch(expect_error(vorn_file_handles(), class = "vorn_error"), finally = {
    assign("call_forms", forms, ns)
    lockBinding("call_forms", ns)
  })
  expect_identical(err$code, 8015L)
  expect_match(conditionMessage(err), "ext_GetFileHandles has no result form", fixed = TRUE)
  expect_identical(conditionCall(err), quote(vorn_file_handles()))
  expect_identical(calls_of("GetFileHandles"), character())
})

test_that("every code of the library's and of the engine's tables has a meaning", {
  codes <- codes_script()
  skip_if(is.null(codes), "the package's sources are not at hand")
  tables <- codes$read_tables(package_folder())
  engine_codes <- tables$engine$standard
  library_codes <- tables$library$code[tables$library$source == "library"]
  expect_gt(length(engine_codes), 50L)
  expect_gt(length(library_codes), 5L)
  table <- vorn_codes()
  expect_s3_class(table, "data.frame")
  expect_setequal(names(table), c("code", "meaning", "source"))
  expect_identical(setdiff(c(engine_codes, library_codes), table$code), integer())
  expect_false(anyDuplicated(table$code) > 0L)
  expect_true(all(nzchar(table$meaning)))
  expect_true(all(library_codes %in% table$code[table$source == "library"]))
})

test_that("a code from the engine is a vorn_engine_error naming the user's function", {
  local_engine()
  err <- expect_error(vorn_read_cases(), class = "vorn_engine_error")
  expect_s3_class(err, "vorn_error")
  expect_identical(class(err)[-1L], c("vorn_error", "error", "condition"))
  expect_identical(err$code, 14L)
  expect_identical(err$meaning, "there is no active dataset")
  expect_identical(conditionMessage(err), "there is no active dataset (code 14)")
  expect_identical(conditionCall(err), quote(vorn_read_cases()))
  # Called through do.call, the call still names the function, not its body.
  err <- expect_error(do.call(vorn_dictionary, list()), class = "vorn_engine_error")
  expect_identical(conditionCall(err), quote(vorn_dictionary()))
  # R shows the call before the message, which does not repeat it.
  expect_identical(conditionMessage(err), "there is no active dataset (code 14)")
  shown <- tryCatch(stop(err), error = function(e) paste(capture.output(print(e)), collapse = ""))
  expect_identical(lengths(regmatches(shown, gregexpr("vorn_dictionary", shown))), 1L)
})

test_that("messages name the function the user called, also inside a data step", {
  local_engine()
  cases <- list(
    list(quote(vorn_end_procedure()), 81L, "no procedure is open (code 81)",
         quote(vorn_end_procedure())),
    list(quote(vorn_set_output_language("Klingon")), 3L, "unknown output language (code 3)",
         quote(vorn_set_output_language("Klingon"))),
    list(quote(vorn_create_dataset("x")), 10L, paste(
      "dataset \"x\": the call needs an open data step (code 10); the package has no data",
      "step open: edit datasets inside vorn_data_step()"), quote(vorn_create_dataset("x"))),
    list(quote(vorn_data_step(vorn_close_dataset("nobody"))), 11L,
         "dataset \"nobody\": there is no dataset of that name (code 11)",
         quote(vorn_close_dataset("nobody"))))
  for (case in cases) {
    err <- expect_error(eval(case[[1]]), class = "vorn_engine_error")
    expect_identical(err$code, case[[2]])
    expect_identical(conditionMessage(err), case[[3]])
    expect_identical(conditionCall(err), case[[4]])
  }
})

test_that("an argument refused in R is a vorn_invalid_argument naming function and argument", {
  local_engine()
  err <- expect_error(vorn_read_cases(TRUE), class = "vorn_invalid_argument")
  expect_s3_class(err, "vorn_error")
  expect_identical(err$code, 8012L)
  expect_identical(err$argument, "variables")
  expect_match(conditionMessage(err), "^invalid argument \\(code 8012\\): `variables`")
  expect_identical(conditionCall(err), quote(vorn_read_cases(TRUE)))
  expect_identical(calls_of("GetDataFromVORN"), character())
})

# The message of the condition a call raises in a fresh R process whose
# VORN_HOME is `home` (NA: unset).
not_loaded_message <- function(home) {
  run_fresh(function(home) {
    if (is.na(home)) Sys.unsetenv("VORN_HOME") else Sys.setenv(VORN_HOME = home)
    library(vorn)
    e <- tryCatch(vorn_output_language(), error = function(e) e)
    list(class = class(e), code = e$code, message = conditionMessage(e))
  }, args = list(home = home))
}

test_that("the not-loaded message says what was tried", {
  skip_if_no_engine()
  missing <- file.path(tempdir(), "no-such-folder", "")
  r <- not_loaded_message(missing)
  expect_identical(r$class, c("vorn_not_loaded", "vorn_error", "error", "condition"))
  expect_identical(r$code, 8011L)
  expect_match(r$message, "^the Vorn engine's library is not loaded \\(code 8011\\)")
  expect_match(r$message, paste0(missing, "vornxd_p32.dll"), fixed = TRUE)
  expect_match(r$message, "does not exist", fixed = TRUE)
  expect_no_match(r$message, "trailing separator")

  # A folder without its trailing separator: both paths the loader tried.
  r <- not_loaded_message(sub("/$", "", missing))
  expect_identical(r$code, 8011L)
  expect_match(r$message, sprintf("the libraries tried are \"%svornxd_p32.dll\" and \"%svornxd_p32.dll\"",
                                  sub("/$", "", missing), missing), fixed = TRUE)

  r <- not_loaded_message(NA_character_)
  expect_identical(r$code, 8011L)
  expect_match(r$message, "VORN_HOME is not set", fixed = TRUE)
  expect_match(r$message, "vorn_use_reference_engine()", fixed = TRUE)
})

test_that("the not-loaded message says what is wrong with the file it found", {
  skip_if_no_engine()
  library_in <- function(bytes) {
    folder <- file.path(tempfile("home"), "")
    dir.create(folder)
    writeBin(bytes, file.path(folder, "vornxd_p32.dll"))
    folder
  }
  elf <- function(class, machine) {
    c(as.raw(c(0x7f, 0x45, 0x4c, 0x46, class, 1)), as.raw(rep(0, 12)),
      writeBin(machine, raw(), size = 2L, endian = "little"), as.raw(rep(0, 40)))
  }
  cases <- list(
    list(bytes = raw(), says = "which exists but is empty"),
    list(bytes = charToRaw("not a library at all"), says = "is not a shared library"),
    list(bytes = c(charToRaw("MZ"), as.raw(rep(0, 60))), says = "is a Windows library"),
    list(bytes = elf(1L, 3L), says = "is a 32-bit library"))
  if (R.version$arch == "x86_64") {
    cases[[5]] <- list(bytes = elf(2L, 183L), says = "is a library for AArch64")
  }
  for (case in cases) {
    r <- not_loaded_message(library_in(case$bytes))
    expect_identical(r$code, 8011L)
    expect_match(r$message, case$says, fixed = TRUE, info = case$says)
  }
  # VORN_HOME naming the library itself: the folder that holds it is advised.
  home <- library_in(raw())
  r <- not_loaded_message(file.path(home, "vornxd_p32.dll"))
  expect_match(r$message, sprintf("must name the folder that holds the engine's library (\"%s/\")",
                                  sub("/$", "", home)), fixed = TRUE)
  expect_no_match(r$message, "vornxd_p32.dll/\"", fixed = TRUE)
})

test_that("a call site adds its object and next step to an engine's refusal, once", {
  local_engine()
  f <- function() vorn_read_cases()
  err <- expect_error(about("the thing", about("inner", f(), function(e) "do this")),
                      class = "vorn_engine_error")
  expect_identical(conditionMessage(err), paste(
    "inner: there is no active dataset (code 14); do this"))
  expect_identical(err$code, 14L)
  expect_identical(conditionCall(err), quote(vorn_read_cases()))
  # A name or advice that fails itself is left out; the refusal stays.
  err <- expect_error(about(function() stop("no"), f(), function(e) stop("no")),
                      class = "vorn_engine_error")
  expect_identical(conditionMessage(err), "there is no active dataset (code 14)")
  # Other conditions pass untouched.
  err <- expect_error(about("x", vorn_read_cases(n = -1)), class = "vorn_invalid_argument")
  expect_no_match(conditionMessage(err), "^x: ")
  err <- expect_error(vorn_set_temp_folder(file.path(tempdir(), "no such folder")),
                      class = "vorn_engine_error")
  expect_match(conditionMessage(err), sprintf('^folder "%s": ',
                                             file.path(tempdir(), "no such folder")))
  err <- expect_error(vorn_graphic(file.path(tempdir(), "none.png")), class = "vorn_engine_error")
  expect_match(conditionMessage(err), 'file ".*none.png": ')
})

test_that("an engine's code equal to one of the library's takes the profile's meaning", {
  local_engine()
  mine <- vorn_engine_profile("mine", codes = data.frame(
    code = c(56, 57, 14), meaning = c("engine's 56", "engine's 57", "no active dataset")))
  old <- vorn_set_engine_profile(mine)
  on.exit(vorn_set_engine_profile(old), add = TRUE)
  # From a call that is not the case writer, and from the writer for
  # columns that fit their variables: the engine's.
  engine("fail SetActive 56")
  err <- expect_error(vorn_set_active("a"), class = "vorn_engine_error")
  expect_identical(err$meaning, "engine's 56")
  expect_match(conditionMessage(err), "engine's 56 (code 56)", fixed = TRUE)
  engine("fail clear")
  engine("fail InsertCase 57")
  err <- expect_error(vorn_data_step(vorn_create_dataset_from("w", data.frame(x = 1))),
                      class = "vorn_engine_error")
  expect_identical(c(err$code, err$meaning), c("57", "engine's 57"))
  engine("fail clear")
  # The table keeps the profile's row beside the library's, saying whose.
  codes <- vorn_codes()
  rows <- codes[codes$code %in% c(56L, 57L), ]
  expect_identical(rows$source, c("library", "mine", "library", "mine"))
  expect_identical(rows$meaning[rows$source == "mine"], c("engine's 56", "engine's 57"))
  expect_false(anyDuplicated(codes[c("code", "source")]) > 0L)
  # A profile without the code: no borrowed meaning.
  vorn_set_engine_profile(vorn_engine_profile("bare"))
  engine("fail SetActive 56")
  err <- expect_error(vorn_set_active("a"), class = "vorn_engine_error")
  expect_identical(err$meaning, NA_character_)
  engine("fail clear")
  # The library's own 56 and 57: a column whose R type does not fit.
  expect_true(vorn:::writer_made(56L, list(list(values = 1)), 4L))
  expect_true(vorn:::writer_made(57L, list(list(values = factor("a"))), 0L))
  expect_false(vorn:::writer_made(57L, list(list(values = c(TRUE, NA))), 0L))
  expect_false(vorn:::writer_made(12L, list(list(values = 1)), 4L))
})
