# Every exported function called with each of its arguments replaced by a
# bad value: no call may crash R, and every failure is a vorn_error.  The
# calls run in a separate R process, many per process; after a crash the
# sweep records the crashing call and goes on in a new process.

# Valid arguments of every exported function, against the fixture made by
# sweep_fixture(): the active dataset "sweep" (n numeric, s string of 8
# bytes, g numeric; 3 cases), an open data step where `step` is set and an
# open procedure where `procedure` is set.  A profile's file for the
# profile readers.
sweep_profile_file <- tempfile("sweep-profile", fileext = ".dcf")
vorn_write_engine_profile(vorn_reference_profile(), sweep_profile_file)
sweep_table <- list(
  vorn_apply_runtime_locale = list(),
  vorn_attributes = list(variable = "n"),
  vorn_case_count = list(),
  vorn_check_engine = list(profile = vorn_reference_profile(), output = FALSE),
  vorn_close_dataset = list(dataset = "other", step = TRUE),
  vorn_codes = list(),
  vorn_contract_profile = list(),
  vorn_create_dataset = list(dataset = "made", replace = TRUE, activate = FALSE, step = TRUE),
  vorn_create_dataset_from = list(dataset = "made", data = data.frame(a = 1:2, b = c("x", "y")),
                                  replace = TRUE, activate = FALSE, row_names = "rn",
                                  step = TRUE),
  vorn_data_step = list(code = 1),
  vorn_dataset_variables = list(dataset = "sweep"),
  vorn_datasets = list(opened = FALSE),
  vorn_define_variables = list(names = c("new1", "new2"), types = c(0, 4)),
  vorn_dictionary = list(),
  vorn_discover_engine = list(name = "found"),
  vorn_dimension_key = list(name = "d", place = "row", position = 1L, hide_name = FALSE,
                            hide_labels = FALSE),
  vorn_end_data_step = list(step = TRUE),
  vorn_end_procedure = list(procedure = TRUE),
  vorn_engine_profile = list(name = "mine", codes = data.frame(code = 1L, meaning = "one"),
                             date_types = 1L, datetime_types = 2L, number_format = 3L,
                             date_format = c(1L, 10L), datetime_format = c(2L, 19L),
                             date_origin = as.POSIXct("1970-01-01", tz = "UTC"),
                             seconds_per_unit = 1, name_bytes = c(1L, 8L),
                             names_ignore_case = FALSE, name_forbidden = " ",
                             dataset_name_bytes = c(1L, 8L), widest_string = 10L,
                             measurement_levels = c(unknown = "u", nominal = "n",
                                                    ordinal = "o", scale = "s"),
                             missing_formats = c(none = 0L, one = 1L, two = 2L, three = 3L,
                                                 range = 4L, range_one = 5L),
                             mr_set_kinds = c(dichotomies = 1L, categories = 2L),
                             dimension_places = c(row = 1L, column = 2L, layer = 3L),
                             output_page = FALSE, graphic_text = "path",
                             format_types = c(F = 3L, DATE = 1L), code_page = "WINDOWS-1252"),
  vorn_file_attributes = list(),
  vorn_file_handles = list(),
  vorn_for_each_split_group = list(FUN = nrow, variables = c("n", "s"),
                                   keep_user_missing = FALSE, missing_as_na = TRUE,
                                   factors = TRUE, logicals = TRUE, dates = TRUE,
                                   variable_labels = TRUE, labelled = FALSE),
  vorn_format_spec = list(kind = "Mean", param = 1L),
  vorn_get_engine_profile = list(),
  vorn_graphic = list(path = "no-such-graphic.png"),
  vorn_insert_case = list(dataset = "sweep", index = 1, step = TRUE),
  vorn_insert_variable = list(dataset = "sweep", name = "added", type = 0L, index = 1,
                              step = TRUE),
  vorn_locale = list(),
  vorn_missing_values = list(variable = "n"),
  vorn_mr_sets = list(),
  vorn_output_html = list(),
  vorn_output_language = list(),
  vorn_output_width = list(),
  vorn_pivot_table = list(x = table(a = c(1, 1, 2), b = c("x", "y", "x"), c = c("u", "u", "v")),
                          title = "T", caption = "C", outline = "O", subtype = "Table",
                          rows = "R", columns = "K", layers = "L", format = "Count",
                          param = 0L, notes = array(NA_character_, c(2, 2, 2)),
                          title_note = "t", outline_note = "o", procedure = TRUE),
  vorn_plot = list(plot = quote(graphics::plot(1:3)), width = 240, height = 180, res = 72,
                   label = "A plot"),
  vorn_post_output = list(text = "posted"),
  vorn_read_cases = list(variables = c("n", "s"), n = 2, keep_user_missing = FALSE,
                         missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                         dates = TRUE, variable_labels = TRUE, labelled = FALSE),
  vorn_read_engine_profile = list(file = sweep_profile_file),
  vorn_read_split_groups = list(variables = 1:2, keep_user_missing = FALSE,
                                missing_as_na = TRUE, factors = TRUE, logicals = TRUE,
                                dates = TRUE, variable_labels = TRUE, labelled = FALSE),
  vorn_record_browser = list(text = "browse", enabled = TRUE),
  vorn_reference_engine = list(),
  vorn_reference_profile = list(dialect = "standard"),
  vorn_runtime_locale = list(),
  vorn_set_active = list(dataset = "sweep"),
  vorn_set_attribute = list(dataset = "sweep", variable = "n", name = "role",
                            values = c("a", "b"), step = TRUE),
  vorn_set_engine_profile = list(profile = vorn_reference_profile()),
  vorn_set_cell = list(dataset = "sweep", case = 1:2, variable = "n", value = c(1, 2),
                       step = TRUE),
  vorn_set_file_attribute = list(dataset = "sweep", name = "origin", values = "here",
                                 step = TRUE),
  vorn_set_measurement_level = list(dataset = "sweep", variable = "n", level = "ordinal",
                                    step = TRUE),
  vorn_set_missing_values = list(dataset = "sweep", variable = "n", values = 9,
                                 range = c(1, 2), step = TRUE),
  vorn_set_mr_set = list(dataset = "sweep", name = "m", label = "M", kind = 1L,
                         counted_value = "1", variables = c("n", "g"), step = TRUE),
  vorn_set_output_language = list(language = "French"),
  vorn_set_temp_folder = list(path = tempdir()),
  vorn_set_value_label = list(dataset = "sweep", variable = "s", value = c("a", "b"),
                              label = c("A", "B"), step = TRUE),
  vorn_set_variable_format = list(dataset = "sweep", variable = "n", type = 5L, width = 8L,
                                  decimals = 2L, step = TRUE),
  vorn_set_variable_label = list(dataset = "sweep", variable = 1, label = "N", step = TRUE),
  vorn_split_variables = list(),
  vorn_start_data_step = list(),
  vorn_start_procedure = list(name = "P"),
  vorn_system_missing = list(),
  vorn_table_key = list(title = "T", outline = "O", subtype = "Table",
                        hide_from_outline = FALSE),
  vorn_text_block = list(name = "B", text = c("one", "two"), outline = "", skip = 0L,
                         procedure = TRUE),
  vorn_transcode = list(text = "plain"),
  vorn_unicode = list(),
  vorn_use_reference_engine = list(),
  vorn_value_labels = list(variable = "s"),
  vorn_variable_count = list(),
  vorn_variable_format = list(variable = "g"),
  vorn_variable_names = list(),
  vorn_view_output = list(open = function(path) invisible(path)),
  vorn_weight_variable = list(),
  vorn_write_engine_profile = list(profile = vorn_reference_profile(),
                                   file = sweep_profile_file),
  vorn_write_cases = list(dataset = "sweep", data = data.frame(n = 1, g = 2, row.names = "x"),
                          before = TRUE, row_names = "s",
                          step = TRUE),
  vorn_xpath = list(handle = "h", expression = "count(//posted)", context = "",
                    type = "numeric"),
  vorn_xpath_handles = list(),
  vorn_xpath_remove = list(handle = "h"),
  vorn_xpath_snapshot = list(handle = "h"))

