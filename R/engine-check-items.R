# Checks of missing values, a cursor read and the engine's codes.

check_missing_values <- function(run) {
  if (!is.null(run$rows[["missing values"]])) return()
  problems <- character()
  same <- function(what, got, wanted) {
    if (!identical(got, wanted)) {
      problems <<- c(problems, sprintf("%s: %s, not %s", what, deparse1(got), deparse1(wanted)))
    }
  }
  read <- attempt(run, "missing values", {
    one <- vorn_missing_values("MvOne")
    range <- vorn_missing_values("MvRange")
    text <- vorn_missing_values("MvText")
    list(one = one, range = range, text = text,
         na = vorn_read_cases(c("MvOne", "MvTwo", "MvThree", "MvRange", "MvRngOne")),
         kept = vorn_read_cases(c("MvOne", "MvRange"), keep_user_missing = TRUE))
  }, "reading the missing values back")
  if (is.null(read)) return()
  same("the value of \"MvOne\"", read$one$values, 9)
  same("the range of \"MvRange\"", read$range$range, c(90, 99))
  same("the text of \"MvText\"", read$text$values, "zz")
  same("\"MvOne\" read", read$na$MvOne, c(1, NA, 2))
  same("\"MvRange\" read", read$na$MvRange, c(1, NA, 2))
  same("\"MvTwo\" read, its missing values 7 and 8", read$na$MvTwo, c(NA, NA, 2))
  same("\"MvThree\" read, its missing values 4, 5 and 6", read$na$MvThree, rep(NA_real_, 3L))
  same("\"MvRngOne\" read, its missing values 90 to 99 and 5", read$na$MvRngOne, c(NA, NA, 2))
  same("\"MvOne\" read keeping user-missing values", read$kept$MvOne, c(1, 9, 2))
  if (length(problems)) {
    return(fail(run, "missing values", paste0(paste(problems, collapse = "; "),
                                              " (the profile's missing_formats)")))
  }
  pass(run, "missing values", paste(
    "one, two and three values, a range, a range with a value and a text defined and read",
    "back, with the format codes of the profile; missing cases read as NA, or kept when asked"))
}

# The cursor, case by case: the numbers and texts as written, and no case
# after the last.
check_cursor <- function(run) {
  data <- run$data
  if (!all(c("Num", "Chr") %in% names(data))) {
    return(skip(run, "cursor read", "needs the columns \"Num\" and \"Chr\""))
  }
  numbers <- data$Num
  attr(numbers, "label") <- NULL
  texts <- enc2utf8(data$Chr)
  width <- max(nchar(texts, "bytes"))
  at <- match(c("Num", "Chr"), names(data)) - 1L
  read <- attempt(run, "cursor read", cursor_cases(at, length(numbers), width),
                  "reading case by case")
  if (is.null(read)) return()
  Encoding(read$texts) <- "UTF-8"
  if (!identical(read$numbers, numbers) || !identical(enc2utf8(read$texts), texts)) {
    return(fail(run, "cursor read", sprintf("wrote %s and %s; read %s and %s",
                                            shown_column(numbers), shown_column(texts),
                                            shown_column(read$numbers), shown_column(read$texts))))
  }
  if (read$beyond) return(fail(run, "cursor read", "the cursor found a case after the last one"))
  pass(run, "cursor read", sprintf("%d cases, a number and a text each, then the end of the data",
                                   length(numbers)))
}

# `n` cases through a cursor of the check's own, removed on every path:
# variable at[1] as numbers (NA where the engine flags a missing value),
# at[2] as texts of `width` bytes, and whether a case follows the last.
cursor_cases <- function(at, n, width) {
  native_c(ext_MakeCaseCursor, "r")
  on.exit(native_code(ext_RemoveCaseCursor))
  numbers <- numeric(n)
  texts <- character(n)
  for (i in seq_len(n)) {
    native_c(ext_NextCase)
    r <- native_c(ext_GetNumericValue, at[1L], value = 0, flag = 0L)
    numbers[i] <- if (r$flag != 0L) NA else r$value
    texts[i] <- native_c(ext_GetStringValue, at[2L], value = strrep(" ", width), width,
                         flag = 0L)$value
  }
  list(numbers = numbers, texts = texts, beyond = native_code(ext_NextCase) == 0L)
}

# What the engine answers for a dataset that does not exist, and what the
# profile says that code means.
check_codes <- function(run) {
  name <- free_dataset_name(c(run$before$datasets, run$scratch))
  e <- tryCatch({
    vorn_set_active(name)
    NULL
  }, vorn_error = function(e) e, error = function(e) e)
  if (is.null(e)) return(fail(run, "codes", sprintf(
    "the engine made the dataset \"%s\", which does not exist, active", name)))
  if (is.null(e$code)) return(fail(run, "codes", conditionMessage(e)))
  asked <- sprintf("asked to make a dataset that does not exist active, the engine answered code %d",
                   e$code)
  if (is.null(run$profile$codes)) {
    return(skip(run, "codes", sprintf(
      "%s; the profile gives no codes, whose meanings would be shown", asked)))
  }
  pass(run, "codes", sprintf("%s, which the profile %s", asked,
                             if (is.na(e$meaning)) "gives no meaning"
                             else sprintf("calls \"%s\": check that this meaning fits",
                                          e$meaning)))
}
