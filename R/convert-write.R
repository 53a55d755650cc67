# Converting R's columns into the engine's variables and values.

kinds_written <- c("double", "integer", "logical", "character", "factor",
                   "ordered", "Date", "POSIXct", "labelled")

# The kind of an R column: one of `kinds_written`, or NA for a column the
# engine cannot hold (a list, a matrix, complex or raw values, another
# class).
column_kind <- function(x) {
  if (!is.null(dim(x))) return(NA_character_)
  storage <- typeof(x)
  if (is.factor(x)) return(if (is.ordered(x)) "ordered" else "factor")
  # haven's labelled vectors (haven_labelled_spss too), of numbers or texts.
  if (inherits(x, "haven_labelled")) {
    return(if (storage %in% c("double", "integer", "character")) "labelled" else NA_character_)
  }
  if (inherits(x, "Date") || inherits(x, "POSIXct")) {
    if (!storage %in% c("double", "integer")) return(NA_character_)
    return(if (inherits(x, "Date")) "Date" else "POSIXct")
  }
  if (is.object(x) || !storage %in% c("double", "integer", "logical", "character")) {
    return(NA_character_)
  }
  storage
}

# What the writer needs to know of a text column, from one pass over it:
# the bytes of its widest text (at least 1; NA counts as the empty text)
# and the positions of the text "NA" (see write_columns()).
text_facts <- function(x) {
  bytes <- nchar(x, type = "bytes", keepNA = TRUE)
  two <- which(bytes == 2L)
  list(width = max(1L, bytes, na.rm = TRUE), na_text = two[x[two] == "NA"])
}

# ---------------------------------------------------------------------------
# Writing: each column as the values the case writer takes and, for a new
# variable, the dictionary that says what they mean.

# The values written for a column of `kind` into a variable of engine type
# `type` (0 a number, else a string width).  The writer passes the bytes of
# a text as R holds them, so texts are made UTF-8 first (enc2utf8 returns a
# column that needs nothing as it is), or, outside Unicode mode, put into
# the engine's code page `page` once here, where the widths are counted
# and a text the code page cannot hold is refused naming the column `name`.
engine_values <- function(x, kind, type = 0L, page = NULL, profile = NULL, name = "") {
  text <- function(x) {
    if (is.null(page)) return(enc2utf8(x))
    texts_in_code_page(x, page, sprintf("column \"%s\"", name), "data")
  }
  switch(kind,
         factor = , ordered = if (type == 0L) unclass(x) else text(as.character(x)),
         Date = engine_time(unclass(x) * seconds_per_day, profile),
         POSIXct = engine_time(unclass(x), profile),
         character = text(x),
         labelled = if (is.character(x)) text(plain_vector(x)) else plain_vector(x),
         x)
}

# A vector's values without its class and attributes.
plain_vector <- function(x) {
  attributes(x) <- NULL
  x
}

# Date and POSIXct columns need the engine's date origin, and for a new
# variable its date formats too.
check_dates_known <- function(kinds, profile, new) {
  dates <- kinds %in% c("Date", "POSIXct")
  if (!any(dates)) return(invisible())
  known <- !is.null(profile$date_origin) &&
    (!new || (!is.null(profile$date_format) && !is.null(profile$datetime_format)))
  if (!known) {
    stop_unknown_convention("data", sprintf(
      "the engine's date origin%s for its %s column%s", if (new) " and date formats" else "",
      paste(unique(kinds[dates]), collapse = " and "), if (sum(dates) > 1L) "s" else ""))
  }
}