# Bad values, each made from the argument's valid value.
wrong_type <- function(valid) {
  if (is.character(valid)) 1L
  else if (is.data.frame(valid) || is.function(valid)) "text"
  else if (is.logical(valid)) 1
  else if (is.numeric(valid)) "1"
  else TRUE
}
bad_values <- list(
  "NULL" = function(valid) NULL,
  "zero-length" = function(valid) if (is.atomic(valid) && !is.null(valid)) valid[0] else character(),
  # Each typed NA, which do.call writes into the call itself: the
  # condition's message is built from that call.
  "NA" = function(valid) NA,
  "NA_character_" = function(valid) NA_character_,
  "NA_real_" = function(valid) NA_real_,
  "NA_integer_" = function(valid) NA_integer_,
  "wrong type" = wrong_type,
  "list" = function(valid) list(1, "a"),
  "function" = function(valid) function(...) NULL,
  "long text" = function(valid) strrep("x", 100000L),
  "non-UTF-8 text" = function(valid) {
    x <- rawToChar(as.raw(c(0x63, 0x61, 0x66, 0xe9, 0xff)))
    Encoding(x) <- "UTF-8"
    x
  })

# The calls of the sweep: each function with its valid arguments once, and
# with each argument replaced by each bad value.
sweep_cases <- function() {
  cases <- list()
  for (fn in names(sweep_table)) {
    row <- sweep_table[[fn]]
    setup <- row[intersect(names(row), c("step", "procedure"))]
    args <- row[setdiff(names(row), c("step", "procedure"))]
    add <- function(label, args) {
      cases[[length(cases) + 1L]] <<- list(fn = fn, args = args, setup = setup,
                                            label = paste0(fn, ": ", label))
    }
    add("valid arguments", args)
    # Each argument without a default, left out.
    own <- formals(getExportedValue("vorn", fn))
    for (arg in names(args)[vapply(names(args), function(a) identical(own[[a]], quote(expr = )),
                                   TRUE)]) {
      add(sprintf("%s left out", arg), args[setdiff(names(args), arg)])
      cases[[length(cases)]]$left_out <- arg
    }
    for (arg in names(args)) {
      for (bad in names(bad_values)) {
        a <- args
        a[arg] <- list(bad_values[[bad]](args[[arg]]))
        add(sprintf("%s = %s", arg, bad), a)
      }
    }
  }
  cases
}

