# The workload of the fault sweep: one pass over the package as a user
# drives it (write a dataset with its dictionary, read it in bulk, by split
# groups and by cursor, read the dictionary, labels, attributes and sets,
# build a table and query it, the session settings), returning everything
# it read.  `control` runs a command of the reference engine; it is used
# only where no entry point exists (the split variables).
#
# It runs in a fresh process (see test-fault-sweep.R), so it refers to the
# package's functions by name and to entry points through .C and .Call.
fault_workload <- function(control, folder = tempdir()) {
  ec <- function(entry, ...) .C(entry, ..., PACKAGE = "RInvokeVorn")
  ecall <- function(entry, ...) .Call(entry, ..., PACKAGE = "RInvokeVorn")
  # An entry point's code, turned into a condition as the package does it.
  code <- function(err) {
    if (!identical(as.integer(err), 0L)) {
      stop(structure(class = c("vorn_error", "error", "condition"),
                     list(message = sprintf("code %d", as.integer(err)),
                          call = sys.call(-1), code = as.integer(err))))
    }
  }
  out <- list()

  # Session settings.
  out$unicode <- vorn_unicode()
  out$language <- vorn_output_language()
  vorn_set_output_language("English")
  out$locale <- vorn_locale()
  out$runtime_locale <- vorn_runtime_locale()
  vorn_apply_runtime_locale()
  out$width <- vorn_output_width()
  vorn_set_temp_folder(folder)
  out$handles <- vorn_file_handles()
  out$transcoded <- vorn_transcode("caf\u00e9")
  vorn_record_browser("sweep", TRUE)

  # A dataset with its dictionary, written in a data step.
  data <- data.frame(g = c("a", "a", "b", "b"), x = c(1.5, NA, 3, 4),
                     n = c(10, 20, 30, 99), stringsAsFactors = FALSE)
  vorn_data_step({
    vorn_create_dataset_from("sweep", data, activate = TRUE)
    vorn_insert_variable("sweep", "extra", 0L)
    vorn_insert_case("sweep", 5L)
    vorn_set_cell("sweep", 5L, "g", "c")
    vorn_set_cell("sweep", 5L, "x", 5)
    vorn_set_cell("sweep", 5L, "n", 50)
    vorn_set_variable_label("sweep", "x", "Ex \u00e4")
    vorn_set_variable_format("sweep", "x", 5L, 8L, 2L)
    vorn_set_measurement_level("sweep", "n", "scale")
    vorn_set_value_label("sweep", "g", "a", "Group A")
    vorn_set_value_label("sweep", "n", 10, "ten")
    vorn_set_missing_values("sweep", "n", 99)
    vorn_set_missing_values("sweep", "g", "z")
    vorn_set_attribute("sweep", "x", "role", c("input", "output"))
    vorn_set_file_attribute("sweep", "origin", "sweep")
    vorn_set_mr_set("sweep", "m", "Both", 2L, "", c("x", "n"))
    vorn_create_dataset("other")
    out$datasets <- vorn_datasets()
    out$opened <- vorn_datasets(opened = TRUE)
    out$variables <- vorn_dataset_variables("sweep")
    vorn_close_dataset("other")
  })
  vorn_set_active("sweep")
  control("fixture split sweep g")
  vorn_define_variables("added", 0L)

  # The dictionary of the active dataset.
  out$count <- vorn_variable_count()
  out$names <- vorn_variable_names()
  out$dictionary <- vorn_dictionary()
  format_types <- ecall("ext_GetVarFormatTypes", list(0L, 1L), integer(1))
  code(format_types[length(format_types)])
  out$format_types <- format_types
  out$format <- vorn_variable_format("x")
  out$weight <- vorn_weight_variable()
  out$labels <- list(g = vorn_value_labels("g"), n = vorn_value_labels("n"))
  out$missing <- list(g = vorn_missing_values("g"), n = vorn_missing_values("n"))
  out$attributes <- vorn_attributes("x")
  out$file_attributes <- vorn_file_attributes()
  out$split <- vorn_split_variables()
  out$sets <- vorn_mr_sets()
  one <- list(
    name = ec("ext_GetVariableName", name = "", 1L, err = 0L),
    label = ec("ext_GetVariableLabel", label = "", 1L, err = 0L),
    format = ec("ext_GetVariableFormat", format = "", 1L, err = 0L),
    level = ec("ext_GetVariableMeasurementLevel", level = 0L, 2L, err = 0L))
  for (r in one) code(r$err)
  out$one <- one

  # The cases: in bulk, by split groups, and case by case with the cursor.
  out$cases <- vorn_case_count()
  out$sysmis <- vorn_system_missing()
  out$bulk <- vorn_read_cases(c("g", "x", "n"))
  out$groups <- vorn_read_split_groups(c("g", "n"))
  code(ec("ext_MakeCaseCursor", "r", err = 0L)$err)
  removed <- FALSE
  on.exit(if (!removed) ec("ext_RemoveCaseCursor", err = 0L))
  cursor <- list(has = ec("ext_HasCursor", flag = 0L, err = 0L))
  code(cursor$has$err)
  rows <- list()
  repeat {
    step <- ec("ext_NextCase", err = 0L)$err
    if (step == 33L) break
    code(step)
    at <- ec("ext_GetCursorPosition", position = 0L, err = 0L)
    x <- ec("ext_GetNumericValue", 1L, value = 0, flag = 0L, err = 0L)
    g <- ec("ext_GetStringValue", 0L, value = strrep(" ", 8), 8L, flag = 0L, err = 0L)
    code(at$err)
    code(x$err)
    code(g$err)
    rows[[length(rows) + 1L]] <- list(at$position, x$value, x$flag, g$value, g$flag)
  }
  out$cursor_rows <- rows
  removed <- TRUE
  code(ec("ext_RemoveCaseCursor", err = 0L)$err)
  # Group by group with the cursor, ending each group.
  code(ec("ext_MakeCaseCursor", "rs", err = 0L)$err)
  removed <- FALSE
  ends <- integer()
  repeat {
    step <- ec("ext_NextCase", err = 0L)$err
    if (step == 33L) break
    if (step == 35L) {
      end <- ec("ext_IsEndSplit", flag = 0L, err = 0L)
      code(end$err)
      ends <- c(ends, end$flag)
      code(ec("ext_SplitChange", "next", err = 0L)$err)
      next
    }
    code(step)
  }
  out$split_ends <- ends
  removed <- TRUE
  code(ec("ext_RemoveCaseCursor", err = 0L)$err)

  # A table in a procedure, then queried.
  vorn_start_procedure("Sweep")
  # A fixed table: a read that ends early must not change its shape.
  x <- cbind(N = c(2, 1), Mean = c(1.5, 7))
  rownames(x) <- c("a", "b")
  notes <- matrix(NA_character_, nrow(x), 2)
  notes[1, 2] <- "A note."
  tk <- vorn_pivot_table(x, "Sweep table", caption = "Means", rows = "group",
                         columns = "Statistics", format = c("Count", "Mean"),
                         param = 1L, notes = notes, title_note = "Title note.",
                         outline_note = "Outline note.")
  pk <- function(...) {
    r <- ec(..., err = 0L, NAOK = TRUE)
    code(r$err)
  }
  rk <- vorn:::dimension_key_args(vorn_dimension_key("group", "row"))
  ck <- vorn:::dimension_key_args(vorn_dimension_key("Statistics", "column"))
  tk <- vorn:::table_key_args(tk)
  pk("ext_HidePivotTableTitle", tk[[1]], tk[[2]], tk[[3]], tk[[4]])
  pk("ext_MinDataColumnWidth", tk[[1]], tk[[2]], tk[[3]], tk[[4]], 4L)
  pk("ext_MaxDataColumnWidth", tk[[1]], tk[[2]], tk[[3]], tk[[4]], 40L)
  key <- c(tk, rk)
  pk("ext_AddDimFootnotes", key[[1]], key[[2]], key[[3]], key[[4]], key[[5]],
     key[[6]], key[[7]], key[[8]], key[[9]], "Dimension note.")
  pk("ext_AddCategoryFootnotes", key[[1]], key[[2]], key[[3]], key[[4]], key[[5]],
     key[[6]], key[[7]], key[[8]], key[[9]], "Category note.")
  cell_key <- function(...) c(tk, rk, list(...))
  do.call(pk, c("ext_AddNumberCategory", cell_key(7)))
  do.call(pk, c("ext_SetStringCell", c(tk, ck, list("text"))))
  do.call(pk, c("ext_AddVarNameCategory", cell_key(1L)))
  do.call(pk, c("ext_SetVarNameCell", c(tk, ck, list(1L))))
  do.call(pk, c("ext_AddVarValueStringCategory", cell_key(0L, "a")))
  do.call(pk, c("ext_SetVarValueStringCell", c(tk, ck, list(0L, "a"))))
  do.call(pk, c("ext_AddVarValueDoubleCategory", cell_key(2L, 10)))
  do.call(pk, c("ext_SetVarValueDoubleCell", c(tk, ck, list(2L, 10))))
  do.call(pk, c("ext_SetDateCell", c(tk, ck, list("2026-12-30"))))
  for (kind in c("Coefficient", "CoefficientSE", "CoefficientVar", "Correlation",
                 "GeneralStat", "Percent", "PercentNoSign", "Proportion",
                 "Significance", "Residual", "Variable", "StdDev", "Difference",
                 "Sum")) {
    vorn_format_spec(kind, 1L)
  }
  vorn_text_block("Sweep notes", c("one", "two"), outline = "Notes")
  vorn_post_output("posted")
  vorn_end_procedure()
  vorn_xpath_snapshot("sweep")
  snapshot <- TRUE
  on.exit(if (snapshot) vorn_xpath_remove("sweep"), add = TRUE)
  out$xpath_handles <- vorn_xpath_handles()
  out$caption <- vorn_xpath("sweep", "string(caption)", "//pivotTable[title='Sweep table']")
  out$cells <- vorn_xpath("sweep", "cell", "//pivotTable[title='Sweep table']")
  snapshot <- FALSE
  vorn_xpath_remove("sweep")
  graphic <- file.path(folder, "sweep.png")
  writeBin(as.raw(1:8), graphic)
  vorn_graphic(graphic)
  out
}