# The variable made for a column: its engine type and dictionary.
# NULL entries keep the engine's default (for the reference engine F8.2
# and scale for a number, A<width> and nominal for a string); so do the
# formats and levels the profile does not give.  Value labels are the
# contract's and always written.
column_variable <- function(x, kind, width = NULL, profile = NULL) {
  variable <- function(type = 0L, format = NULL, level = NULL, value_labels = NULL) {
    list(type = type, format = format, level = level, value_labels = value_labels)
  }
  number <- function(width) {
    if (!is.null(profile$number_format)) c(profile$number_format, width, 0L)
  }
  level <- function(name) profile$measurement_levels[[name]]
  switch(kind,
         double = variable(),
         integer = variable(format = number(11L)),
         logical = variable(format = number(1L), level = level("nominal"),
                            value_labels = list(values = logical_values,
                                                labels = logical_labels)),
         factor = , ordered = {
           k <- nlevels(x)
           variable(format = number(max(1L, nchar(k))),
                    level = level(if (kind == "ordered") "ordinal" else "nominal"),
                    value_labels = list(values = as.double(seq_len(k)), labels = levels(x)))
         },
         Date = variable(format = c(profile$date_format, 0L)),
         POSIXct = variable(format = c(profile$datetime_format, 0L)),
         character = variable(type = width),
         labelled = variable(type = if (is.character(x)) width else 0L,
                             format = if (is.integer(x)) number(11L),
                             level = level("nominal"), value_labels = labelled_labels(x)))
}

# A column's "label" attribute: NULL, or a single text.
column_label <- function(x, name, page = NULL) {
  label <- attr(x, "label", exact = TRUE)
  if (is.null(label)) return(NULL)
  if (!is.character(label) || length(label) != 1L || is.na(label) || !validEnc(label)) {
    stop_invalid("data", sprintf(
      "column \"%s\" has a \"label\" attribute that is not a single text", name))
  }
  check_code_page(label, page, sprintf("the \"label\" attribute of column \"%s\"", name), "data")
  if (nzchar(label)) enc2native(label) else NULL
}

refuse_column <- function(x, name) {
  what <- if (is.object(x)) paste0("of class ", paste0("\"", class(x), "\"", collapse = "/"))
          else if (!is.null(dim(x))) "a matrix" else paste0("of type ", typeof(x))
  stop_invalid("data", sprintf(
    "column \"%s\" is %s, which the engine cannot hold (it takes %s columns)", name, what,
    paste(kinds_written, collapse = ", ")))
}

# A number equal to the engine's system-missing value (`missing`, asked of
# the engine) would be held as a missing value, not as that number: such
# a column is refused, naming its first rows.  The column's ends are
# compared first (min() and max() make no copy), so a column that cannot
# hold the value is passed over in one pass where the value is below its
# numbers, the usual case, and in two where it is above them; integer and
# logical columns hold only whole numbers.
refuse_system_missing <- function(values, name, missing) {
  if (length(values) == 0L || is.na(missing) || is.character(values)) return(invisible())
  if (!is.double(values) &&
      (missing != trunc(missing) || abs(missing) > .Machine$integer.max)) {
    return(invisible())
  }
  end <- function(f) {
    x <- f(values)  # faster than na.rm = TRUE where there is no NA
    if (is.na(x)) suppressWarnings(f(values, na.rm = TRUE)) else x
  }
  if (missing < end(min) || missing > end(max)) return(invisible())
  rows <- which(values == missing)
  if (length(rows) == 0L) return(invisible())
  stop_invalid("data", sprintf(paste(
    "column \"%s\" holds the engine's system-missing value (%s) in row%s %s, which the",
    "engine would hold as a missing value, not as that number; nothing was written (write",
    "NA for a missing value)"), name, format(missing, digits = 15L),
    if (length(rows) > 1L) "s" else "", few_rows(rows)))
}

# Up to 5 row numbers, then how many more.
few_rows <- function(rows, most = 5L) {
  if (length(rows) <= most) return(paste(rows, collapse = ", "))
  sprintf("%s and %d more", paste(rows[seq_len(most)], collapse = ", "), length(rows) - most)
}

refuse_width <- function(name, width, limit) {
  stop_invalid("data", sprintf(
    "column \"%s\" holds a text of %d bytes, more than the %d its variable takes",
    name, width, limit))
}

