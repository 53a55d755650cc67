# Checks of what the engine shows in its output (output = TRUE): the dates
# of the scratch dataset's date and date-time variables as the engine
# writes them in pivot-table cells, and the places of a table's dimensions,
# each read back by XPath.

# The shown items: for each format type of the profile's date_types and
# datetime_types, the scratch variable that has it and the cases shown.
# The first of each kind is the type the profile writes.
shown_items <- function(run) {
  written <- shown_date_columns(run$profile)
  items <- list()
  for (column in names(written)) {
    w <- written[[column]]
    if (!column %in% names(run$data) || column %in% names(run$refused)) next
    items[[column]] <- c(w, list(variable = column, values = run$data[[column]][w$cases]))
  }
  items
}

# The scratch columns of date and date-time formats: Day and Stamp have the
# written formats; DayN and StampN the profile's other types, each with the
# width of the written format.
shown_date_columns <- function(profile) {
  columns <- list()
  add <- function(kind, types, written, base, cases, field) {
    types <- unique(c(written[1L], setdiff(types, written[1L])))
    for (k in seq_along(types)) {
      name <- if (k == 1L) base else paste0(base, k)
      columns[[name]] <<- list(kind = kind, type = types[k], width = written[2L],
                               cases = cases, field = field, written = k == 1L)
    }
  }
  if (is.null(date_gap(profile, "Date"))) {
    add("date", profile$date_types, profile$date_format, "Day", c(1L, 3L), "date_types")
  }
  if (is.null(date_gap(profile, "POSIXct"))) {
    add("datetime", profile$datetime_types, profile$datetime_format, "Stamp", c(1L, 2L),
        "datetime_types")
  }
  columns
}

# The output checks: one procedure of the check's own, with a table whose
# rows and columns differ and one table per shown date variable, then one
# XPath snapshot.
check_output <- function(run, output) {
  if (!output) {
    reason <- paste(
      "made only with output = TRUE, since the tables stay in the engine's output")
    skip(run, "pivot table", reason)
    skip(run, "dimension places", paste(reason, "(the places of a table's dimensions",
                                        "are checked in one)"))
    skip(run, "date formats shown", paste(reason, "(how the engine shows the values of",
                                          "the date and date-time formats is read in one)"))
    skip(run, "date origin", paste(reason, "(the dates the engine shows, compared with",
                                   "those written, check date_origin and seconds_per_unit)"))
    return()
  }
  items <- shown_items(run)
  if (!length(items)) {
    reason <- sprintf(paste(
      "no Date or POSIXct column is written, whose values the engine would show (the",
      "profile gives no %s)"), paste(unique(c(date_gap(run$profile, "Date"),
                                              date_gap(run$profile, "POSIXct"))),
                                     collapse = ", "))
    skip(run, "date formats shown", reason)
    skip(run, "date origin", reason)
  }
  if (is.null(run$profile$dimension_places)) {
    reason <- "the profile gives no dimension_places, which a pivot table needs"
    for (check in c("pivot table", "dimension places", "date formats shown", "date origin")) {
      skip(run, check, reason)
    }
    return()
  }
  title <- sprintf("Engine check %s", run$scratch)
  held <- NULL
  built <- attempt(run, "pivot table", {
    held <- held_numbers(run, items)
    vorn_start_procedure("Engine check")
    run$procedure_open <- TRUE
    cells <- matrix(1:6, 2, dimnames = list(c("r1", "r2"), c("c1", "c2", "c3")))
    vorn_pivot_table(cells, title, rows = "vorncheck rows", columns = "vorncheck columns")
    for (name in names(items)) show_values(run, items[[name]], held[[name]])
    run$procedure_open <- FALSE
    vorn_end_procedure()
    handle <- free_dataset_name(vorn_xpath_handles())
    vorn_xpath_snapshot(handle)
    run$handle <- handle
    vorn_xpath(handle, sprintf("boolean(//*[text() = '%s'])", title))
  }, "building the tables")
  if (is.null(built)) {
    reason <- "needs the tables, which could not be built (see the pivot-table row)"
    for (check in c("dimension places", "date formats shown", "date origin")) skip(run, check, reason)
    return()
  }
  if (!identical(built, "true")) {
    fail(run, "pivot table", sprintf("the output holds no text \"%s\"", title))
  } else {
    pass(run, "pivot table", sprintf("\"%s\" built in the output and found there by XPath", title))
  }
  check_dimension_places(run, title)
  check_dates_shown(run, items, held)
}

