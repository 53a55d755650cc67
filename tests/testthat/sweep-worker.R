# The bad-input sweep, run in a subprocess of its own (see test-sweep.R).
#
# Every registered .C and .Call entry point is called with one argument at a
# time replaced by an odd value, the others holding a valid representative
# value, against a small engine fixture rebuilt before each call.  The calls
# run in forked children, a batch each; when a child dies, the input it was
# running is recorded and the next child starts after it.  The result is a
# data frame with one row per call.  Files go into a folder the caller
# owns: a child that aborts removes the temporary folder of R's session.

sweep_dll <- "RInvokeVorn"

# ---------------------------------------------------------------------------
# The engine fixture.

sweep_has_engine <- FALSE

sweep_engine <- function(command) vorn:::reference_control(command)

sweep_c <- function(name, ...) .C(name, ..., PACKAGE = sweep_dll)$err

tk <- list("Outline", "Title", "Sub", 0L)
dk <- list("group", 0L, 1L, 0L, 0L)

sweep_graphic <- NULL

# The active dataset "ds": x (number), s (string of 4), y (number), three
# cases, value labels, attributes, a multiple-response set, a split on s;
# then the state an entry point needs, in Unicode mode or in the engine's
# code page.
sweep_prepare <- function(state, utf8 = TRUE) {
  if (!sweep_has_engine) return(invisible())  # no engine
  e <- sweep_engine
  e("reset")
  e("fixture dataset ds")
  e("fixture variable ds x 0")
  e("fixture variable ds s 4")
  e("fixture variable ds y 0")
  e("fixture cases ds 3")
  e("dict nlabel ds x 1 one")
  e("dict clabel ds s s1 first")
  e("dict attribute ds x role input output")
  e("dict fileattribute ds origin survey")
  e("dict mrset ds m1 Label 1 yes 0 x y")
  e("handle add h1")
  if (!utf8) e("set utf8 0")
  switch(state,
    base = NULL,
    step = sweep_c("ext_StartDataStep", err = 0L),
    split = {
      e("fixture split ds s")
      sweep_c("ext_MakeCaseCursor", "r", err = 0L)
      sweep_c("ext_NextCase", err = 0L)
    },
    split_end = {
      e("fixture split ds s")
      sweep_c("ext_MakeCaseCursor", "r", err = 0L)
      # The cursor on the group's last case.
      for (i in 1:3) sweep_c("ext_NextCase", err = 0L)
    },
    cursor = {
      sweep_c("ext_MakeCaseCursor", "r", err = 0L)
      sweep_c("ext_NextCase", err = 0L)
    },
    table = ,
    cell = {
      sweep_c("ext_StartProcedure", "P", err = 0L)
      do.call(sweep_c, c(list("ext_StartPivotTable"), tk, err = 0L))
      do.call(sweep_c, c(list("ext_AddDimension"), tk, dk, err = 0L))
      do.call(sweep_c, c(list("ext_AddStringCategory"), tk, dk, "a", err = 0L))
      if (state == "cell") do.call(sweep_c, c(list("ext_SetNumberCell"), tk, dk, 1, err = 0L))
    },
    xpath = {
      sweep_c("ext_StartProcedure", "P", err = 0L)
      sweep_c("ext_PostOutput", "posted", 6L, err = 0L)
      sweep_c("ext_EndProcedure", err = 0L)
      sweep_c("ext_CreateXPathDictionary", "h", err = 0L)
    },
    newvars = ,
    header = {
      sweep_c("ext_AllocNewVarsBuffer", 1L, err = 0L)
      if (state == "header") .Call("ext_SetVarNameAndType", list("v1"), list(0L), integer(1),
                                   PACKAGE = sweep_dll)
    },
    stop("unknown state ", state))
  invisible()
}

# ---------------------------------------------------------------------------
# Valid representative arguments (the error slot included) and the state
# each entry point is called in.

