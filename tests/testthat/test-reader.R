test_that("every case of numeric and string variables is read, the columns trimmed", {
  local_cases(250)
  r <- read_all()
  expect_length(r, 4L)
  expect_identical(tail_code(r), 0L)
  expect_identical(r[[1]], as.double(0:249))
  expect_identical(r[[2]], paste0("s", 0:249))
  expect_identical(r[[3]], as.double(0:249) * 3)
  expect_identical(has_cursor(), 0L)
  expect_account_clean()
})

test_that("batches follow each other without a gap or a duplicate", {
  local_cases(50)
  engine("casedata batch-cap 7")
  journal_clear()
  r <- read_all()
  expect_identical(tail_code(r), 0L)
  expect_identical(r[[1]], as.double(0:49))
  expect_identical(r[[2]], paste0("s", 0:49))
  # 50 cases in batches of 7: 8 batches, the last one empty-ended.
  expect_length(calls_of("FetchManyCases"), 8L)
  expect_length(calls_of("ClearBatchVornData"), 8L)
  expect_account_clean()
})

test_that("the batch size comes from the dataset's whole row width", {
  cases <- list(
    list(vars = c(x = 0), size = 1310720L),
    list(vars = c(x = 0, s = 92), size = 104857L),
    list(vars = c(s = 5242880), size = 2L),
    list(vars = c(s = 10485759), size = 1L),
    list(vars = c(s = 10485760), size = 1L),
    list(vars = c(s = 10485000, x = 0, y = 0), size = 1L)
  )
  for (case in cases) {
    local_cases(3, case$vars)
    journal_clear()
    r <- read_all(list(0L))
    expect_identical(tail_code(r), 0L)
    expect_identical(fetch_sizes()[1], case$size)
    expect_length(r[[1]], 3L)
  }
  # Batches of 2 on a wide row: the refill runs and no case is lost.
  local_cases(5, c(w = 5242872, x = 0))
  r <- read_all(list(1L))
  expect_identical(r[[1]], as.double(0:4) * 2)
  expect_identical(fetch_sizes(), rep(2L, 3L))
  expect_account_clean()
})

test_that("a dataset without variables reads its cases without a division by zero", {
  local_cases(3, c())
  r <- read_all(list())
  expect_identical(r, list(0L))
  expect_identical(fetch_sizes(), 10485760L)
  expect_account_clean()
})

test_that("the row limit caps the cases read", {
  local_cases(3)
  table <- list(
    list(rows = 5L, length = 3L),
    list(rows = 2L, length = 2L),
    list(rows = 0L, length = 0L),
    list(rows = -1L, length = 3L)
  )
  for (case in table) {
    r <- read_all(rows = case$rows)
    expect_identical(tail_code(r), 0L)
    expect_identical(unname(column_lengths(r)), rep(case$length, 3L))
    expect_identical(r[[1]], as.double(seq_len(case$length) - 1L))
  }
  expect_identical(read_all(list()), list(0L))
  expect_account_clean()
})

test_that("a row limit far beyond the data allocates only for the cases there are", {
  skip_if_no_engine()
  r <- run_fresh(function() {
    loadNamespace("vorn")
    engine <- vorn:::reference_control
    engine("fixture dataset ds")
    engine("fixture variable ds x 0")
    engine("fixture variable ds s 4")
    engine("fixture cases ds 3")
    mem.maxVSize(200)  # megabytes; a billion doubles would need 8 GB
    read <- function() .Call("ext_GetDataFromVORN", list(0L, 1L), 1e9L, 0L, 1L,
                             integer(1), PACKAGE = "RInvokeVorn")
    known <- read()
    engine("fail GetRowCount 5")  # the count unknown: columns grow from 100
    list(known, read())
  }, engine_env())
  expected <- list(c(0, 1, 2), c("s0", "s1", "s2"), 0L)
  expect_identical(r, list(expected, expected))
})

test_that("invalid arguments are refused before any backend call", {
  local_cases(3)
  table <- list(
    list(vars = list(0L), rows = -2L, n = 2L),
    list(vars = list(0L, 1L), rows = NA_integer_, n = 3L),
    list(vars = 0L, rows = -1L, n = 1L),
    list(vars = "x", rows = -1L, n = 1L)
  )
  for (case in table) {
    journal_clear()
    err <- integer(1)
    r <- vcall("ext_GetDataFromVORN", case$vars, case$rows, 0L, 1L, err)
    expect_identical(err, 8012L)
    expect_length(r, case$n)
    expect_identical(tail_code(r), 8012L)
    expect_true(all(vapply(r[-case$n], is.null, TRUE)))
    expect_identical(journal(), character())
  }
})

test_that("missing values map by the two options", {
  local_rows(c(x = 0, s = 4),
             c("1 ok", "sysmis ok", "9 mv", "9 ok"))
  engine("casedata missing ds x 1 9")
  engine("casedata missing ds s 1 mv")
  table <- list(
    list(keep = 0L, na = 1L, x = c(1, NA, NA, NA), s = c("ok", "ok", NA, "ok")),
    list(keep = 0L, na = 0L, x = c(1, NaN, NaN, NaN), s = c("ok", "ok", NA, "ok")),
    list(keep = 1L, na = 1L, x = c(1, NA, 9, 9), s = c("ok", "ok", "mv", "ok")),
    list(keep = 1L, na = 0L, x = c(1, NaN, 9, 9), s = c("ok", "ok", "mv", "ok"))
  )
  for (case in table) {
    r <- read_all(list(0L, 1L), keep = case$keep, na = case$na)
    expect_identical(r[[1]], case$x)  # identical() tells NA from NaN
    expect_identical(r[[2]], case$s)
  }
  expect_account_clean()
})

