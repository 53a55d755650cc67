# XPath queries over the output: results as a text list with the code last,
# the list released on every path, the query texts as R renders them.

eval_xpath <- function(q1, q2, q3, errv = 0L) vcall("ext_EvaluateXPath", q1, q2, q3, errv)

# Posts each text as output outside any procedure and takes a snapshot.
local_posted <- function(texts, handle = "h") {
  local_engine()
  for (t in texts) vc("ext_PostOutput", t, 0L, err = 0L)
  vc("ext_CreateXPathDictionary", handle, err = 0L)
}

test_that("a table built from R is found again by XPath", {
  local_engine()
  x <- matrix(c(3, 4, 2.5, 3.125), 2, dimnames = list(c("a", "b"), c("N", "Mean")))
  notes <- matrix(NA_character_, 2, 2)
  notes[2, 2] <- "Mean of few cases."
  vorn_start_procedure("Summary")
  vorn_pivot_table(x, "Score by group", caption = "From R", rows = "group",
                   columns = "Statistics", format = c("Count", "Mean"), param = 1L,
                   notes = notes, title_note = "All cases.")
  vorn_text_block("Notes", c("line 1", "line 2"), outline = "Notes outline")
  vorn_post_output("done")
  expect_error(vorn_start_procedure("Nested"), class = "vorn_error")
  vorn_end_procedure()
  err <- expect_error(vorn_end_procedure(), class = "vorn_engine_error")
  expect_identical(err$code, 81L)
  expect_identical(conditionMessage(err), "no procedure is open (code 81)")
  vorn_xpath_snapshot("out")
  table <- "//procedure[@name='Summary']/pivotTable"
  expect_identical(vorn_xpath("out", "string(caption)", context = table), "From R")
  expect_identical(vorn_xpath("out", "string(title)", context = table), "Score by group")
  expect_identical(vorn_xpath("out", "dimension[@name='group']/category", context = table), c("a", "b"))
  cell <- "cell[at[@dimension='group' and @category='b']][at[@category='Mean']]"
  expect_identical(vorn_xpath("out", cell, context = table), "3.125")
  expect_identical(vorn_xpath("out", "cell[at[@category='N']]", context = table), c("3", "4"))
  # Footnotes are marked in the order they were added.
  expect_identical(vorn_xpath("out", "string(footnote[@marker='a'])", context = table),
                   "Mean of few cases.")
  expect_identical(vorn_xpath("out", "string(title/@footnotes)", context = table), "b")
  expect_identical(vorn_xpath("out", sprintf("string(%s/@footnotes)", cell), context = table), "a")
  expect_identical(vorn_xpath("out", "string(@outline)", context = "//textBlock"), "Notes outline")
  expect_identical(vorn_xpath("out", "string(.)", context = "//textBlock"), "line 1\nline 2")
  expect_identical(vorn_xpath("out", "//procedure/posted"), "done")
  expect_account_clean()
})

test_that("query results and codes come back as a text list", {
  local_posted(c("x", "y"))
  expect_identical(eval_xpath("h", "", "//posted"), c("x", "y", "0"))
  expect_identical(eval_xpath("h", "", "//nothing"), "0")
  expect_identical(eval_xpath("h", "", "count(//posted)"), c("2", "0"))
  expect_identical(eval_xpath("h", "/output/posted", "string-length(.)"), c("1", "1", "0"))
  expect_length(calls_of("RemoveStringList"), 4)
  expect_account_clean()
})

# query arguments, the code in the tail
bad_queries <- list(
  list("h", "", "//[[", "101"),
  list("h", "", "", "101"),
  list("h", "", "unknown-function(1)", "101"),
  list("h", "//[[", "x", "100"),
  list("h", "1 + 1", "x", "102"),
  list("nope", "", "//posted", "99")
)

test_that("an invalid query gives its code, and the list is still released", {
  local_posted("x")
  for (q in bad_queries) {
    journal_clear()
    errv <- 0L
    errv <- c(0L, 5L)
    expect_identical(eval_xpath(q[[1]], q[[2]], q[[3]], errv), q[[4]], label = q[[3]])
    expect_identical(errv, c(as.integer(q[[4]]), 5L))
    expect_length(calls_of("RemoveStringList"), 1)
  }
  expect_account_clean()
})

test_that("an injected code blanks the texts but keeps their number", {
  local_posted(c("x", "y"))
  engine("fail EvaluateXPath 12 keep")
  errv <- c(0L, 3L)
  expect_identical(eval_xpath("h", "", "//posted", errv), c("", "", "12"))
  expect_identical(errv, c(12L, 3L))
  engine("fail EvaluateXPath 12")
  expect_identical(eval_xpath("h", "", "//posted"), "12")
  expect_identical(calls_of("RemoveStringList"), c("RemoveStringList(&)", "RemoveStringList(NULL)"))
  engine("fail GetHandleList 9 keep")
  expect_identical(vcall("ext_GetHandleList", 0L), c("", "9"))
  expect_account_clean()
})

