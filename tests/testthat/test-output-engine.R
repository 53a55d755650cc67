# The reference engine's output document: procedure rules, cell addressing,
# formats, footnotes and the HTML page, as R code sees them.

c_code <- function(name, ...) vc(name, ..., err = 0L)$err
tk <- list("Outline", "Title", "Sub", 0L)
row <- list("group", 0L, 1L, 0L, 0L)
col <- list("Statistics", 1L, 1L, 0L, 0L)
pivot <- function(name, ...) do.call(c_code, c(list(name), tk, list(...)))
pivot_dim <- function(name, dim, ...) do.call(c_code, c(list(name), tk, dim, list(...)))

# An open procedure holding the 1 x 1 table of `tk`.
local_table <- function() {
  local_engine()
  c_code("ext_StartProcedure", "P")
  pivot("ext_StartPivotTable")
  pivot_dim("ext_AddDimension", row)
  pivot_dim("ext_AddDimension", col)
  pivot_dim("ext_AddStringCategory", row, "a")
  pivot_dim("ext_AddStringCategory", col, "x")
}

# XPath on a fresh snapshot of the output.
query <- function(expression, context = "") {
  vc("ext_CreateXPathDictionary", "q", err = 0L)
  text_list <- vcall("ext_EvaluateXPath", "q", context, expression, 0L)
  expect_identical(text_list[length(text_list)], "0")
  text_list[-length(text_list)]
}

test_that("tables and text blocks need an open procedure, and procedures do not nest", {
  local_engine()
  expect_identical(pivot("ext_StartPivotTable"), 81L)
  expect_identical(c_code("ext_AddTextBlock", "n", "t", "", 0L), 81L)
  expect_identical(c_code("ext_EndProcedure"), 81L)
  expect_identical(c_code("ext_StartProcedure", ""), 82L)
  expect_identical(c_code("ext_StartProcedure", "P"), 0L)
  expect_identical(c_code("ext_StartProcedure", "Q"), 80L)
  expect_identical(pivot("ext_StartPivotTable"), 0L)
  expect_identical(pivot("ext_StartPivotTable"), 85L)
  expect_identical(c_code("ext_AddTextBlock", "Notes", "line 1\nline 2", "", 1L), 0L)
  expect_identical(c_code("ext_PostOutput", "posted", 0L), 0L)
  expect_identical(c_code("ext_EndProcedure"), 0L)
  # A closed procedure's tables are no longer reachable.
  expect_identical(pivot("ext_PivotTableCaption", "c"), 81L)
  expect_identical(query("name(/output/procedure/*)"), "pivotTable")
  expect_identical(query("/output/procedure/*[2]/@name"), "Notes")
  expect_identical(query("/output/procedure/*[3]"), "posted")
  expect_identical(query("/output/procedure/textBlock"), "line 1\nline 2")
})

test_that("a table is named by all four members of its key, a dimension by all five", {
  local_table()
  expect_identical(do.call(c_code, list("ext_HidePivotTableTitle", "Outline", "Title", "Sub", 1L)), 84L)
  expect_identical(do.call(c_code, c(list("ext_SetNumberCell"), tk, list("group", 0L, 2L, 0L, 0L), 1)), 88L)
  expect_identical(pivot_dim("ext_AddDimension", list("group", 1L, 1L, 0L, 0L)), 87L)
  expect_identical(pivot_dim("ext_AddDimension", list("bad", 3L, 1L, 0L, 0L)), 86L)
  expect_identical(pivot_dim("ext_AddDimension", list("", 0L, 1L, 0L, 0L)), 105L)
  expect_identical(pivot("ext_MinDataColumnWidth", 12L), 0L)
  expect_identical(pivot("ext_MaxDataColumnWidth", 8L), 95L)
  expect_identical(pivot("ext_MaxDataColumnWidth", -1L), 95L)
  expect_identical(pivot("ext_HidePivotTableTitle"), 0L)
  expect_identical(query("//pivotTable/@titleHidden"), "true")
  expect_identical(query("//pivotTable/@minDataColumnWidth"), "12")
})

test_that("a cell lands at the latest category of every dimension", {
  local_table()
  pivot_dim("ext_SetStringCell", col, "a-x")
  pivot_dim("ext_AddStringCategory", row, "b")
  pivot_dim("ext_SetStringCell", col, "b-x")
  pivot_dim("ext_AddStringCategory", col, "y")
  pivot_dim("ext_SetDateCell", row, "2024-02-29")
  pivot_dim("ext_AddStringCategory", row, "a")
  pivot_dim("ext_SetStringCell", col, "a-y")
  expect_identical(pivot_dim("ext_SetDateCell", col, "2023-02-29"), 91L)
  expect_identical(query("//dimension[@name='group']/category"), c("a", "b"))
  at <- "string(//cell[at[@category='%s']][at[@category='%s']])"
  expect_identical(query(sprintf(at, "a", "x")), "a-x")
  expect_identical(query(sprintf(at, "b", "x")), "b-x")
  expect_identical(query(sprintf(at, "b", "y")), "2024-02-29")
  expect_identical(query(sprintf(at, "a", "y")), "a-y")
  # Dimensions come before cells.
  expect_identical(pivot_dim("ext_AddDimension", list("late", 2L, 1L, 0L, 0L)), 103L)
})

