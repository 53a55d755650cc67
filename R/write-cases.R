# Data frames written as cases: into a dataset, or as a new dataset.

#' @title Write a data frame into the engine, all or nothing
#'
#' @description
#' Inside a data step, make a dataset of a data frame, with a dictionary that
#' keeps what its columns were, or write a data frame's rows as the first
#' cases of a dataset.  Both check everything they can before the engine
#' changes anything.
#'
#' @param dataset the dataset's name, a single non-empty text.
#' @param data a data frame.  Its columns may be double, integer, logical,
#' character, factor, ordered factor, `Date` or `POSIXct`
#' vectors, or labelled vectors of the package haven (`haven::labelled()`,
#' of numbers or texts), each with a `"label"` attribute or without.
#' @param replace `TRUE` or `FALSE`: whether an existing dataset of
#' that name is emptied and reused; otherwise such a name is refused.
#' @param activate `TRUE` or `FALSE`: whether the new dataset becomes
#' the active dataset.
#' @param before `TRUE` or `FALSE`: whether rows may be written
#' before cases the dataset is known to hold (see Details); with
#' `FALSE` such a write is refused.
#' @param row_names `NULL` (the default), or the name of the variable
#' that takes the row names of `data` as texts: for
#' `vorn_create_dataset_from` a new string variable, the dataset's first,
#' which `data` must not have as a column already; for `vorn_write_cases`
#' a string variable of the dataset, for which `data` then has no column.
#' Automatic row names (`1`, `2`, ...) are written as those texts.
#'
#' @details
#' `vorn_create_dataset_from` adds one variable per column, named by the
#' column, with the dictionary of the type table in
#' \code{\link{vorn_read_cases}} (formats, measurement levels, value labels
#' for factors and logicals, the variable label from the `"label"`
#' attribute), and writes the rows as cases 1 to `nrow(data)`.  Before
#' the engine is asked anything it checks that `data` has columns, that
#' no two column names are equal, that every column is of a type above and
#' every `"label"` attribute a single text, and, as far as the engine
#' profile in use gives the engine's rules (\code{\link{vorn_engine_profile}};
#' for the reference engine: 1 to 64 bytes, no blanks or control characters,
#' case ignored, texts of at most 32767 bytes), that every column name is a
#' variable name of the engine and every text fits.  `Date` and
#' `POSIXct` columns need the profile's date formats and origin; without
#' them they are refused.  When
#' the engine refuses a step anyway, the half-made dataset is closed and the
#' condition is signalled; the dataset that was active before stays active,
#' since the new one is activated only once it is complete.  With
#' `replace = TRUE` the engine empties the dataset of that name when the
#' creation begins, so a failure after that closes it too (and if it was the
#' active dataset, none is active afterwards).
#'
#' A labelled vector (`haven::labelled()`) becomes a numeric or string
#' variable of its values with its value labels (its `"labels"`
#' attribute), its variable label and the level nominal; `vorn_read_cases(
#' labelled = TRUE)` reads it back as such (see there).  Writing one needs no
#' haven.  Of haven's `labelled_spss()` vectors the user-missing values
#' (`na_values`, `na_range`) are not written; declare them with
#' \code{\link{vorn_set_missing_values}}.  `vorn_write_cases`, which leaves
#' the dictionary as it is, writes only the values.
#'
#' `vorn_write_cases` writes each column into the dataset's variable of
#' the same name (`data` needs one column per variable and no other; the
#' order of the columns does not matter).  A numeric variable takes double,
#' integer, logical (1 and 0), factor (its codes), `Date` and
#' `POSIXct` columns (in the engine's date values, as its profile gives
#' them); a string variable takes character and factor (its levels) columns,
#' none of whose texts may be wider than the variable.
#'
#' **Where the rows go.**  The engine's case writer always inserts the
#' rows as cases 1 to `nrow(data)` (its case indices 0 onward), so
#' rows written into a dataset that holds cases already go *before*
#' them: the writer cannot append.  The engine tells how many cases a
#' dataset holds only for the active dataset.  So when the dataset is the
#' one the package made active (with \code{\link{vorn_set_active}} or
#' `activate = TRUE`) and it holds cases, `vorn_write_cases`
#' refuses the write (a condition of class `"vorn_dataset_has_cases"`)
#' unless `before = TRUE` says that the new rows are to go first.  Into
#' any other dataset, whose cases the package cannot count, the rows are
#' written before whatever cases it holds, whatever `before` says.  To
#' have the old and the new rows in order, write them in one call into a
#' new dataset (\code{vorn_create_dataset_from(dataset, rbind(old, new),
#' replace = TRUE)}).
#'
#' A write of many rows shows a progress bar in an interactive session once
#' it has run a few seconds (\link{progress}).
#'
#' All of this is checked before the first case is written; the dictionary
#' is left as it is.  When
#' the engine refuses a cell anyway, part way through, the cases before it
#' stay (the engine offers no way to remove a case) and the condition says
#' so.
#'
#' **What is not written.**  A data frame's row names are dropped unless
#' `row_names` names the variable that takes them (mtcars' car names, say).
#' So are its class and attributes beyond the columns: a tibble or a
#' data.table is written as the plain data frame of its columns, and reads
#' back as a `data.frame` with automatic row names.  Of a column's
#' attributes only what the type table of \code{\link{vorn_read_cases}}
#' lists is kept (a factor's levels, the classes above, the `"label"`
#' attribute); any other attribute of a column is dropped.
#'
#' **Missing values.**  Missing numbers (`NA`, `NaN`,
#' `Inf`, `-Inf`) become the engine's system-missing value, which
#' reads back as `NA` (or `NaN`, see \code{\link{vorn_read_cases}}).
#' That value is a number of the engine's (\code{\link{vorn_system_missing}};
#' `-.Machine$double.xmax` for the reference engine, another number for
#' another engine): a column holding that very number, whose cells the
#' engine would hold as missing rather than as the number, is refused (a
#' `"vorn_invalid_argument"` naming the column and its rows) before
#' anything is written.  (\code{\link{vorn_set_cell}}, which passes its
#' numbers as they are, stores such a number as the system-missing value.)
#' A string variable has no missing value of its own: the engine's texts are
#' all real texts, and only a text the variable declares missing (a
#' user-missing value, \code{\link{vorn_set_missing_values}}) reads back as
#' `NA`.  So `NA` in a character column (or a factor column
#' written into a string variable) is written as the empty text `""`,
#' by `vorn_write_cases`, `vorn_create_dataset_from` and
#' \code{\link{vorn_set_cell}} alike, and comes back from every reader
#' (\code{\link{vorn_read_cases}}, \code{\link{vorn_read_split_groups}},
#' \code{\link{vorn_for_each_split_group}}) as `""`: the round trip of
#' `NA` in a character column is `""`, on every engine.  To have
#' it come back as `NA`, declare the empty text missing
#' (`vorn_set_missing_values(dataset, variable, "")`); every empty text
#' of that variable then reads as `NA`, and as `""` with
#' `keep_user_missing = TRUE`.  The text `"NA"` is written, and
#' read, as it is.
#'
#' @return
#' `TRUE`, invisibly.
#'
#' @section Conditions:
#' An argument that does not fit signals a condition of class
#' `"vorn_invalid_argument"` naming the argument (`dataset` or
#' `data`); a write before the cases of a dataset the package knows to
#' hold some, one of class `"vorn_dataset_has_cases"` (and
#' `"vorn_invalid_argument"`); a refusal of the engine one of class
#' `"vorn_engine_error"` with its `code` and `meaning` (for
#' the reference engine code 10 when no data step is open, 11 for an unknown
#' dataset, 15 for a name taken without `replace`), whose message names
#' the dataset and says the next step where the package knows one (a data
#' step, `replace = TRUE`); all inherit `"vorn_error"`, see
#' \code{\link{vorn_error}}.
#'
#' @seealso
#' \code{\link{vorn_read_cases}}, \code{\link{vorn_data_step}};
#'   \code{\link{vorn}} for the functions by task
#'
#' @examples
#' vorn_use_reference_engine()
#' scores <- data.frame(id = 1:3, level = factor(c("low", "high", "low"),
#'                                               levels = c("low", "high"), ordered = TRUE),
#'                      name = c("Ana", "B\u00e9la", NA))
#' vorn_data_step({
#'   vorn_create_dataset_from("scores", scores, replace = TRUE, activate = TRUE)
#'   vorn_create_dataset("copy", replace = TRUE)
#'   vorn_insert_variable("copy", "name", 8L)
#'   vorn_insert_variable("copy", "id", 0L)
#'   vorn_write_cases("copy", scores[c("id", "name")])
#' })
#' str(vorn_read_cases())
#' # A column name the engine would refuse is refused before it is asked.
#' tryCatch(vorn_data_step(vorn_create_dataset_from("bad", data.frame(`a b` = 1,
#'                                                  check.names = FALSE))),
#'          vorn_invalid_argument = function(e) conditionMessage(e))
#'
#' @name write-cases
NULL