test_that("query texts are taken as R renders a scalar", {
  local_posted("x")
  journal_clear()
  eval_xpath(NA, character(), 2)
  eval_xpath(2L, TRUE, c("a", "b"))
  expect_identical(calls_of("EvaluateXPath"),
                   c('EvaluateXPath("NA", "NA", "2", &)', 'EvaluateXPath("2", "TRUE", "a", &)'))
})

test_that("results are marked UTF-8 in Unicode mode only", {
  text <- "caf\u00e9"
  local_posted(text)
  r <- eval_xpath("h", "", "//posted")
  expect_identical(Encoding(r), c("UTF-8", "unknown"))
  engine("set utf8 0")
  expect_identical(Encoding(eval_xpath("h", "", "//posted")), c("unknown", "unknown"))
})

test_that("handles are listed, replaced and removed", {
  local_engine()
  expect_identical(vcall("ext_GetHandleList", 0L), "0")
  for (h in c("a", "b", "a")) expect_identical(vc("ext_CreateXPathDictionary", h, err = 0L)$err, 0L)
  expect_identical(vorn_xpath_handles(), c("a", "b"))
  vorn_xpath_remove("a")
  expect_identical(vorn_xpath_handles(), "b")
  expect_identical(vc("ext_RemoveXPathHandle", "a", err = 0L)$err, 99L)
  expect_identical(vc("ext_CreateXPathDictionary", "", err = 0L)$err, 98L)
  err <- expect_error(vorn_xpath("a", "//x"), class = "vorn_engine_error")
  expect_s3_class(err, "vorn_error")
  expect_identical(err$code, 99L)
  expect_identical(err$meaning, "there is no XPath snapshot of that handle")
  expect_account_clean()
})

test_that("a snapshot keeps the output as it was", {
  local_posted("before")
  vc("ext_PostOutput", "after", 0L, err = 0L)
  expect_identical(eval_xpath("h", "", "//posted"), c("before", "0"))
  vc("ext_CreateXPathDictionary", "h", err = 0L)
  expect_identical(eval_xpath("h", "", "//posted"), c("before", "after", "0"))
})

test_that("the query entry points survive the garbage collector", {
  local_posted(c("x", "y"))
  gctorture(TRUE)
  r1 <- eval_xpath("h", "", "//posted")
  r2 <- vcall("ext_GetHandleList", 0L)
  r3 <- eval_xpath(1, NA, 3)
  gctorture(FALSE)
  expect_identical(r1, c("x", "y", "0"))
  expect_identical(r2, c("h", "0"))
  expect_identical(r3, "99")
  expect_account_clean()
})

test_that("the list is removed when R runs out of memory copying it", {
  local_engine()
  vc("ext_StartProcedure", "many", err = 0L)
  # 4000 distinct texts of 25 kB: 100 MB of R strings to make, more than
  # the vector heap may grow to below.
  filler <- strrep("x", 25000)
  for (i in seq_len(4000)) vc("ext_AddTextBlock", "b", paste0(i, filler), "", 0L, err = 0L)
  vc("ext_EndProcedure", err = 0L)
  vc("ext_CreateXPathDictionary", "h", err = 0L)
  journal_clear()
  old <- mem.maxVSize()
  # The limit cannot be set below the heap's current size.
  limit <- mem.maxVSize(ceiling(gc()[2, 4]) + 1)
  expect_true(is.finite(limit))
  r <- tryCatch(eval_xpath("h", "", "//textBlock"), error = function(e) conditionMessage(e))
  mem.maxVSize(old)
  expect_match(r, "memory")
  expect_identical(calls_of("RemoveStringList"), "RemoveStringList(&)")
  expect_account_clean()
})

test_that("numbers read back by XPath are the engine's digits, not R's double", {
  local_engine()
  x <- matrix(c(1 / 3, 2 / 3), 2, dimnames = list(c("a", "b"), "Mean"))
  vorn_start_procedure("Digits")
  vorn_pivot_table(x, "Thirds", rows = "group", columns = "Statistics", format = "Mean",
                   param = 1L)
  vorn_end_procedure()
  vorn_xpath_snapshot("digits")
  cells <- "//procedure[@name='Digits']//cell/@value"
  text <- vorn_xpath("digits", cells)
  numbers <- vorn_xpath("digits", cells, type = "numeric")
  # What ?vorn_xpath says: the engine's texts read by R.
  expect_identical(numbers, as.numeric(text))
  expect_equal(numbers, c(1 / 3, 2 / 3), tolerance = 1e-13)
  expect_false(identical(numbers, c(1 / 3, 2 / 3)))
})
