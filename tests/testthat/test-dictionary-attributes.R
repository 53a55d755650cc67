# Custom attributes, split variables and multiple-response sets.

test_that("attribute names and values come back in the engine's order", {
  local_dictionary()
  expect_identical(vcall("ext_GetVarAttributeNames", 0L, slot()), c("role", "note", "0"))
  expect_identical(vcall("ext_GetVarAttributes", 0L, "role", slot()),
                   c("input", "output", "ünit", "0"))
  expect_identical(vcall("ext_GetDataFileAttributeNames", slot()), c("origin", "owner", "0"))
  expect_identical(vcall("ext_GetDataFileAttributes", "origin", slot()),
                   c("survey", "2026", "0"))
  expect_identical(calls_of("FreeAttributeNames"),
                   c("FreeAttributeNames(&, 2)", "FreeAttributeNames(&, 2)"))
  expect_identical(calls_of("FreeAttributes"),
                   c("FreeAttributes(&, 3)", "FreeAttributes(&, 2)"))
  expect_account_clean()
})

test_that("a variable without attributes gives only the tail, and is released", {
  local_dictionary()
  expect_identical(vcall("ext_GetVarAttributeNames", 1L, slot()), "0")
  expect_identical(calls_of("FreeAttributeNames"), "FreeAttributeNames(&, 0)")
  err <- slot()
  expect_identical(vcall("ext_GetVarAttributes", 0L, "nothing", err), "50")
  expect_identical(err, 50L)
  expect_identical(calls_of("FreeAttributes"), "FreeAttributes(NULL, 0)")
  expect_account_clean()
})

test_that("split variables come from a string list that is measured and removed", {
  local_dictionary()
  expect_identical(vcall("ext_GetSplitVariableNames", slot()), c("group", "straße", "0"))
  engine("fixture split dict")
  journal_clear()
  expect_identical(vcall("ext_GetSplitVariableNames", slot()), "0")
  expect_identical(journal(), c("GetSplitVariableNames(&)", "GetStringListLength(&)",
                                "RemoveStringList(&)"))
  expect_account_clean()
})

test_that("multiple-response sets come back field by field", {
  local_dictionary()
  expect_identical(vcall("ext_GetMultiResponseSetNames", slot()), c("m1", "m2", "0"))
  journal_clear()
  expect_identical(vcall("ext_GetMultiResponseSet", "m1", slot()),
                   list("Label ö", 1L, "yes", 0L, c("id", "straße"), "0"))
  expect_identical(journal()[grepl("^(Free|Remove)", journal())],
                   c("FreeString(&)", "FreeString(&)", "RemoveStringList(&)"))
  # A set without variables: an empty fifth element.
  expect_identical(vcall("ext_GetMultiResponseSet", "m2", slot()),
                   list("Empty", 2L, "", 1L, character(0), "0"))
  expect_account_clean()
})

test_that("an unknown set gives a list of the code alone and releases nothing", {
  local_dictionary()
  err <- slot()
  expect_identical(vcall("ext_GetMultiResponseSet", "nope", err), list("51"))
  expect_identical(err, 51L)
  expect_length(calls_of("FreeString"), 0)
  expect_length(calls_of("RemoveStringList"), 0)
  expect_account_clean()
})

test_that("the writers need an open data step", {
  local_dictionary()
  err <- slot()
  expect_identical(vcall("ext_SetVarAttributesInDS", "dict", 1L, "a", list("x"), 1L, err),
                   10L)
  expect_identical(err, 10L)
  expect_identical(vcall("ext_SetDataFileAttributesInDS", "dict", "a", list("x"), 1L,
                         slot()), 10L)
  expect_identical(vcall("ext_SetMultiResponseSetInDS", "dict", "m3", "l", 1L, "1",
                         list("id"), slot()), 10L)
})

test_that("written attributes and sets read back", {
  local_dictionary()
  engine("dict datastep 1")
  expect_identical(vcall("ext_SetVarAttributesInDS", "dict", 1L, "colour",
                         list("red", "grün", 3), 3L, slot()), 0L)
  expect_identical(vcall("ext_SetDataFileAttributesInDS", "dict", "owner",
                         list("Etna"), 1L, slot()), 0L)
  expect_identical(vcall("ext_SetMultiResponseSetInDS", "dict", "m3", "Third", 2L, "5",
                         list("group", "short"), slot()), 0L)
  expect_identical(
    journal(),
    c('SetVarAttributesInDS("dict", 1, "colour", ["red", "grün", "3"], 3)',
      'SetDataFileAttributesInDS("dict", "owner", ["Etna"], 1)',
      'SetMultiResponseSetInDS("dict", "m3", "Third", 2, "5", ["group", "short"], 2, &)'))
  engine("dict datastep 0")
  expect_identical(vorn_attributes("group"), list(colour = c("red", "grün", "3")))
  expect_identical(vorn_file_attributes(),
                   list(origin = c("survey", "2026"), owner = "Etna"))
  m3 <- vorn_mr_sets()$m3
  expect_s3_class(m3, "vorn_mr_set")
  expect_identical(unclass(m3),
                   list(label = "Third", kind = 2L, counted_value = "5", option = 0L,
                        variables = c("group", "short")))
  expect_output(print(m3), "categories")
  expect_identical(vorn_split_variables(), c("group", "straße"))
  expect_account_clean()
})

test_that("the writers pass exactly the counted values", {
  local_dictionary()
  engine("dict datastep 1")
  # Five values, two counted.
  expect_identical(vcall("ext_SetVarAttributesInDS", "dict", 0L, "role",
                         list("a", "b", "c", "d", "e"), 2L, slot()), 0L)
  # No values: an empty array; the engine removes the attribute.
  expect_identical(vcall("ext_SetDataFileAttributesInDS", "dict", "origin", list(), 0L,
                         slot()), 0L)
  expect_identical(vcall("ext_SetMultiResponseSetInDS", "dict", "m4", "l", 1L, "1",
                         list(), slot()), 0L)
  expect_identical(
    journal(),
    c('SetVarAttributesInDS("dict", 0, "role", ["a", "b"], 2)',
      'SetDataFileAttributesInDS("dict", "origin", [], 0)',
      'SetMultiResponseSetInDS("dict", "m4", "l", 1, "1", [], 0, &)'))
  engine("dict datastep 0")
  expect_identical(vorn_attributes("id")$role, c("a", "b"))
  expect_identical(names(vorn_file_attributes()), "owner")
})

test_that("the engine's codes of the writers reach R", {
  local_dictionary()
  engine("dict datastep 1")
  cases <- list(
    list(quote(vcall("ext_SetVarAttributesInDS", "none", 0L, "a", list("x"), 1L, err)), 11L),
    list(quote(vcall("ext_SetVarAttributesInDS", "dict", 99L, "a", list("x"), 1L, err)), 12L),
    list(quote(vcall("ext_SetDataFileAttributesInDS", "dict", "", list("x"), 1L, err)), 64L),
    list(quote(vcall("ext_SetMultiResponseSetInDS", "dict", "m5", "l", 3L, "1", list(), err)),
         65L),
    list(quote(vcall("ext_SetMultiResponseSetInDS", "dict", "m5", "l", 1L, "1",
                     list("nobody"), err)), 66L))
  for (case in cases) {
    err <- slot()
    expect_identical(eval(case[[1]]), case[[2]], info = deparse(case[[1]]))
    expect_identical(err, case[[2]])
  }
})