# .C: by registered type, then the pivot-table keys by position, then these.
c_representatives <- list(
  ext_StartProcedure = list("P2", 0L),
  ext_MakeCaseCursor = list("r", 0L),
  ext_SplitChange = list("s1", 0L),
  ext_SetRTempFolderToVORN = list(NULL, 0L),  # an existing folder, filled in at start
  ext_CreateXPathDictionary = list("h2", 0L),
  ext_RemoveXPathHandle = list("h", 0L),
  ext_SetOutputLanguage = list("German", 0L),
  ext_TransCode = list("", "text", 0L),
  ext_PostOutput = list("posted", 6L, 0L),
  ext_InsertCase = list("ds", 1L, 0L),
  ext_SetRecordBrowserOutput = list("record", 1L, 0L),
  ext_SetVarLabelInDS = list("ds", 0L, "label", 0L),
  ext_SetVarMeasurementLevelInDS = list("ds", 0L, "scale", 0L),
  ext_GetVarNameInDS = list("ds", 0L, "", 0L),
  ext_CreateDataset = list("new", 0L, 0L, 0L),
  ext_GetVarTypeInDS = list("ds", 1L, 0L, 0L),
  ext_GetNumericValue = list(0L, 0, 0L, 0L),
  ext_GetStringValue = list(1L, "", 4L, 0L, 0L),
  ext_EngineExtension = list("dialect", "", 0L, 0L),
  ext_AddTextBlock = list("Notes", "line", "", 1L, 0L),
  ext_SetVarCValueLabelInDS = list("ds", 1L, "s2", "second", 0L),
  ext_InsertVariable = list("ds", 3L, "z", 0L, 0L),
  ext_SetVarNValueLabelInDS = list("ds", 0L, 2, "two", 0L),
  ext_SetCCellValue = list("ds", 0L, 1L, "ab", 0L),
  ext_SetNCellValue = list("ds", 0L, 0L, 2.5, 0L),
  ext_GetVariableFormatType = list(0L, 0L, 0L, 0L, 0L),
  ext_SetVarFormatInDS = list("ds", 0L, 5L, 8L, 2L, 0L),
  ext_GetVarCMissingValues = list(1L, 0L, "", "", "", 0L),
  ext_GetVarNMissingValues = list(0L, 0L, 0, 0, 0, 0L),
  ext_SetVarCMissingValuesInDS = list("ds", 1L, 1L, "a", "b", "c", 0L),
  ext_SetVarNMissingValuesInDS = list("ds", 0L, 1L, 9, 8, 7, 0L),
  ext_AllocNewVarsBuffer = list(1L, 0L),
  ext_SetFormatSpecMean = list(2L, 0L),
  ext_SetFormatSpecVariable = list(0L, 0L),
  ext_SetFormatSpecStdDev = list(2L, 0L),
  ext_SetFormatSpecDifference = list(2L, 0L),
  ext_SetFormatSpecSum = list(2L, 0L),
  ext_GetVariableName = list("", 0L, 0L),
  ext_GetVariableLabel = list("", 0L, 0L),
  ext_GetVariableFormat = list("", 0L, 0L),
  ext_GetVarCountInDS = list("ds", 0L, 0L),
  ext_GetGraphic = list(NULL, 0L)  # an existing file, filled in at start
)

# Per entry point after the pivot-table key and dimension key: what follows.
c_pivot_tails <- list(
  ext_AddDimension = list(),
  ext_AddNumberCategory = list(1.5),
  ext_AddStringCategory = list("b"),
  ext_AddVarNameCategory = list(0L),
  ext_AddVarValueStringCategory = list(1L, "s1"),
  ext_AddVarValueDoubleCategory = list(0L, 1),
  ext_SetNumberCell = list(1.5),
  ext_SetStringCell = list("cell"),
  ext_SetDateCell = list("2024-02-29"),
  ext_SetVarNameCell = list(0L),
  ext_SetVarValueStringCell = list(1L, "s1"),
  ext_SetVarValueDoubleCell = list(0L, 1),
  ext_AddCellFootnotes = list("note"),
  ext_AddDimFootnotes = list("note"),
  ext_AddCategoryFootnotes = list("note")
)