test_that("a cell needs a current category in every dimension", {
  local_engine()
  c_code("ext_StartProcedure", "P")
  pivot("ext_StartPivotTable")
  pivot_dim("ext_AddDimension", row)
  pivot_dim("ext_AddDimension", col)
  pivot_dim("ext_AddStringCategory", row, "a")
  expect_identical(pivot_dim("ext_SetNumberCell", row, 1), 89L)
  expect_identical(pivot_dim("ext_AddCategoryFootnotes", col, "n"), 89L)
})

# format call, its parameter (NULL: none), value, text shown
formats <- list(
  list("GeneralStat", NULL, 1 / 3, "0.333333"),
  list("Coefficient", NULL, 1.23456, "1.235"),
  list("CoefficientSE", NULL, 0.1, "0.100"),
  list("CoefficientVar", NULL, 2, "2.000"),
  list("Correlation", NULL, -0.5234, "-.523"),
  list("Mean", 1L, 2.5, "2.500"),
  list("Count", NULL, 3.6, "4"),
  list("Percent", NULL, 12.345, "12.3%"),
  list("PercentNoSign", NULL, 12.345, "12.3"),
  list("Proportion", NULL, 0.25, "0.250"),
  list("Significance", NULL, 0.0456, ".046"),
  list("Significance", NULL, 0.0004, "<.001"),
  list("Residual", NULL, 1.234, "+1.23"),
  list("StdDev", 2L, 1, "1.0000"),
  list("Difference", 0L, 1.5, "+1.50"),
  list("Sum", 0L, 12.6, "13"),
  list("Sum", 1L, NA_real_, "."),
  list("Count", NULL, -Inf, "-Inf")
)

test_that("the format in force shapes each later number cell", {
  local_table()
  for (f in formats) {
    name <- paste0("ext_SetFormatSpec", f[[1]])
    expect_identical(do.call(c_code, c(list(name), f[[2]])), 0L, label = name)
    vc("ext_SetNumberCell", "Outline", "Title", "Sub", 0L, "Statistics", 1L, 1L, 0L, 0L,
       f[[3]], err = 0L, NAOK = TRUE)
    expect_identical(query("//cell"), f[[4]], label = paste(f[[1]], f[[3]]))
    expect_identical(query("//cell/@format"), f[[1]])
  }
  # A refused parameter leaves the format in force.
  expect_identical(c_code("ext_SetFormatSpecMean", 11L), 92L)
  expect_identical(c_code("ext_SetFormatSpecSum", NA_integer_, NAOK = TRUE), 92L)
  expect_identical(c_code("ext_SetFormatSpecVariable", 0L), 14L)
  expect_identical(query("//cell/@format"), "Count")
})

test_that("variable names and values come from the active dataset", {
  local_table()
  expect_identical(pivot_dim("ext_AddVarNameCategory", row, 0L), 14L)
  engine("fixture dataset demo")
  engine("fixture variable demo id 0")
  engine("fixture variable demo group 8")
  expect_identical(pivot_dim("ext_AddVarNameCategory", row, 1L), 0L)
  expect_identical(pivot_dim("ext_AddVarNameCategory", row, 2L), 12L)
  expect_identical(pivot_dim("ext_AddVarValueDoubleCategory", col, 0L, 3), 0L)
  expect_identical(pivot_dim("ext_AddVarValueDoubleCategory", col, 1L, 3), 90L)
  expect_identical(pivot_dim("ext_SetVarValueStringCell", col, 1L, "g1"), 0L)
  expect_identical(pivot_dim("ext_AddVarValueStringCategory", col, 1L, "g2"), 0L)
  expect_identical(pivot_dim("ext_SetVarNameCell", col, 0L), 0L)
  expect_identical(pivot_dim("ext_SetVarValueDoubleCell", col, 1L, 1), 90L)
  expect_identical(pivot_dim("ext_SetStringCell", col, "s"), 0L)
  # The Variable format takes the decimals of the variable it names.
  expect_identical(c_code("ext_SetFormatSpecVariable", 0L), 0L)
  pivot_dim("ext_AddStringCategory", col, "n")
  pivot_dim("ext_SetNumberCell", col, 1.5)
  expect_identical(query("//cell[at[@category='n']]"), "1.50")
  expect_identical(query("//dimension[@name='group']/category"), c("a", "group"))
  expect_identical(query("//dimension[@name='Statistics']/category"), c("x", "3.00", "g2", "n"))
  expect_identical(query("//cell[at[@category='3.00']]"), "g1")
  expect_identical(query("//cell[at[@category='g2']]"), "s")
})