test_that("strings are marked UTF-8 in Unicode mode and native outside it", {
  local_rows(c(s = 8), "caf\u00e9")
  for (mode in c(1L, 0L)) {
    engine(sprintf("set utf8 %d", mode))
    r <- read_all(list(0L))
    expect_identical(Encoding(r[[1]]), if (mode == 1L) "UTF-8" else "unknown")
    expect_identical(charToRaw(r[[1]]), charToRaw(enc2utf8("caf\u00e9")))
  }
})

test_that("failures keep their codes, columns and leave nothing open", {
  # 30 cases, batches of 10.  Lengths: NA for a column not made.
  table <- list(
    list(fail = "GetVariableType 12 2", code = 12L, lengths = c(30L, NA, NA)),
    list(fail = "GetVariableName 77 1", code = 77L, lengths = rep(NA_integer_, 3L)),
    list(fail = "MakeCaseCursor 30", code = 30L, lengths = c(30L, 30L, 30L)),
    list(fail = "GetNumericValueBatch 97 5", code = 97L, lengths = c(30L, 30L, 30L)),
    list(fail = "GetStringValueBatch 96 3", code = 96L, lengths = c(30L, 30L, 30L)),
    list(fail = c("GetRowCount 5", "RemoveCaseCursor 95 1"), code = 95L,
         lengths = c(100L, 100L, 100L)),
    # Any code of NextCaseBatch but 0 and 1900, and a first batch that is
    # not usable, end the data: the cursor's removal gives the code.
    list(fail = "FetchManyCases 99 1", code = 0L, lengths = c(0L, 0L, 0L)),
    list(fail = "FetchManyCases 98 2", code = 0L, lengths = c(10L, 10L, 10L)),
    list(fail = "NextCaseBatch 94 1", code = 0L, lengths = c(0L, 0L, 0L)),
    list(fail = "NextCaseBatch 94 12", code = 0L, lengths = c(10L, 10L, 10L)),
    list(fail = c("NextCaseBatch 94 1", "RemoveCaseCursor 95 1"), code = 95L,
         lengths = c(30L, 30L, 30L))
  )
  for (case in table) {
    local_cases(30)
    engine("casedata batch-cap 10")
    for (f in case$fail) engine(paste("fail", f))
    err <- integer(1)
    r <- vcall("ext_GetDataFromVORN", list(0L, 1L, 2L), -1L, 0L, 1L, err)
    info <- paste(case$fail, collapse = ", ")
    expect_identical(err, case$code, info = info)
    expect_identical(tail_code(r), case$code, info = info)
    expect_identical(unname(column_lengths(r)), case$lengths, info = info)
    expect_identical(has_cursor(), 0L, info = info)
    expect_account_clean()
  }
  # A failed cell read leaves the rows before it and the cells before it.
  local_cases(30)
  engine("fail GetStringValueBatch 96 3")
  r <- read_all()
  expect_identical(r[[1]][1:3], c(0, 1, 2))
  expect_identical(r[[2]][1:2], c("s0", "s1"))
})

test_that("a variable outside the dataset reports the engine's code", {
  local_cases(3)
  r <- read_all(list(0L, 7L, 1L))
  expect_identical(tail_code(r), 12L)
  expect_identical(unname(column_lengths(r)), c(3L, NA, NA))
  expect_length(calls_of("MakeCaseCursor"), 0L)
})

test_that("a cursor R left open is removed and the read fails", {
  local_cases(3)
  open_cursor()
  r <- read_all()
  expect_identical(tail_code(r), 30L)
  expect_identical(has_cursor(), 0L)
  expect_account_clean()
})

test_that("an R error while reading leaves no cursor, batch or buffer", {
  local_cases(0)
  r <- run_fresh(function() {
    loadNamespace("vorn")
    engine <- vorn:::reference_control
    engine("fixture dataset ds")
    engine("fixture variable ds x 0")
    engine("fixture variable ds s 8")
    engine("fixture cases ds 4000000")
    mem.maxVSize(100)  # megabytes, above what a fresh R holds
    read <- function(f) tryCatch(f(), error = function(e) conditionMessage(e))
    bulk <- read(function() .Call("ext_GetDataFromVORN", list(0L, 1L), -1L, 0L, 1L,
                                  integer(1), PACKAGE = "RInvokeVorn"))
    after_bulk <- engine("account")
    .C("ext_MakeCaseCursor", "r", err = 0L, PACKAGE = "RInvokeVorn")
    split <- read(function() .Call("ext_GetSplitDataFromVORN", "", list(0L, 1L), 0L, 1L,
                                   0L, integer(1), PACKAGE = "RInvokeVorn"))
    cursor <- .C("ext_HasCursor", flag = 0L, err = 0L, PACKAGE = "RInvokeVorn")$flag
    .C("ext_RemoveCaseCursor", err = 0L, PACKAGE = "RInvokeVorn")
    mem.maxVSize(Inf)
    list(bulk = bulk, after_bulk = after_bulk, split = split, cursor = cursor,
         after_split = engine("account"))
  }, engine_env())
  expect_match(r$bulk, "memory")
  expect_match(r$after_bulk, "outstanding 0\nbad 0\n", fixed = TRUE)
  expect_match(r$split, "memory")
  expect_identical(r$cursor, 1L)  # the split reader leaves the caller's cursor
  expect_match(r$after_split, "outstanding 0\nbad 0\n", fixed = TRUE)
})