c_type_default <- function(type) {
  switch(type, character = "ds", integer = 0L, double = 1.5, logical = TRUE,
         stop("no representative for type ", type))
}

c_representative <- function(name, types) {
  if (!is.null(c_representatives[[name]])) {
    args <- c_representatives[[name]]
    if (name == "ext_GetGraphic") args[[1]] <- sweep_graphic
    if (name == "ext_SetRTempFolderToVORN") args[[1]] <- dirname(sweep_graphic)
    return(args)
  }
  if (name == "ext_StartPivotTable") return(list("Outline", "Second", "Sub", 0L, 0L))
  n <- length(types)
  args <- lapply(types, c_type_default)
  is_tk <- n >= 5 && identical(types[1:4], c("character", "character", "character", "integer"))
  if (is_tk) {
    args[1:4] <- tk
    dk_types <- c("character", "integer", "integer", "integer", "integer")
    if (n >= 10 && identical(types[5:9], dk_types)) {
      args[5:9] <- if (name == "ext_AddDimension") list("second", 1L, 1L, 0L, 0L) else dk
      tail <- c_pivot_tails[[name]]
      if (length(tail) > 0) args[10:(9 + length(tail))] <- tail
    } else if (n == 6) {
      args[[5]] <- if (types[[5]] == "character") "note" else 5L
    }
  }
  args[[n]] <- 0L
  args
}

c_states <- c(
  ext_EndDataStep = "step", ext_CreateDataset = "step", ext_CloseDataset = "step",
  ext_InsertVariable = "step", ext_InsertCase = "step", ext_SetNCellValue = "step",
  ext_SetCCellValue = "step", ext_SetVarLabelInDS = "step",
  ext_SetVarFormatInDS = "step", ext_SetVarMeasurementLevelInDS = "step",
  ext_SetVarNMissingValuesInDS = "step", ext_SetVarCMissingValuesInDS = "step",
  ext_SetVarNValueLabelInDS = "step", ext_SetVarCValueLabelInDS = "step",
  ext_RemoveCaseCursor = "cursor", ext_NextCase = "cursor",
  ext_GetCursorPosition = "cursor", ext_GetNumericValue = "cursor",
  ext_GetStringValue = "cursor", ext_IsEndSplit = "split",
  ext_SplitChange = "split_end", ext_AddCellFootnotes = "cell",
  ext_RemoveXPathHandle = "xpath", ext_CommitHeader = "header",
  ext_EndProcedure = "table", ext_PostOutput = "table", ext_AddTextBlock = "table"
)

c_state <- function(name, types) {
  if (!is.na(c_states[name])) return(c_states[[name]])
  if (startsWith(name, "ext_SetFormatSpec")) return("table")
  n <- length(types)
  if (n >= 5 && identical(types[1:4], c("character", "character", "character", "integer"))) {
    return("table")
  }
  "base"
}

# .Call: the arguments (the error slot last) and the state, from the one
# table of helper-registry.R.
call_representatives <- lapply(of_style(".Call"), function(e) {
  list(e$state, c(e$args, list(integer(1))))
})

# ---------------------------------------------------------------------------
# The odd values.  Each is made anew for every call (the entry points write
# into vectors in place).  `zero` marks the zero-length vectors.

latin1_text <- function() {
  x <- "caf\xe9"
  Encoding(x) <- "latin1"
  x
}
bytes_text <- function() {
  x <- "caf\xe9"
  Encoding(x) <- "bytes"
  x
}

# The large values are made once: no entry point changes a text or a list.
big_values <- list(text = strrep("x", 2^20), list = as.list(seq_len(1e5)))

