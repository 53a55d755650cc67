# Groups of 25, 10, 1 and 3 cases by the split variable g; x is the case's
# number, s its text.
sizes <- c(25L, 10L, 1L, 3L)
local_groups <- function() {
  g <- rep(seq_along(sizes), sizes)
  i <- seq_along(g) - 1L
  local_rows(c(g = 0, x = 0, s = 4), sprintf("%d %d s%d", g, i, i))
  engine("fixture split ds g")
}
group_cases <- function(k) {
  first <- c(0L, cumsum(sizes))[k]
  as.double(first + seq_len(sizes[k]) - 1L)
}

# Reads every group in the documented loop, with or without taking each
# group's first case from the cursor.
read_groups <- function(start) {
  open_cursor("rs")
  if (start == 1L) expect_identical(next_case(), 0L)
  groups <- list()
  repeat {
    groups[[length(groups) + 1L]] <- read_group(list(1L, 2L), start = start)
    if (end_split() != 0L) break
    if (start == 1L) expect_identical(next_case(), 0L)
  }
  expect_identical(close_cursor(), 0L)
  groups
}

test_that("groups are read one by one, with and without the cursor's current case", {
  for (start in c(0L, 1L)) {
    local_groups()
    engine("casedata batch-cap 4")  # refills inside the groups
    groups <- read_groups(start)
    expect_length(groups, length(sizes))
    for (k in seq_along(sizes)) {
      expect_identical(tail_code(groups[[k]]), 0L)
      expect_identical(groups[[k]][[1]], group_cases(k))
      expect_identical(groups[[k]][[2]], paste0("s", group_cases(k)))
    }
    expect_length(calls_of("SplitChange"), length(sizes))
    # Row 0 of each group comes from the cursor only when asked.
    expect_length(calls_of("GetNumericValue"), if (start == 1L) length(sizes) else 0L)
    expect_length(calls_of("GetStringValue"), if (start == 1L) length(sizes) else 0L)
    expect_account_clean()
  }
})

test_that("a dataset without split variables, or a cursor of mode r, is one group", {
  local_cases(30)
  open_cursor()
  r <- read_group(list(0L, 1L, 2L))
  expect_identical(r[[1]], as.double(0:29))
  close_cursor()
  local_groups()
  expect_identical(read_all(list(1L))[[1]], as.double(0:38))  # the bulk reader too
  open_cursor("r")
  expect_identical(read_group(list(1L))[[1]], as.double(0:38))
  expect_identical(end_split(), 1L)
  close_cursor()
  local_cases(30)
  open_cursor("rs")
  r <- read_group(list(0L, 1L, 2L))
  expect_identical(r[[3]], as.double(0:29) * 3)
  expect_identical(end_split(), 1L)
  # Past the end: an empty group, still acknowledged by SplitChange.
  journal_clear()
  r <- read_group(list(0L, 1L))
  expect_identical(unname(column_lengths(r)), c(0L, 0L))
  expect_identical(tail_code(r), 0L)
  expect_length(calls_of("SplitChange"), 1L)
  close_cursor()
  expect_account_clean()
})

test_that("the split text reaches SplitChange", {
  local_groups()
  open_cursor("rs")
  read_group(text = "g=1")
  expect_identical(calls_of("SplitChange"), 'SplitChange("g=1")')
  close_cursor()
})

test_that("missing values map as in the bulk reader", {
  local_rows(c(x = 0, s = 4), c("1 ok", "sysmis ok", "9 mv"))
  engine("casedata missing ds x 1 9")
  engine("casedata missing ds s 1 mv")
  for (start in c(0L, 1L)) {
    open_cursor()
    if (start == 1L) next_case()
    r <- read_group(start = start, keep = 0L, na = 0L)
    expect_identical(r[[1]], c(1, NaN, NaN))
    expect_identical(r[[2]], c("ok", "ok", NA))
    close_cursor()
    open_cursor()
    if (start == 1L) next_case()
    r <- read_group(start = start, keep = 1L, na = 1L)
    expect_identical(r[[1]], c(1, NA, 9))
    expect_identical(r[[2]], c("ok", "ok", "mv"))
    close_cursor()
  }
  expect_account_clean()
})

