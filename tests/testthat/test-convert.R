# The dictionary each R column type gets, and what reading makes of
# dictionaries the engine holds (also ones R did not write).

variable_dictionary <- function(dataset, i) {
  lines <- strsplit(engine(sprintf("ds variable %s %d", dataset, i)), "\n", fixed = TRUE)[[1]]
  lines[!startsWith(lines, "name=") & !startsWith(lines, "missing=")]
}

test_that("each column type gets the variable of the type table", {
  skip_if_no_engine()
  engine("reset")
  data <- data.frame(d = 0.5, i = 2L, l = TRUE, s = "ab\u00e9",
                     f = factor("b", levels = c("a", "b")),
                     o = factor("lo", levels = c("lo", "mid", "hi"), ordered = TRUE),
                     day = as.Date("2000-01-02"),
                     time = as.POSIXct("2000-01-02 03:04:05", tz = "UTC"),
                     stringsAsFactors = FALSE)
  attr(data$s, "label") <- "Name \u00e9"
  vorn_data_step(vorn_create_dataset_from("t", data))
  expected <- list(
    d = c("type=0", "label=", "format=5 8 2", "measure=4"),
    i = c("type=0", "label=", "format=5 11 0", "measure=4"),
    l = c("type=0", "label=", "format=5 1 0", "measure=2", "label 0=FALSE", "label 1=TRUE"),
    s = c("type=4", "label=Name \u00e9", "format=1 4 0", "measure=2"),
    f = c("type=0", "label=", "format=5 1 0", "measure=2", "label 1=a", "label 2=b"),
    o = c("type=0", "label=", "format=5 1 0", "measure=3", "label 1=lo", "label 2=mid",
          "label 3=hi"),
    day = c("type=0", "label=", "format=20 10 0", "measure=4"),
    time = c("type=0", "label=", "format=23 19 0", "measure=4"))
  for (j in seq_along(expected)) {
    got <- variable_dictionary("t", j - 1L)
    Encoding(got) <- "UTF-8"
    expect_identical(got, expected[[j]], label = names(expected)[j])
  }
  m <- engine("ds sysmis")
  expect_identical(strsplit(engine("ds dump t"), "\n")[[1]][2],
                   paste("0.5", "2", "1", "ab\u00e9", "2", "1", "946771200", "946782245",
                         sep = "\t"))
})

test_that("labelled nominal and ordinal numbers read back as factors", {
  skip_if_no_engine()
  local_rows(c(g = 0, o = 0, s = 0, dup = 0, txt = 2, lg = 0),
             c("2 1 1 1 a 0", "9 3 2 2 b 2", "sysmis 2 3 sysmis c 1", "1 2.5 1 1 a 1"))
  for (command in c("dict level ds g 2", "dict nlabel ds g 2 two", "dict nlabel ds g 1 one",
                    "dict level ds o 3", "dict nlabel ds o 1 low", "dict nlabel ds o 3 high",
                    "dict nlabel ds s 1 one", "dict level ds s 4",
                    "dict level ds dup 2", "dict nlabel ds dup 1 same", "dict nlabel ds dup 2 same",
                    "dict clabel ds txt a A",
                    "dict level ds lg 2", "dict nlabel ds lg 0 FALSE", "dict nlabel ds lg 1 TRUE")) {
    engine(command)
  }
  got <- vorn_read_cases()
  # Levels in the order of the values; a value without a label by its number.
  expect_identical(got$g, factor(c("two", "9", NA, "one"), levels = c("one", "two", "9")))
  expect_identical(got$o, factor(c("low", "high", "2", "2.5"), levels = c("low", "2", "2.5", "high"),
                                 ordered = TRUE))
  expect_identical(got$s, c(1, 2, 3, 1))  # a scale variable keeps its numbers
  expect_identical(got$dup, c(1, 2, NA, 1))  # two values of one label stay numbers
  expect_identical(got$txt, c("a", "b", "c", "a"))  # strings stay texts
  # 0 "FALSE" and 1 "TRUE" make a logical unless another value occurs.
  expect_identical(got$lg, factor(c("FALSE", "2", "TRUE", "TRUE"), levels = c("FALSE", "TRUE", "2")))
  expect_identical(vorn_read_cases("lg", n = 1)$lg, FALSE)
  expect_identical(vorn_read_cases("g", factors = FALSE)$g, c(2, 9, NA, 1))
})