# Runs cases[from:] in the current process.  Each call's outcome goes to
# the file `progress` as it happens, one line per call ("start" before it,
# its outcome after it), so that a crash loses nothing and tells which call
# it was.
sweep_worker <- function(cases, from, progress, helpers) {
  library(vorn)
  library(testthat)
  # The helpers see the package's internals, as they do in the tests.
  helper_env <- new.env(parent = asNamespace("vorn"))
  for (h in helpers) sys.source(h, envir = helper_env)
  list2env(as.list(helper_env), globalenv())
  options(CBoundsCheck = TRUE, vorn.open_output = function(path) invisible(path))
  home <- Sys.getenv("VORN_HOME")
  fixture <- function(setup) {
    Sys.setenv(VORN_HOME = home)
    engine("reset")
    engine("fixture dataset other")
    engine("fixture dataset sweep")
    for (v in c("n 0", "s 8", "g 0")) engine(paste("fixture variable sweep", v))
    engine("fixture cases sweep 3")
    engine("fixture active sweep")
    if (isTRUE(setup$step)) vorn_start_data_step()
    if (isTRUE(setup$procedure)) vorn_start_procedure("sweep")
  }
  out <- file(progress, "a")
  record <- function(...) {
    fields <- iconv(c(...), to = "UTF-8", sub = "?")
    line <- paste(gsub("[\t\n\r]", " ", fields, useBytes = TRUE), collapse = "\t")
    writeLines(line, out, useBytes = TRUE)
    flush(out)
  }
  for (i in seq(from, length(cases))) {
    case <- cases[[i]]
    made <- tryCatch({ fixture(case$setup); NULL }, error = function(e) e)
    if (!is.null(made)) {
      record("done", i, "fixture", class(made)[1L], conditionMessage(made))
      next
    }
    record("start", i)
    r <- tryCatch(withCallingHandlers(
      { do.call(case$fn, case$args); c("value", "", "") },
      warning = function(w) invokeRestart("muffleWarning")),
      error = function(e) c(if (inherits(e, "vorn_error")) "vorn_error" else "other",
                            class(e)[1L], conditionMessage(e)))
    record("done", i, r[1], r[2], r[3])
  }
  close(out)
}