odd_values <- list(
  # zero-length vectors
  "character(0)" = list(zero = TRUE, make = function() character(0)),
  "integer(0)" = list(zero = TRUE, make = function() integer(0)),
  "double(0)" = list(zero = TRUE, make = function() double(0)),
  "logical(0)" = list(zero = TRUE, make = function() logical(0)),
  "list()" = list(zero = TRUE, make = function() list()),
  # missing and special numbers
  "NA_character_" = list(make = function() NA_character_),
  "NA_integer_" = list(make = function() NA_integer_),
  "NA_real_" = list(make = function() NA_real_),
  "NA" = list(make = function() NA),
  "NaN" = list(make = function() NaN),
  "Inf" = list(make = function() Inf),
  "-Inf" = list(make = function() -Inf),
  # negative and huge integers, and numbers beyond them
  "-1L" = list(make = function() -1L),
  "-.Machine$integer.max" = list(make = function() -.Machine$integer.max),
  ".Machine$integer.max" = list(make = function() .Machine$integer.max),
  "-1" = list(make = function() -1),
  "0.5" = list(make = function() 0.5),
  "2^31" = list(make = function() 2^31),
  "-2^31" = list(make = function() -2^31),
  "1e308" = list(make = function() 1e308),
  # texts
  "\"\"" = list(make = function() ""),
  "1 MB text" = list(make = function() big_values$text),
  "invalid UTF-8 text" = list(make = function() rawToChar(as.raw(c(0x61, 0xff, 0xfe, 0x62)))),
  "latin1 text" = list(make = latin1_text),
  "bytes text" = list(make = bytes_text),
  "non-ASCII text" = list(make = function() "stra\u00dfe"),
  "two texts" = list(make = function() c("a", "b")),
  # other R types
  "TRUE" = list(make = function() TRUE),
  "7L" = list(make = function() 7L),
  "2.5" = list(make = function() 2.5),
  "\"x\"" = list(make = function() "x"),
  "1i" = list(make = function() 1i),
  "as.raw(1)" = list(make = function() as.raw(1)),
  "factor" = list(make = function() factor("b", levels = c("a", "b"))),
  "environment" = list(make = function() new.env()),
  "symbol" = list(make = function() quote(x)),
  "call" = list(make = function() quote(f(x))),
  "pairlist" = list(make = function() pairlist(1L, 2L)),
  "external pointer" = list(make = function() methods::new("externalptr")),
  "S4 object" = list(make = function() methods::getClass("numeric")),
  # a list for a scalar, a scalar for a list
  "list(0L)" = list(make = function() list(0L)),
  "list(\"x\")" = list(make = function() list("x")),
  "list(NULL)" = list(make = function() list(NULL)),
  "list(function)" = list(make = function() list(function() 1)),
  "list(list(0L))" = list(make = function() list(list(0L))),
  "list(as.raw(1))" = list(make = function() list(as.raw(1))),
  "list(NA)" = list(make = function() list(NA)),
  "list(NaN)" = list(make = function() list(NaN)),
  "list(character(0))" = list(make = function() list(character(0))),
  "list(environment)" = list(make = function() list(new.env())),
  "list(0L, \"x\", NULL)" = list(make = function() list(0L, "x", NULL)),
  "long list" = list(make = function() big_values$list),
  # NULL, functions
  "NULL" = list(make = function() NULL),
  "closure" = list(make = function() function(x) x),
  "builtin" = list(make = function() sum),
  "special" = list(make = function() `if`),
  # huge lengths without the memory: ALTREP sequences
  "1:2e9" = list(call_only = TRUE, make = function() 1:2e9),
  "long vector" = list(call_only = TRUE, make = function() 1:(2^31 + 1))
)

# ---------------------------------------------------------------------------
# The cases.

