# Definition of new variables of the active dataset.

define <- function(names, types, size = length(names)) {
  list(alloc = vc("ext_AllocNewVarsBuffer", as.integer(size), err = -1L)$err,
       set = vcall("ext_SetVarNameAndType", names, types, slot()),
       commit = vc("ext_CommitHeader", err = -1L)$err)
}

test_that("new variables are appended in order and visible to the queries", {
  local_dictionary()
  expect_identical(define(list("extra", "txt"), list(0L, 6)),
                   list(alloc = 0L, set = 0L, commit = 0L))
  expect_identical(journal(), c("AllocNewVarsBuffer(2)",
                                'SetVarNameAndType(["extra", "txt"], [0, 6], 2)',
                                "CommitHeader()"))
  expect_identical(vc("ext_GetVariableCount", count = 0L, err = 0L)$count, 8L)
  expect_identical(vcall("ext_GetVarNames", list(6L, 7L), slot()), c("extra", "txt", "0"))
  expect_identical(vcall("ext_GetVarTypes", list(6L, 7L), slot()), c(0L, 6L, 0L))
  d <- vorn_dictionary()[7:8, ]
  expect_identical(d$format, c("F8.2", "A6"))
  expect_identical(d$measure, c("scale", "nominal"))
})

test_that("names and types are read as R renders them", {
  local_dictionary()
  # A number as a name, a double as a type, extra types ignored.
  expect_identical(define(list(3, "b"), list(8.0, 0L, 99L)),
                   list(alloc = 0L, set = 0L, commit = 0L))
  expect_identical(calls_of("SetVarNameAndType"),
                   'SetVarNameAndType(["3", "b"], [8, 0], 2)')
  expect_identical(vorn_variable_names()[7:8], c("3", "b"))
})

test_that("an empty names list, or NULL, passes empty arrays", {
  local_dictionary()
  for (names in list(list(), NULL)) {
    journal_clear()
    expect_identical(define(names, list()), list(alloc = 0L, set = 0L, commit = 0L))
    expect_identical(calls_of("SetVarNameAndType"), "SetVarNameAndType([], [], 0)")
  }
  expect_identical(vorn_variable_count(), 6L)
})

test_that("the engine's rules for a definition reach R as codes", {
  local_dictionary()
  cases <- list(
    list(what = "no buffer", run = function() {
      list(set = vcall("ext_SetVarNameAndType", list("a"), list(0L), slot()),
           commit = vc("ext_CommitHeader", err = -1L)$err)
    }, codes = list(set = 54L, commit = 54L)),
    list(what = "size differs", run = function() define(list("a"), list(0L), size = 2)[2:3],
         codes = list(set = 55L, commit = 62L)),
    list(what = "name taken", run = function() define(list("ID"), list(0L))[2:3],
         codes = list(set = 59L, commit = 62L)),
    list(what = "name repeated", run = function() define(list("a", "a"), list(0L, 0L))[2:3],
         codes = list(set = 59L, commit = 62L)),
    list(what = "empty name", run = function() define(list(""), list(0L))[2:3],
         codes = list(set = 60L, commit = 62L)),
    list(what = "bad type", run = function() define(list("a"), list(-1L))[2:3],
         codes = list(set = 61L, commit = 62L)),
    list(what = "negative size", run = function() {
      vc("ext_AllocNewVarsBuffer", -1L, err = 0L)$err
    }, codes = 58L))
  for (case in cases) {
    engine("reset")
    local_dictionary()
    expect_identical(case$run(), case$codes, info = case$what)
    expect_identical(vorn_variable_count(), 6L, info = case$what)
  }
  engine("dict datastep 1")
  expect_identical(vc("ext_AllocNewVarsBuffer", 1L, err = 0L)$err, 63L)
})

test_that("vorn_define_variables defines and reports failures", {
  local_dictionary()
  vorn_define_variables(c("n1", "s1"), c(0, 3))
  expect_identical(tail(vorn_dictionary()$type, 2), c("numeric", "string(3)"))
  expect_identical(tail(vorn_dictionary()$width, 2), c(0L, 3L))
  expect_error(vorn_define_variables("n1", 0), class = "vorn_error")
  expect_identical(vorn_variable_count(), 8L)
  lengths <- list(
    list(c("a", "b"), "`types` must have length 1 or 2 (the length of `names`), not 3"),
    list("a", "`types` must have length 1 (the length of `names`), not 3"))
  for (case in lengths) {
    err <- expect_error(vorn_define_variables(case[[1]], c(0, 1, 2)),
                        class = "vorn_invalid_argument")
    expect_match(conditionMessage(err), case[[2]], fixed = TRUE)
  }
})

test_that("a refused new name is told by the rule of the profile in use", {
  local_dictionary()
  vorn_set_engine_profile(vorn_engine_profile("mine", name_forbidden = "[^A-Za-z0-9_]",
                                              name_bytes = c(1, 8)))
  on.exit(vorn_set_engine_profile(NULL), add = TRUE)
  # name, what the message says of the rule
  cases <- list(
    list("x.y", "(its names have 1 to 8 bytes; it holds \".\", which its names may not hold)"),
    list("abcdefghij", "(its names have 1 to 8 bytes, this one 10)"),
    list("a-bcdefghij", "(its names have 1 to 8 bytes, this one 11; it holds \"-\""))
  for (case in cases) {
    err <- expect_error(vorn_define_variables(case[[1]], 0), class = "vorn_invalid_argument")
    expect_match(conditionMessage(err), case[[2]], fixed = TRUE, info = case[[1]])
    expect_no_match(conditionMessage(err), "blanks", fixed = TRUE)
  }
})

test_that("new variable names follow one rule, whichever function makes them", {
  local_dictionary()
  journal_clear()
  makers <- list(
    define = function(names) vorn_define_variables(names, 0),
    insert = function(names) for (n in names) vorn_insert_variable("rule", n),
    create = function(names) {
      columns <- structure(as.list(seq_along(names)), names = names)
      vorn_create_dataset_from("rule2", structure(columns, class = "data.frame",
                                                  row.names = 1L), replace = TRUE)
    })
  arg <- c(define = "names", insert = "name", create = "data")
  # Refused names are caught before the engine hears of them; the name
  # comes in the message.
  for (names in list(c("a b", "ok"), c("tab\there", "ok"), "", strrep("x", 65))) {
    for (maker in names(makers)) {
      err <- expect_error(makers[[maker]](names), class = "vorn_invalid_argument",
                          info = paste(maker, names[1]))
      expect_identical(err$argument, arg[[maker]])
      expect_match(conditionMessage(err), "is not a variable name for this engine", fixed = TRUE)
      expect_match(conditionMessage(err), encodeString(names[1], quote = '"'), fixed = TRUE)
    }
  }
  # Two names the engine takes for one are refused by each maker that takes several.
  err <- expect_error(vorn_define_variables(c("Same", "same"), 0), class = "vorn_invalid_argument")
  expect_match(conditionMessage(err), "which the engine takes for one name (case is ignored)",
               fixed = TRUE)
  expect_identical(journal(), character())
  expect_identical(calls_of("SetVarNameAndType"), character())
  expect_identical(calls_of("InsertVariable"), character())
})