test_that("footnotes are marked a, b, c in the order they are added", {
  local_table()
  pivot_dim("ext_SetNumberCell", col, 1)
  expect_identical(pivot_dim("ext_AddCellFootnotes", col, "on the cell"), 0L)
  expect_identical(pivot("ext_AddTitleFootnotes", "on the title"), 0L)
  expect_identical(pivot_dim("ext_AddDimFootnotes", row, "on the dimension"), 0L)
  expect_identical(pivot_dim("ext_AddCategoryFootnotes", row, "on the category"), 0L)
  expect_identical(pivot("ext_AddOutlineFootnotes", "on the title"), 0L)
  expect_identical(pivot("ext_AddOutlineFootnotes", ""), 94L)
  expect_identical(query("//footnote/@marker"), c("a", "b", "c", "d"))
  expect_identical(query("//footnote"), c("on the cell", "on the title", "on the dimension",
                                          "on the category"))
  # The same text keeps its marker.
  expect_identical(query("string(//outlineTitle/@footnotes)"), "b")
  expect_identical(query("string(//dimension[@name='group']/category/@footnotes)"), "d")
  pivot_dim("ext_AddStringCategory", row, "b")
  expect_identical(pivot_dim("ext_AddCellFootnotes", col, "x"), 93L)
})

test_that("the page shows the table in a browser", {
  local_table()
  folder <- file.path(tempdir(), "page")
  dir.create(folder, showWarnings = FALSE)
  expect_identical(c_code("ext_SetRTempFolderToVORN", folder), 0L)
  pivot("ext_PivotTableCaption", "Caption <b>one</b>")
  pivot_dim("ext_SetNumberCell", col, 42.5)
  pivot_dim("ext_AddCellFootnotes", col, "the note")
  c_code("ext_EndProcedure")
  path <- vorn_output_html()
  expect_identical(path, file.path(folder, "vorn-output.html"))
  expect_true(file.exists(path))

  dom <- render_page(path)
  expect_match(dom, "<figcaption>.*Title.*Caption &lt;b&gt;one&lt;/b&gt;.*</figcaption>")
  expect_match(dom, paste0("<td[^>]*><span class=\"i\">42</span><span class=\"f\"[^>]*>.5</span>",
                           "<span class=\"fns\"><sup class=\"fn\">a</sup></span></td>"))
  expect_match(dom, "<sup>a</sup> the note")
  expect_match(dom, "<th scope=\"row\">a</th>")
})

test_that("the page lays out layers, hidden names and labels, and the outline", {
  local_engine()
  folder <- file.path(tempdir(), "page-layout")
  dir.create(folder, showWarnings = FALSE)
  c_code("ext_SetRTempFolderToVORN", folder)
  hidden <- list("Hidden outline", "Second", "Sub", 1L)
  layer <- list("wave", 2L, 1L, 0L, 0L)
  nameless <- list("group", 0L, 1L, 1L, 0L)
  unlabelled <- list("Statistics", 1L, 1L, 0L, 1L)
  c_code("ext_StartProcedure", "P")
  do.call(c_code, c(list("ext_StartPivotTable"), tk))
  do.call(c_code, c(list("ext_StartPivotTable"), hidden))
  for (d in list(layer, nameless, unlabelled)) {
    expect_identical(do.call(c_code, c(list("ext_AddDimension"), hidden, d)), 0L)
  }
  add <- function(d, label) do.call(c_code, c(list("ext_AddStringCategory"), hidden, d, label))
  add(unlabelled, "N")
  add(nameless, "a")
  for (w in c("W1", "W2")) {
    add(layer, w)
    expect_identical(do.call(c_code, c(list("ext_SetStringCell"), hidden, layer, paste0("cell-", w))), 0L)
  }
  expect_identical(c_code("ext_EndProcedure"), 0L)
  page <- paste(readLines(file.path(folder, "vorn-output.html"), warn = FALSE), collapse = "\n")
  expect_match(page, "wave: W1</th>.*cell-W1.*wave: W2</th>.*cell-W2")
  expect_no_match(page, ">group<")
  expect_no_match(page, "<th>N</th>")
  expect_match(page, "<li><a href=\"#p1-1\">Outline</a></li>")
  expect_no_match(page, "Hidden outline")
})