# The registered type of each .C argument, learnt from R's own check: with
# the arguments before it of their known types and every later one raw (a
# type no entry point takes), R names argument k when the candidate for it
# is of the wrong type and argument k + 1 otherwise.  The last argument's
# type is the one candidate left when all others are refused, so that the
# entry point itself never runs.
probe_c_types <- function(name, n) {
  candidates <- list(logical = TRUE, double = 1.5, character = "x", complex = 1i,
                     raw = as.raw(1), list = list(1), integer = 1L)
  filler <- as.raw(0)
  types <- character(n)
  refused_at <- function(args) {
    m <- tryCatch({
      do.call(.C, c(list(name), args, list(PACKAGE = sweep_dll)))
      ""
    }, error = conditionMessage)
    k <- regmatches(m, regexpr("(?<=wrong type for argument )[0-9]+", m, perl = TRUE))
    if (length(k) == 1) as.integer(k) else NA_integer_
  }
  for (k in seq_len(n)) {
    known <- lapply(types[seq_len(k - 1)], c_type_default)
    left <- names(candidates)
    for (type in names(candidates)) {
      if (k == n && length(left) == 1) break
      at <- refused_at(c(known, list(candidates[[type]]), rep(list(filler), n - k)))
      if (!identical(at, k)) break
      left <- setdiff(left, type)
    }
    types[[k]] <- if (length(left) == 1) left else type
  }
  types
}

# One row per call: style, entry point, position, odd value's label and
# whether R's bounds check of .C arguments is on.
make_cases <- function(routines) {
  blocks <- list()
  add <- function(style, name, types, state, labels, bounds, utf8 = TRUE,
                  positions = seq_along(types)) {
    k <- rep(positions, each = length(labels))
    if (length(k) == 0) return()
    blocks[[length(blocks) + 1]] <<- data.frame(
      style = style, name = name, position = k, value = rep(labels, length(positions)),
      type = types[k], types = paste(types, collapse = ","), bounds = bounds,
      state = state, utf8 = utf8, stringsAsFactors = FALSE)
  }
  # Texts once more with the engine in its code page.
  texts <- c("\"\"", "NA_character_", "1 MB text", "invalid UTF-8 text", "latin1 text",
             "non-ASCII text")
  c_labels <- names(odd_values)[!vapply(odd_values, function(v) isTRUE(v$call_only), TRUE)]
  for (name in names(routines$.C)) {
    types <- probe_c_types(name, routines$.C[[name]]$numParameters)
    state <- c_state(name, types)
    add(".C", name, types, state, c_labels, TRUE)
    # Without the bounds check R hands a zero-length vector's data as it
    # is: what the entry point does with it then is what users get.
    add(".C", name, types, state, c("integer(0)", "double(0)"), FALSE)
    add(".C", name, types, state, texts, TRUE, utf8 = FALSE,
        positions = which(types == "character"))
  }
  for (name in names(routines$.Call)) {
    n <- routines$.Call[[name]]$numParameters
    state <- call_representatives[[name]][[1]]
    add(".Call", name, rep(NA_character_, n), state, names(odd_values), TRUE)
    add(".Call", name, rep(NA_character_, n), state, texts, TRUE, utf8 = FALSE)
  }
  cases <- do.call(rbind, blocks)
  # One call per entry point with every argument as representative.
  baseline <- cases[!duplicated(cases$name), ]
  baseline$position <- 0L
  baseline$value <- "representative"
  baseline$type <- NA_character_
  baseline$bounds <- TRUE
  baseline$utf8 <- TRUE
  cases <- rbind(baseline, cases)
  cases$types[cases$style == ".Call"] <- NA_character_
  cases
}

# ---------------------------------------------------------------------------
# One call.

# R's own refusals of a .C call, before or after the entry point runs
# (an over-run is the entry point's fault and is not among them).
r_check_patterns <- c("wrong type for argument", "long vectors \\(argument",
                      "NA/NaN/Inf in foreign function call", "NAs in foreign function call",
                      "invalid mode", "Incorrect number of arguments",
                      "translating strings with \"bytes\" encoding",
                      "character variables must be duplicated")

# Entry points that leave the engine holding what they opened.
hands_out <- "ext_MakeCaseCursor"

# .C entry points whose last argument is an output, not an error slot.
no_error_slot <- "ext_IsUTF8mode"

# The engine's account: what it handed out and has not got back, and the
# releases of things it did not hand out.
account_now <- function() {
  if (!sweep_has_engine) return(c(outstanding = 0L, bad = 0L))
  lines <- strsplit(sweep_engine("account"), "\n", fixed = TRUE)[[1]]
  num <- function(key) as.integer(sub(".* ", "", lines[startsWith(lines, key)][1]))
  c(outstanding = num("outstanding "), bad = num("bad "))
}