# The outcome of every case: kind ("value", "vorn_error", "other",
# "fixture" or "crash"), the condition's class and message.
run_sweep <- function(cases) {
  skip_if_not_installed("callr")
  helpers <- list.files(test_path(), "^helper-.*\\.R$", full.names = TRUE)
  progress <- tempfile("sweep-progress")
  on.exit(unlink(progress))
  env <- c(callr::rcmd_safe_env(), VORN_HOME = Sys.getenv("VORN_HOME"))
  outcome <- vector("list", length(cases))
  from <- 1L
  while (from <= length(cases)) {
    worker <- sweep_worker
    environment(worker) <- globalenv()
    r <- tryCatch(callr::r(worker, args = list(cases, from, progress, helpers), env = env,
                           libpath = .libPaths()),
                  error = function(e) e)
    lines <- if (file.exists(progress)) readLines(progress, encoding = "UTF-8") else character()
    fields <- strsplit(lines, "\t", fixed = TRUE, useBytes = TRUE)
    started <- integer()
    for (f in fields) {
      i <- as.integer(f[2])
      if (f[1] == "start") started <- i
      else outcome[[i]] <- list(kind = f[3], class = f[4], message = paste(f[-(1:4)], collapse = " "))
    }
    if (!inherits(r, "error")) break
    crashed <- if (length(started) == 1L && is.null(outcome[[started]])) started
    if (is.null(crashed) || crashed < from) {
      stop("the sweep's worker failed outside a call: ", conditionMessage(r))
    }
    outcome[[crashed]] <- list(kind = "crash", class = "crash", message = conditionMessage(r))
    from <- crashed + 1L
  }
  outcome
}

test_that("the sweep's table covers every exported function", {
  expect_setequal(names(sweep_table), getNamespaceExports("vorn"))
  for (fn in names(sweep_table)) {
    args <- setdiff(names(sweep_table[[fn]]), c("step", "procedure"))
    expect_setequal(as.character(args),
                    setdiff(as.character(names(formals(getExportedValue("vorn", fn)))), "..."))
  }
})

test_that("a crash fails its own call only and the sweep goes on in a new process", {
  skip_if_no_engine()
  crash <- function() tools::pskill(Sys.getpid(), tools::SIGKILL)
  environment(crash) <- globalenv()
  case <- function(fn) list(fn = fn, args = list(), setup = list(), label = "")
  outcome <- run_sweep(list(case("vorn_unicode"), case(crash), case("vorn_codes"),
                            case("vorn_end_procedure")))
  expect_identical(vapply(outcome, `[[`, "", "kind"),
                   c("value", "crash", "value", "vorn_error"))
})

test_that("no argument crashes R or fails with anything but a vorn_error", {
  skip_if_no_engine()
  cases <- sweep_cases()
  outcome <- run_sweep(cases)
  kinds <- vapply(outcome, `[[`, "", "kind")
  if (nzchar(Sys.getenv("VORN_SWEEP_REPORT"))) print(table(kinds))
  bad <- which(!kinds %in% c("value", "vorn_error"))
  expect(length(bad) == 0L,
         paste(c(sprintf("%d of %d calls crashed or failed without a vorn_error:",
                         length(bad), length(cases)),
                 vapply(bad, function(i) sprintf("%s [%s] %s", cases[[i]]$label,
                                                 outcome[[i]]$class, outcome[[i]]$message), "")),
               collapse = "\n"))
  # A left-out argument is refused as such, by name.
  for (i in which(!vapply(cases, function(case) is.null(case$left_out), TRUE))) {
    arg <- cases[[i]]$left_out
    expect_identical(outcome[[i]]$class, "vorn_invalid_argument", label = cases[[i]]$label)
    expect_match(outcome[[i]]$message, sprintf("`%s` must be given", arg), fixed = TRUE,
                 label = cases[[i]]$label)
  }
  # The valid calls reach the engine, and some checks do refuse.
  expect_gt(sum(kinds == "vorn_error"), length(cases) / 2)
})