# Every column of `data` prepared for a new dataset: name, values to write,
# variable (type and dictionary) and label.  Refuses what the engine would.
# `page`: the engine's code page outside Unicode mode (else NULL).
new_dataset_columns <- function(data, page, profile, missing = vorn_system_missing()) {
  if (length(data) == 0L) stop_invalid("data", "has no columns")
  column_names <- check_new_variable_names(names(data), "data", profile)
  check_code_page(column_names, page, "names(data)", "data", item = "element")
  kinds <- vapply(data, column_kind, "")
  for (j in which(is.na(kinds))) refuse_column(data[[j]], column_names[j])
  check_dates_known(kinds, profile, new = TRUE)
  widest <- profile$widest_string
  columns <- vector("list", length(data))
  for (j in seq_along(data)) {
    x <- data[[j]]
    kind <- kinds[[j]]
    name <- column_names[j]
    if (kind == "labelled") {
      problem <- labelled_labels_problem(x)
      if (!is.null(problem)) stop_invalid("data", sprintf("column \"%s\" %s", name, problem))
    }
    label_values <- check_labels_code_page(x, kind, name, page)
    values <- engine_values(x, kind, page = page, profile = profile, name = name)
    texts <- if (is.character(values)) text_facts(values)
    # A string variable is as wide as its widest value label's value too.
    if (kind == "labelled" && is.character(values)) {
      texts$width <- max(texts$width, nchar(label_values, "bytes"))
    }
    if (!is.null(texts) && !is.na(widest) && texts$width > widest) {
      refuse_width(column_names[j], texts$width, widest)
    }
    columns[[j]] <- c(list(name = name, values = values, na_text = texts$na_text,
                           label = column_label(x, name, page)),
                      column_variable(x, kind, texts$width, profile))
  }
  # Last, as it asks the engine: a number the engine would hold as missing.
  for (column in columns) {
    if (column$type == 0L) refuse_system_missing(column$values, column$name, missing)
  }
  columns
}

# The columns of `data` for the variables of an existing dataset
# (`variables`: its names and engine types), matched by name and put in the
# dataset's order; each must fit its variable.
existing_dataset_columns <- function(data, variables, dataset, page, profile,
                                     missing = vorn_system_missing()) {
  if (nrow(variables) == 0L) {
    stop_invalid("dataset", sprintf("names dataset \"%s\", which has no variables", dataset))
  }
  column_names <- names(data)
  at <- match(variables$name, column_names)
  extra <- setdiff(column_names, variables$name)
  if (anyNA(at) || length(extra) > 0L || length(column_names) != length(variables$name)) {
    stop_invalid("data", sprintf(paste(
      "must have one column for each variable of dataset \"%s\", named like it",
      "(%s), not %s"), dataset, paste0("\"", variables$name, "\"", collapse = ", "),
      if (length(column_names) == 0L) "no columns"
      else paste0("\"", column_names, "\"", collapse = ", ")))
  }
  kinds <- vapply(data, column_kind, "")[at]
  for (j in which(is.na(kinds))) refuse_column(data[[at[j]]], variables$name[j])
  check_dates_known(kinds, profile, new = FALSE)
  columns <- vector("list", length(at))
  variable_names <- variables$name
  variable_types <- variables$type
  for (j in seq_along(at)) {
    x <- .subset2(data, at[j])  # the column itself, without the data frame's method
    name <- variable_names[j]
    type <- variable_types[j]
    kind <- kinds[[j]]
    fits <- if (kind == "labelled") (type == 0L) != is.character(x)
            else if (type == 0L) kind != "character"
            else kind %in% c("character", "factor", "ordered")
    if (!fits) {
      stop_invalid("data", sprintf(
        "column \"%s\" is %s, which does not fit the %s variable \"%s\"", name,
        if (kind == "ordered") "an ordered factor" else with_article(paste(kind, "column")),
        if (type == 0L) "numeric" else "string", name))
    }
    values <- engine_values(x, kind, type, page, profile, name)
    texts <- if (type > 0L) text_facts(values)
    if (!is.null(texts) && texts$width > type) refuse_width(name, texts$width, type)
    if (type == 0L) refuse_system_missing(values, name, missing)
    columns[[j]] <- list(name = name, values = values, na_text = texts$na_text)
  }
  columns
}