# The code a .Call entry point reported: the tail of its result, else its
# error slot (a value-label query without the engine returns NULL), unless
# the slot is the odd value: then there is no code to see.
result_code <- function(result, errv, odd_slot) {
  if (is.null(result)) {
    usable <- !odd_slot && is.integer(errv) && length(errv) >= 1
    return(if (usable) errv[[1]] else NA_integer_)
  }
  tail_of <- function(x) {
    if (is.list(x) && length(x) > 0) return(tail_of(x[[length(x)]]))
    if ((is.character(x) || is.integer(x)) && length(x) > 0) {
      return(suppressWarnings(as.integer(x[[length(x)]])))
    }
    NA_integer_
  }
  tail_of(result)
}

run_case <- function(case) {
  odd <- if (case$position > 0) odd_values[[case$value]]$make()
  # A .C call that R refuses for the value's type needs no fixture.
  reaches <- case$style == ".Call" || case$position == 0 || identical(typeof(odd), case$type)
  if (reaches) sweep_prepare(case$state, case$utf8)
  account_before <- account_now()
  if (case$style == ".C") {
    args <- c_representative(case$name, strsplit(case$types, ",")[[1]])
  } else {
    args <- call_representatives[[case$name]][[2]]
  }
  if (case$position > 0) args[case$position] <- list(odd)
  warning_text <- NA_character_
  options(CBoundsCheck = case$bounds)
  outcome <- withCallingHandlers(
    tryCatch({
      if (case$style == ".C") {
        r <- do.call(.C, c(list(case$name), args, list(NAOK = TRUE, PACKAGE = sweep_dll)),
                     quote = TRUE)
        slot <- r[[length(r)]]
        has_code <- is.integer(slot) && length(slot) >= 1 && !case$name %in% no_error_slot
        list(kind = "returned", code = if (has_code) slot[[1]] else NA_integer_)
      } else {
        r <- do.call(.Call, c(list(case$name), args, list(PACKAGE = sweep_dll)),
                     quote = TRUE)
        list(kind = "returned", code = result_code(r, args[[length(args)]], case$position == length(args)),
             form = typeof(r))
      }
    }, error = function(e) {
      m <- conditionMessage(e)
      kind <- if (any(vapply(r_check_patterns, grepl, TRUE, m))) "R check"
              else if (grepl("over-run", m)) "over-run" else "R error"
      list(kind = kind, code = NA_integer_, message = m)
    }),
    warning = function(w) {
      warning_text <<- conditionMessage(w)
      invokeRestart("muffleWarning")
    })
  options(CBoundsCheck = TRUE)
  account_change <- account_now() - account_before
  # A code the caller put into the error slot may come back as it was
  # (a vectorised query asks nothing then): that is no refusal.
  slot_value <- if (case$position == length(args) && length(odd) == 1 &&
                    typeof(odd) %in% c("integer", "double")) unclass(odd) else NULL
  if (outcome$kind == "returned" && !is.null(slot_value) && !is.na(outcome$code) &&
      identical(as.double(outcome$code), as.double(slot_value))) {
    outcome$kind <- "code kept"
  }
  if (outcome$kind == "returned" && account_change[["bad"]] > 0) {
    outcome$kind <- "bad release"
  } else if (outcome$kind == "returned" && account_change[["outstanding"]] > 0 &&
             !case$name %in% hands_out) {
    outcome$kind <- "left behind"
  } else if (outcome$kind == "returned" && !is.na(warning_text)) {
    outcome$kind <- "warning"
    outcome$message <- warning_text
  }
  outcome
}

# ---------------------------------------------------------------------------
# The children.

clean_text <- function(x) substr(gsub("[\t\n\r]", " ", x), 1, 300)