# Writes the rows of `data` as cases 1 to n of a dataset (the engine's case
# indices 0 to n - 1), each column into the variable of its name.  The
# engine's case writer always inserts its rows from case index 0 on, so
# rows written into a dataset that holds cases go before them.  Where the
# package can know that (known_case_count(): the active dataset, made
# active by the package), such a write is refused unless `before` asks for
# it; elsewhere the help says where the rows go.  Everything the engine
# would refuse, as far as the package knows its rules, is refused before
# the first case is written (R/convert.R).
#' @rdname write-cases
#' @export
vorn_write_cases <- function(dataset, data, before = FALSE, row_names = NULL) {
  dataset <- check_dataset_name(dataset, "dataset")
  data <- check_data_frame(data, "data")
  check_flag(before, "before")
  if (!is.null(row_names)) row_names <- check_string(row_names, "row_names", empty = FALSE)
  edit_of(dataset, {
    variables <- vorn_dataset_variables(dataset)
    profile <- vorn_get_engine_profile()
    if (!is.null(row_names)) {
      data <- with_row_names(data, row_names_variable(row_names, variables, dataset, profile,
                                                      names(data)))
    }
    columns <- existing_dataset_columns(data, variables, dataset, current_code_page(), profile)
    if (!before && nrow(data) > 0L) check_no_cases(dataset, variables$name, nrow(data))
    code <- write_columns(dataset, columns)
    if (code != 0L) {
      stop_code(code, write_refused_detail(dataset, variables$name),
                by_library = writer_made(code, columns, variables$type))
    }
  })
  invisible(TRUE)
}

