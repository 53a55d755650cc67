# Writes that fail leave nothing half-done: vorn_create_dataset_from()
# refuses what it can before the engine is asked anything and closes a
# half-made dataset when the engine refuses anyway; vorn_write_cases()
# checks every column against the dataset's variables before the first
# case and refuses a dataset that holds cases.

# An engine holding the active dataset "before" (two variables, three
# cases) and a data step open; the journal starts empty.
local_before <- function(envir = parent.frame()) {
  local_engine()
  engine("fixture dataset before")
  engine("fixture variable before x 0")
  engine("fixture variable before s 4")
  engine("fixture cases before 3")
  vorn_start_data_step()
  do.call(on.exit, list(quote(if (engine("ds step") == "1") vorn_end_data_step()), add = TRUE),
          envir = envir)
  journal_clear()
}

# What must not change when a write fails.
engine_state <- function() {
  list(datasets = vorn_datasets(), active = engine("ds active"),
       before = engine("ds dump before"))
}

# Calls that change datasets, in the journal.
edits <- function() {
  j <- journal()
  j[grepl(paste0("^(CreateDataset|InsertVariable|InsertCase|Set[NC]CellValue|SetVar|",
                 "SetActive|CloseDataset)\\("), j)]
}

sample_frame <- function() {
  d <- data.frame(n = c(1.5, NA), f = factor(c("b", "a")), l = c(TRUE, FALSE),
                  s = c("NA", "text"), day = as.Date(c("2024-01-01", NA)),
                  stringsAsFactors = FALSE)
  attr(d$n, "label") <- "A number"
  d
}

test_that("vorn_create_dataset_from refuses what the engine would before asking it", {
  skip_if_no_engine()
  long <- strrep("x", 65)
  refused <- list(
    "a blank in a name" = data.frame(`a b` = 1, check.names = FALSE),
    "a control character" = data.frame(`a\tb` = 1, check.names = FALSE),
    "an empty name" = structure(list(1), names = "", class = "data.frame", row.names = 1L),
    "a name of 65 bytes" = setNames(data.frame(1), long),
    "names equal but for case" = data.frame(Id = 1, iD = 2),
    "no columns" = data.frame(),
    "a list column" = data.frame(x = I(list(1, 2))),
    "a complex column" = data.frame(z = 1i),
    "a difftime column" = data.frame(t = as.difftime(1, units = "secs")),
    "a matrix column" = data.frame(m = I(matrix(1:4, 2))),
    "a text wider than 32767 bytes" = data.frame(s = strrep("\u00e9", 16384)),
    "a label that is not one text" = structure(list(structure(1, label = c("a", "b"))),
                                               names = "x", class = "data.frame",
                                               row.names = 1L))
  for (what in names(refused)) {
    local_before()
    state <- engine_state()
    journal_clear()
    expect_error(vorn_create_dataset_from("new", refused[[what]]),
                 class = "vorn_invalid_argument", label = what)
    # Nothing but the question of the engine's text mode.
    expect_identical(setdiff(journal(), "IsUTF8mode()"), character(), label = what)
    expect_identical(engine_state(), state, label = what)
  }
  err <- expect_error(vorn_create_dataset_from("new", data.frame(a = 1, A = 2)),
                      class = "vorn_invalid_argument")
  expect_identical(err$code, 8012L)
  expect_identical(err$argument, "data")
  expect_match(conditionMessage(err), "\"a\" and \"A\"")
})

test_that("a refusal of the engine closes the half-made dataset and keeps the active one", {
  skip_if_no_engine()
  # The nth call of each function that fails; the frame makes one call or
  # more of each, so every step of the creation is refused once.
  faults <- c("InsertVariable 2", "SetVarFormatInDS 3", "SetVarMeasurementLevelInDS 2",
              "SetVarNValueLabelInDS 3", "SetVarLabelInDS 1", "InsertCase 2",
              "SetNCellValue 4", "SetCCellValue 2", "SetCCellValue 3", "SetActive 1")
  for (fault in faults) {
    local_before()
    state <- engine_state()
    words <- strsplit(fault, " ")[[1]]
    engine(sprintf("fail %s 99 %s", words[1], words[2]))
    err <- expect_error(vorn_create_dataset_from("new", sample_frame(), activate = TRUE),
                        class = "vorn_engine_error", label = fault)
    expect_identical(err$code, 99L, label = fault)
    expect_identical(conditionCall(err)[[1L]], quote(vorn_create_dataset_from), label = fault)
    expect_identical(engine_state(), state, label = fault)
    expect_identical(tail(edits(), 1), 'CloseDataset("new")', label = fault)
    # No dataset had the name before the call: the half-made one is its own.
    expect_no_match(conditionMessage(err), "replace = TRUE", fixed = TRUE, label = fault)
  }
  expect_account_clean()
})

test_that("a name the engine refuses leaves the dataset of that name alone", {
  skip_if_no_engine()
  local_before()
  state <- engine_state()
  err <- expect_error(vorn_create_dataset_from("before", sample_frame()),
                      class = "vorn_engine_error")
  expect_identical(err$code, 15L)
  expect_match(conditionMessage(err), "; pass replace = TRUE to replace the dataset of that name",
               fixed = TRUE)
  expect_identical(engine_state(), state)
  expect_identical(edits(), 'CreateDataset("before", 0, 0)')

  engine("fail CreateDataset 99")
  expect_error(vorn_create_dataset_from("new", sample_frame()), class = "vorn_engine_error")
  expect_identical(engine_state(), state)
  expect_false(any(grepl("^CloseDataset", edits())))
})