test_that("failures keep their codes and leave the caller's cursor", {
  # The first group (25 cases) in batches of 4; lengths NA for a column not made.
  table <- list(
    list(fail = "GetVariableType 12 2", start = 0L, code = 12L, lengths = c(10L, NA),
         split = 0L),
    list(fail = "FetchManyCases 99 1", start = 0L, code = 99L, lengths = c(10L, 10L),
         split = 0L),
    # After the first batch, one that is not usable and any code of
    # NextCaseBatch but 0 and 1900 end the group: SplitChange gives the code.
    list(fail = c("FetchManyCases 98 1", "SplitChange 91 1"), start = 1L, code = 91L,
         lengths = c(1L, 1L), split = 1L),
    list(fail = c("FetchManyCases 97 2", "SplitChange 91 1"), start = 0L, code = 91L,
         lengths = c(4L, 4L), split = 1L),
    list(fail = c("NextCaseBatch 93 3", "SplitChange 0 1"), start = 0L, code = 0L,
         lengths = c(2L, 2L), split = 1L),
    list(fail = "GetNumericValueBatch 96 12", start = 0L, code = 96L,
         lengths = c(20L, 20L), split = 0L),
    list(fail = "GetStringValue 95 1", start = 1L, code = 95L, lengths = c(10L, 10L),
         split = 0L),
    list(fail = "SplitChange 94 1", start = 0L, code = 94L, lengths = c(25L, 25L),
         split = 1L)
  )
  for (case in table) {
    local_groups()
    engine("casedata batch-cap 4")
    open_cursor("rs")
    if (case$start == 1L) next_case()
    for (f in case$fail) engine(paste("fail", f))
    info <- paste(case$fail, collapse = ", ")
    err <- integer(1)
    r <- vcall("ext_GetSplitDataFromVORN", "", list(1L, 2L), 0L, 1L, case$start, err)
    expect_identical(err, case$code, info = info)
    expect_identical(tail_code(r), case$code, info = info)
    expect_identical(unname(column_lengths(r)), case$lengths, info = info)
    expect_length(calls_of("SplitChange"), case$split)
    expect_identical(has_cursor(), 1L, info = info)
    expect_identical(close_cursor(), 0L)
    expect_account_clean()
  }
  # A failed cell keeps the rows before it.
  local_groups()
  open_cursor("rs")
  engine("fail GetStringValueBatch 96 3")
  r <- read_group(list(1L, 2L))
  expect_identical(r[[1]][1:3], c(0, 1, 2))
  expect_identical(r[[2]][1:2], c("s0", "s1"))
  close_cursor()
})

test_that("without a cursor the first fetch fails with the engine's code", {
  local_groups()
  r <- read_group()
  expect_identical(tail_code(r), 32L)
  expect_length(calls_of("SplitChange"), 0L)
  expect_account_clean()
})

test_that("a variables argument that is not a list is refused", {
  local_groups()
  err <- integer(1)
  r <- vcall("ext_GetSplitDataFromVORN", "", c(1L, 2L), 0L, 1L, 0L, err)
  expect_identical(r, list(8012L))
  expect_identical(err, 8012L)
  expect_identical(journal(), character())
})

test_that("the readers keep their protection under gctorture", {
  local_groups()
  open_cursor("rs")
  gctorture(TRUE)
  split <- read_group(list(1L, 2L))
  bulk_err <- integer(1)
  close_cursor()
  bulk <- vcall("ext_GetDataFromVORN", list(1L, 2L), 30L, 0L, 1L, bulk_err)
  gctorture(FALSE)
  expect_identical(split[[2]], paste0("s", group_cases(1)))
  expect_identical(bulk[[2]], paste0("s", 0:29))
  expect_account_clean()
})