# What a refused write left: the writer's code does not tell how far it
# got, so only a dataset the package can count and finds empty is known
# to hold nothing of the write.
write_refused_detail <- function(dataset, names) {
  if (identical(known_case_count(dataset, names), 0L)) {
    return("the engine refused the write before its first case; nothing was written")
  }
  paste("the engine refused the write, possibly part way; the cases written before the",
        "refusal, if any, stay, the last one possibly incomplete")
}

# A write of `n` rows, which would go before the cases the dataset holds,
# refused when the package knows that it holds some.
check_no_cases <- function(dataset, names, n) {
  count <- known_case_count(dataset, names)
  if (is.na(count) || count == 0L) return(invisible())
  stop(make_condition(code_invalid_argument, sprintf(paste(
    "%s holds %d case%s already, and the engine's case writer would put the %d new",
    "row%s before them, as cases 1 to %d; nothing was written.  To keep the cases in",
    "order, write the old and the new rows in one call into a new dataset",
    "(vorn_create_dataset_from(replace = TRUE)); to put the new rows first, pass",
    "before = TRUE"), dataset_label(dataset), count, if (count == 1L) "" else "s", n,
    if (n == 1L) "" else "s", n), class = c("vorn_dataset_has_cases", "vorn_invalid_argument"),
    argument = "dataset"))
}

# Inside a data step: a dataset `dataset` with one variable per column of
# `data`, its dictionary saying what the column was, holding its rows.
# All or nothing: once the dataset exists, any failure closes it again, and
# it becomes the active dataset only when it is complete.
#' @rdname write-cases
#' @export
vorn_create_dataset_from <- function(dataset, data, replace = FALSE, activate = FALSE,
                                     row_names = NULL) {
  dataset <- enc2native(check_dataset_name(dataset, "dataset"))
  data <- check_data_frame(data, "data")
  replace <- check_flag(replace, "replace")
  activate <- check_flag(activate, "activate")
  profile <- vorn_get_engine_profile()
  if (!is.null(row_names)) {
    row_names <- check_string(row_names, "row_names", empty = FALSE)
    data <- with_row_names(data, new_row_names_variable(row_names, names(data), profile))
  }
  columns <- new_dataset_columns(data, current_code_page(), profile)
  created <- complete <- FALSE
  on.exit(if (created && !complete) native_code(ext_CloseDataset, dataset))
  about(dataset_label(dataset), advice = creation_advice(dataset, replace, function() created), {
    native_c(ext_CreateDataset, dataset, as.integer(replace), 0L)
    created <- TRUE
    forget_active(dataset)
    for (j in seq_along(columns)) define_variable(dataset, j - 1L, columns[[j]])
    code <- write_columns(dataset, columns)
    types <- vapply(columns, `[[`, 0L, "type")
    if (code != 0L) stop_code(code, by_library = writer_made(code, columns, types))
    if (activate) native_c(ext_SetActive, dataset)
    complete <- TRUE
  })
  if (activate) remember_active(dataset)
  invisible(TRUE)
}