test_that("a failed replacement closes the dataset it replaced", {
  skip_if_no_engine()
  local_before()
  engine("fixture dataset old")
  engine("fixture variable old v 0")
  engine("fixture cases old 2")
  engine("fail InsertCase 99 1")
  expect_error(vorn_create_dataset_from("old", sample_frame(), replace = TRUE),
               class = "vorn_engine_error")
  expect_identical(vorn_datasets(), "before")
  expect_identical(engine("ds active"), "before")
})

test_that("a complete creation activates the dataset only at its end", {
  skip_if_no_engine()
  local_before()
  vorn_create_dataset_from("new", sample_frame(), activate = TRUE)
  e <- edits()
  expect_identical(e[1], 'CreateDataset("new", 0, 0)')
  expect_identical(e[length(e)], 'SetActive("new")')
  expect_identical(engine("ds active"), "new")
  vorn_end_data_step()
  expect_identical(vorn_read_cases("s")$s, c("NA", "text"))
})

test_that("vorn_write_cases checks every column before the first case", {
  skip_if_no_engine()
  made <- function(envir = parent.frame()) {
    local_before(envir)
    engine("fixture dataset w")
    engine("fixture variable w n 0")
    engine("fixture variable w s 3")
    journal_clear()
  }
  refused <- list(
    "a text for a number" = data.frame(n = "1", s = "a"),
    "a number for a text" = data.frame(n = 1, s = 2),
    "a date for a text" = data.frame(n = 1, s = Sys.Date()),
    "a text too wide" = data.frame(n = 1, s = "\u00e9\u00e9"),
    "a factor level too wide" = data.frame(n = 1, s = factor("abcd")),
    "a missing column" = data.frame(n = 1),
    "an unknown column" = data.frame(n = 1, s = "a", t = 2),
    "a list column" = data.frame(n = I(list(1)), s = "a"))
  for (what in names(refused)) {
    made()
    expect_error(vorn_write_cases("w", refused[[what]]), class = "vorn_invalid_argument",
                 label = what)
    expect_identical(edits(), character(), label = what)
  }
  # A dataset that holds cases: the contract cannot tell, so the rows go
  # to cases 1 to n, before those it holds.
  made()
  old <- strsplit(engine("ds dump before"), "\n")[[1]]
  vorn_write_cases("before", data.frame(x = 7, s = "new"))
  now <- strsplit(engine("ds dump before"), "\n")[[1]]
  expect_identical(now, c(old[1L], "7\tnew", old[-1L]))

  err <- expect_error(vorn_write_cases("nowhere", data.frame(x = 1)), class = "vorn_engine_error")
  expect_identical(err$code, 11L)
})

test_that("a failing look-up of vorn_write_cases writes nothing", {
  skip_if_no_engine()
  for (fault in c("GetVarCountInDS 1", "GetVarNameInDS 2", "GetVarTypeInDS 1")) {
    local_before()
    engine("fixture dataset w")
    engine("fixture variable w n 0")
    engine("fixture variable w s 3")
    words <- strsplit(fault, " ")[[1]]
    engine(sprintf("fail %s 99 %s", words[1], words[2]))
    err <- expect_error(vorn_write_cases("w", data.frame(n = 1, s = "a")),
                        class = "vorn_engine_error", label = fault)
    expect_identical(err$code, 99L, label = fault)
    expect_false(any(grepl("^InsertCase", journal())), label = fault)
    expect_identical(engine("ds dump w"), "n:0\ts:3\n", label = fault)
  }
})

test_that("a refusal part way through vorn_write_cases says what stays", {
  skip_if_no_engine()
  local_before()
  engine("fixture dataset w")
  engine("fixture variable w n 0")
  engine("fail SetNCellValue 99 2")
  err <- expect_error(vorn_write_cases("w", data.frame(n = c(1, 2, 3))),
                      "part way", class = "vorn_engine_error")
  expect_identical(err$code, 99L)
  expect_match(conditionMessage(err), "the cases written before")
  expect_identical(conditionCall(err)[[1L]], quote(vorn_write_cases))
})

test_that("a refused write says that nothing was written only where the package can tell", {
  skip_if_no_engine()
  local_engine()
  engine("fixture dataset t")
  engine("fixture variable t n 0")
  vorn_data_step(vorn_create_dataset_from("mine", data.frame(n = numeric(0)), activate = TRUE))
  # Outside a data step: the dataset the package made active and can
  # count, and one it cannot.
  err <- expect_error(vorn_write_cases("mine", data.frame(n = 1)), class = "vorn_engine_error")
  expect_match(conditionMessage(err), "before its first case; nothing was written", fixed = TRUE)
  expect_no_match(conditionMessage(err), "part way", fixed = TRUE)
  err <- expect_error(vorn_write_cases("t", data.frame(n = 1), before = TRUE),
                      class = "vorn_engine_error")
  expect_match(conditionMessage(err), "possibly part way; the cases written before the refusal, if any, stay",
               fixed = TRUE)
})

test_that("vorn_write_cases fills an empty dataset in the order of its variables", {
  skip_if_no_engine()
  local_before()
  engine("fixture dataset w")
  engine("fixture variable w n 0")
  engine("fixture variable w s 3")
  vorn_write_cases("w", data.frame(s = c("NA", NA, "abc"), n = c(TRUE, NA, FALSE)))
  expect_identical(engine("ds dump w"),
                   sprintf("n:0\ts:3\n1\tNA\n%s\t\n0\tabc\n", engine("ds sysmis")))
})