# Runs cases[from..to] in this process, one line per finished call.
run_batch <- function(cases, from, to, file) {
  con <- file(file, open = "a")
  on.exit(close(con))
  for (i in seq.int(from, to)) {
    o <- run_case(lapply(cases, `[[`, i))
    writeLines(paste(i, o$kind, o$code, if (is.null(o$form)) "" else o$form,
                     clean_text(if (is.null(o$message)) "" else o$message), sep = "\t"), con)
    flush(con)
  }
  invisible(TRUE)
}

read_lines <- function(file) {
  if (!file.exists(file)) return(data.frame(i = integer(), kind = character(),
                                            code = integer(), form = character(),
                                            message = character()))
  lines <- readLines(file, warn = FALSE)
  parts <- strsplit(lines, "\t", fixed = TRUE)
  data.frame(i = as.integer(vapply(parts, `[`, "", 1)),
             kind = vapply(parts, `[`, "", 2),
             code = suppressWarnings(as.integer(vapply(parts, `[`, "", 3))),
             form = vapply(parts, function(p) if (length(p) >= 4) p[[4]] else "", ""),
             message = vapply(parts, function(p) if (length(p) >= 5) p[[5]] else "", ""),
             stringsAsFactors = FALSE)
}

# Runs every case in forked children of `batch` cases each; a child that
# dies (or stays silent for `patience` seconds) is charged with the case it
# was running, and the next child starts after that case.
run_all <- function(cases, dir, batch = 2000, patience = 60) {
  file <- file.path(dir, "outcomes.tsv")
  n <- nrow(cases)
  children <- 0L
  from <- 1L
  while (from <= n) {
    to <- min(n, from + batch - 1L)
    children <- children + 1L
    job <- parallel::mcparallel(run_batch(cases, from, to, file), silent = TRUE)
    last_progress <- Sys.time()
    seen <- nrow(read_lines(file))
    hung <- FALSE
    repeat {
      got <- suppressWarnings(parallel::mccollect(job, wait = FALSE, timeout = 1))
      if (!is.null(got)) break
      now_seen <- nrow(read_lines(file))
      if (now_seen > seen) {
        seen <- now_seen
        last_progress <- Sys.time()
      }
      if (difftime(Sys.time(), last_progress, units = "secs") > patience) {
        tools::pskill(job$pid, tools::SIGKILL)
        suppressWarnings(parallel::mccollect(job, wait = TRUE))
        hung <- TRUE
        break
      }
    }
    suppressWarnings(parallel::mccollect(job, wait = TRUE, timeout = 5))
    # R removes its session's temporary folder when it aborts, the one it
    # shares with its forked children included.
    tempdir(check = TRUE)
    done <- read_lines(file)
    finished <- if (nrow(done) > 0) max(done$i) else from - 1L
    if (finished >= to) {
      from <- to + 1L
    } else {
      killer <- finished + 1L
      cat(paste(killer, if (hung) "hang" else "crash", NA, "", "", sep = "\t"), "\n",
          file = file, append = TRUE, sep = "")
      from <- killer + 1L
    }
  }
  done <- read_lines(file)
  done <- done[!duplicated(done$i), ]
  done <- done[order(done$i), ]
  out <- cbind(cases[done$i, ], done[, c("kind", "code", "form", "message")])
  attr(out, "children") <- children
  out
}

# The whole sweep: the registered entry points of the loaded library, the
# cases, their outcomes.  Without an engine at VORN_HOME, the same cases
# (those in the code page aside) with no fixture.
sweep_run <- function(dir, batch = 2000) {
  suppressPackageStartupMessages(library(vorn))
  engine <- file.path(Sys.getenv("VORN_HOME"), "vornxd_p32.dll")
  sweep_has_engine <<- file.exists(engine)
  sweep_graphic <<- file.path(dir, "graphic.png")
  writeLines("graphic", sweep_graphic)
  routines <- getDLLRegisteredRoutines(sweep_dll)
  missing <- setdiff(names(routines$.Call), names(call_representatives))
  if (length(missing) > 0) {
    stop("no representative arguments for ", paste(missing, collapse = ", "))
  }
  cases <- make_cases(routines)
  if (!sweep_has_engine) cases <- cases[cases$utf8, ]
  run_all(cases, dir, batch = batch)
}