# The numbers the engine holds for the shown items' cases, read case by
# case through a cursor of the check's own: a list by item.
held_numbers <- function(run, items) {
  if (!length(items)) return(list())
  at <- match(names(items), names(run$data)) - 1L
  native_c(ext_MakeCaseCursor, "r")
  on.exit(native_code(ext_RemoveCaseCursor))
  n <- nrow(run$data)
  numbers <- matrix(NA_real_, n, length(at))
  for (i in seq_len(n)) {
    native_c(ext_NextCase)
    for (k in seq_along(at)) {
      r <- native_c(ext_GetNumericValue, at[k], value = 0, flag = 0L)
      numbers[i, k] <- if (r$flag != 0L) NA else r$value
    }
  }
  structure(lapply(seq_along(at), function(k) numbers[items[[k]]$cases, k]), names = names(items))
}

# The element of the output whose text is `title`, the latest if the
# output holds it more than once (from an earlier check).
latest_text <- function(title) sprintf("(//*[text() = '%s'])[last()]", title)

shown_title <- function(run, item, case) sprintf("Engine check %s %s %d", run$scratch,
                                                 item$variable, case)

# One table per shown value: a string row and column category and the
# variable's value in the cell, as the engine shows it.
show_values <- function(run, item, numbers) {
  index <- match(item$variable, names(run$data)) - 1L
  for (k in seq_along(numbers)) {
    key <- vorn_table_key(shown_title(run, item, k))
    tk <- table_key_args(key)
    rk <- dimension_key_args(vorn_dimension_key("vorncheck rows", "row"))
    ck <- dimension_key_args(vorn_dimension_key("vorncheck columns", "column"))
    output_of(table_label(key), {
      pivot_call(ext_StartPivotTable, tk)
      pivot_call(ext_AddDimension, tk, rk)
      pivot_call(ext_AddDimension, tk, ck)
      pivot_call(ext_AddStringCategory, tk, ck, list("c"))
      pivot_call(ext_AddStringCategory, tk, rk, list("r"))
      pivot_call(ext_SetVarValueDoubleCell, tk, ck, list(index, numbers[[k]]))
    })
  }
}

# What the engine shows in a shown value's table: its texts but the title
# and the categories, each read by read_date_text().
shown_reading <- function(run, title) {
  texts <- vorn_xpath(run$handle, sprintf("%s/..//text()", latest_text(title)))
  texts <- setdiff(trimws(texts), c(title, "r", "c", ""))
  readings <- lapply(texts, read_date_text)
  read <- Filter(function(r) !is.na(r$kind), readings)
  list(texts = texts, reading = if (length(read) == 1L) read[[1L]])
}

# ---------------------------------------------------------------------------
# The dimension places: the element of the output that names a dimension
# (by an attribute) and holds its categories says where it is, in a word.

check_dimension_places <- function(run, title) {
  said <- attempt(run, "dimension places", {
    lapply(c(row = "vorncheck rows", column = "vorncheck columns"), function(name) {
      first <- if (name == "vorncheck rows") "r1" else "c1"
      words <- vorn_xpath(run$handle, sprintf(
        "%s/..//*[@* = '%s' and .//text() = '%s']/@*", latest_text(title), name, first))
      place_word(words)
    })
  }, "reading the table's dimensions by XPath")
  if (is.null(said)) return()
  if (anyNA(unlist(said))) {
    return(skip(run, "dimension places", paste(
      "the output does not say in words (row, column) where the table's dimensions are,",
      "so the places could not be read back")))
  }
  places <- run$profile$dimension_places
  if (!identical(said$row, "row") || !identical(said$column, "column")) {
    return(fail(run, "dimension places", sprintf(paste(
      "a table of 2 rows and 3 columns, its row dimension given the profile's place %d and",
      "its column dimension %d, came out with the rows as the %s and the columns as the %s:",
      "the profile's dimension_places are not the engine's (the table comes out transposed)"),
      places[["row"]], places[["column"]], said$row, said$column)))
  }
  pass(run, "dimension places", sprintf(paste(
    "a table of 2 rows and 3 columns came out so, with the profile's places %d (row) and",
    "%d (column)"), places[["row"]], places[["column"]]))
}

# "row", "column" or "layer" when exactly one of the words says so.
place_word <- function(words) {
  found <- c(row = any(grepl("^rows?$", words, ignore.case = TRUE)),
             column = any(grepl("^(columns?|cols?)$", words, ignore.case = TRUE)),
             layer = any(grepl("^layers?$", words, ignore.case = TRUE)))
  if (sum(found) == 1L) names(found)[found] else NA_character_
}