test_that("refused arguments are named in the condition", {
  local_cases(3, c(n = 0, s = 8))
  refused <- list(
    list(quote(vorn_read_cases(TRUE)), "variables"),
    list(quote(vorn_read_cases(0)), "variables"),
    list(quote(vorn_read_cases(n = 1.5)), "n"),
    list(quote(vorn_read_cases(keep_user_missing = NA)), "keep_user_missing"),
    list(quote(vorn_set_temp_folder(NULL)), "path"),
    list(quote(vorn_set_active(character(0))), "dataset"),
    list(quote(vorn_start_procedure(NULL)), "name"),
    list(quote(vorn_create_dataset_from("x", NULL)), "data"),
    list(quote(vorn_set_cell("ds", 1, "n", numeric(0))), "value"),
    list(quote(vorn_set_cell("ds", 1, "n", "text")), "value"),
    list(quote(vorn_set_cell("ds", 1:2, "s", c("a", "b", "c"))), "case"),
    list(quote(vorn_set_attribute("ds", "n", "role", 1)), "values"),
    list(quote(vorn_set_value_label("ds", "n", c(1, 2), "one")), "label"),
    list(quote(vorn_value_labels(3)), "variable"),
    list(quote(vorn_dimension_key("d", place = "diagonal")), "place"),
    list(quote(vorn_format_spec("mean")), "kind"),
    list(quote(vorn_for_each_split_group("nrow")), "FUN"),
    list(quote(vorn_view_output(open = "firefox")), "open"),
    list(quote(vorn_pivot_table(matrix(1:4, 2), "T", layers = "L")), "layers"),
    list(quote(vorn_plot(plot(1), width = 0)), "width"),
    list(quote(vorn_xpath("h", "count(//posted)", type = "number")), "type"))
  journal_clear()
  for (case in refused) {
    err <- expect_error(eval(case[[1]]), class = "vorn_invalid_argument")
    expect_identical(err$argument, case[[2]], info = deparse(case[[1]]))
    fn <- as.character(case[[1]][[1]])
    expect_identical(conditionCall(err)[[1]], as.name(fn))
    expect_match(conditionMessage(err),
                 sprintf("^invalid argument \\(code 8012\\): `%s` ", case[[2]]))
  }
  # None of them reached an entry point that changes anything.
  expect_identical(calls_of("SetNCellValue"), character())
  expect_identical(calls_of("SetCCellValue"), character())
  expect_identical(calls_of("StartProcedure"), character())
  expect_identical(calls_of("SetRTempFolderToVORN"), character())
})

test_that("a left-out argument is refused by name before the engine is asked anything", {
  local_cases(3, c(n = 0, s = 8))
  left_out <- list(
    list(quote(vorn_write_cases()), "dataset"),
    list(quote(vorn_engine_profile()), "name"),
    list(quote(vorn_set_active()), "dataset"),
    list(quote(vorn_data_step()), "code"),
    list(quote(vorn_pivot_table(title = "T")), "x"),
    list(quote(vorn_value_labels()), "variable"),
    # Checks that need the variable's type from the engine come after it,
    # but a left-out argument is refused before.
    list(quote(vorn_set_value_label("ds", "n", 1)), "label"),
    list(quote(vorn_set_cell("ds", 1, "n")), "value"))
  for (case in left_out) {
    journal_clear()
    err <- expect_error(eval(case[[1]]), class = "vorn_invalid_argument")
    expect_identical(err$argument, case[[2]], info = deparse(case[[1]]))
    expect_identical(conditionMessage(err),
                     sprintf("invalid argument (code 8012): `%s` must be given", case[[2]]),
                     info = deparse(case[[1]]))
    expect_identical(journal(), character(), info = deparse(case[[1]]))
  }
})
