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
    list(what = "name too long", run = function() define(list(strrep("x", 65)), list(0L))[2:3],
         codes = list(set = 60L, commit = 62L)),
    list(what = "blank in a name", run = function() define(list("a b"), list(0L))[2:3],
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

# What becomes of each of `names` (a named list) given to each function
# that makes variables, under the contract-only profile (only the engine
# judges the names) and under the dialect's own profile (the package
# judges them first): "made", "refused by R" or "refused by the engine".
# Run in a fresh process whose engine speaks `dialect`.
name_outcomes <- function(dialect, names) {
  library(vorn)
  makers <- list(
    define = function(name) vorn_define_variables(name, 0),
    insert = function(name) vorn_data_step(vorn_insert_variable("base", name)),
    create = function(name) vorn_data_step(vorn_create_dataset_from(
      "made", structure(list(1), names = name, class = "data.frame", row.names = 1L))))
  target <- c(define = "base", insert = "base", create = "made")
  profiles <- list(contract = vorn_contract_profile(), own = vorn_reference_profile(dialect))
  out <- expand.grid(name = names(names), maker = names(makers), profile = names(profiles),
                     stringsAsFactors = FALSE)
  out$outcome <- NA_character_
  for (i in seq_len(nrow(out))) {
    vorn:::reference_control("reset")
    vorn_set_engine_profile(profiles[[out$profile[i]]])
    vorn_data_step(vorn_create_dataset_from("base", data.frame(id = 1), activate = TRUE))
    name <- names[[out$name[i]]]
    out$outcome[i] <- tryCatch({
      makers[[out$maker[i]]](name)
      if (name %in% vorn_dataset_variables(target[[out$maker[i]]])$name) "made" else "lost"
    }, vorn_invalid_argument = function(e) "refused by R",
       vorn_engine_error = function(e) "refused by the engine")
  }
  out
}

test_that("a name is judged by one rule in bytes, in the engine and in R, whichever way it enters", {
  for (dialect in c("standard", "alternate")) {
    limit <- vorn_reference_profile(dialect)$name_bytes[2L]
    # name, whether the dialect takes it
    cases <- list(
      at_limit = list(strrep("n", limit), TRUE),
      past_limit = list(strrep("n", limit + 1L), FALSE),
      # Two bytes a character: at the limit in bytes, and one byte past
      # it with half as many characters as bytes.
      multibyte_at_limit = list(strrep("\u00e9", limit / 2), TRUE),
      multibyte_past_limit = list(paste0(strrep("\u00e9", limit / 2), "n"), FALSE),
      three_bytes_past_limit = list(strrep("\u20ac", limit %/% 3 + 1), FALSE),
      eighty_bytes = list(strrep("v", 80), limit >= 80),
      empty = list("", FALSE),
      blank = list("a b", FALSE),
      control = list("tab\there", FALSE))
    got <- run_in_dialect(dialect, name_outcomes,
                          args = list(dialect = dialect, names = lapply(cases, `[[`, 1L)))
    takes <- vapply(cases, `[[`, TRUE, 2L)[got$name]
    got$expected <- unname(ifelse(takes, "made", ifelse(got$profile == "contract",
                                                        "refused by the engine", "refused by R")))
    wrong <- got[got$outcome != got$expected, ]
    expect(nrow(wrong) == 0L, paste(c(dialect, capture.output(print(wrong))), collapse = "\n"))
  }
})