test_that("factor levels and logicals do not depend on the order of the engine's labels", {
  skip_if_no_engine()
  labels <- c("1 one", "2 two", "3 three")
  orders <- list(1:3, c(3L, 1L, 2L), 3:1)
  for (o in orders) {
    local_rows(c(f = 0, lg = 0), c("3 1", "1 0", "2 1"))
    engine("dict level ds f 2")
    engine("dict level ds lg 2")
    for (l in labels[o]) engine(paste("dict nlabel ds f", l))
    for (l in if (o[1] == 1L) c("0 FALSE", "1 TRUE") else c("1 TRUE", "0 FALSE")) {
      engine(paste("dict nlabel ds lg", l))
    }
    # The engine gives them in the order they were set.
    expect_identical(vorn_value_labels("f")$value, as.double(o), info = deparse(o))
    got <- vorn_read_cases()
    expect_identical(got$f, factor(c("three", "one", "two"), levels = c("one", "two", "three")),
                     info = deparse(o))
    expect_identical(got$lg, c(TRUE, FALSE, TRUE), info = deparse(o))
  }
})

test_that("date formats read back as Date and POSIXct in UTC; TIME stays a number", {
  skip_if_no_engine()
  local_rows(c(d = 0, dt = 0, t = 0, f = 0),
             c("-86400 -0.5 3600 1", "sysmis 1e9 sysmis 2"))
  for (command in c("dict format ds d 20 10 0", "dict format ds dt 23 19 0",
                    "dict format ds t 22 8 0", "dict label ds f Plain")) {
    engine(command)
  }
  got <- vorn_read_cases()
  expect_identical(got$d, as.Date(c("1969-12-31", NA)))
  expect_identical(got$dt, as.POSIXct(c(-0.5, 1e9), origin = "1970-01-01", tz = "UTC"))
  expect_identical(got$t, c(3600, NA))
  expect_identical(got$f, structure(c(1, 2), label = "Plain"))
  expect_identical(vorn_read_cases("d", dates = FALSE)$d, c(-86400, NA))
  expect_identical(vorn_read_cases("f", variable_labels = FALSE)$f, c(1, 2))
})

test_that("split groups convert every group with the dictionary read once", {
  skip_if_no_engine()
  local_rows(c(k = 0, f = 0), c("1 1", "1 2", "2 2"))
  engine("dict level ds f 2")
  engine("dict nlabel ds f 1 a")
  engine("dict nlabel ds f 2 b")
  engine("fixture split ds k")
  journal_clear()
  groups <- vorn_read_split_groups("f")
  expect_identical(groups, list(data.frame(f = factor(c("a", "b"))),
                                data.frame(f = factor("b", levels = c("a", "b")))))
  expect_length(calls_of("GetNValueLabels"), 1L)
})

test_that("the engine shows values of date variables as date texts", {
  skip_if_no_engine()
  local_engine()
  engine("fixture dataset demo")
  for (v in c("d", "dt", "t")) engine(sprintf("fixture variable demo %s 0", v))
  engine("dict format demo d 20 10 0")
  engine("dict format demo dt 23 19 0")
  engine("dict format demo t 22 8 0")
  tk <- list("Outline", "Title", "Sub", 0L)
  dim <- list("Dates", 0L, 1L, 0L, 0L)
  call <- function(name, ...) vc(name, ..., err = 0L)$err
  expect_identical(call("ext_StartProcedure", "P"), 0L)
  expect_identical(do.call(call, c("ext_StartPivotTable", tk)), 0L)
  expect_identical(do.call(call, c("ext_AddDimension", tk, dim)), 0L)
  values <- list(list(0L, -86400), list(0L, 951782400), list(1L, 951825845.9),
                 list(1L, -1), list(2L, 93784))
  for (v in values) {
    expect_identical(do.call(call, c("ext_AddVarValueDoubleCategory", tk, dim, v)), 0L)
  }
  vc("ext_CreateXPathDictionary", "q", err = 0L)
  categories <- vcall("ext_EvaluateXPath", "q", "", "//dimension[@name='Dates']/category", 0L)
  expect_identical(categories, c("1969-12-31", "2000-02-29", "2000-02-29 12:04:05",
                                 "1969-12-31 23:59:59", "26:03:04", "0"))
})

test_that("texts in another encoding are written as UTF-8", {
  skip_if_no_engine()
  engine("reset")
  latin1 <- iconv(c("caf\u00e9", "na\u00efve"), "UTF-8", "latin1")
  expect_identical(Encoding(latin1), c("latin1", "latin1"))
  data <- data.frame(s = latin1, f = factor(latin1), stringsAsFactors = FALSE)
  vorn_data_step(vorn_create_dataset_from("enc", data, activate = TRUE))
  got <- vorn_read_cases()
  expect_identical(lapply(got$s, charToRaw), lapply(c("caf\u00e9", "na\u00efve"), charToRaw))
  expect_identical(levels(got$f), c("caf\u00e9", "na\u00efve"))
  expect_identical(vorn_variable_format("s")[["width"]], 6L)  # bytes of "na\u00efve" in UTF-8
})
