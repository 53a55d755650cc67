test_that("every registered .C entry point has its name, arity and types", {
  reg <- registered()$.C
  expect_true(length(reg) > 0)
  for (name in names(reg)) {
    expect_true(name %in% names(c_entry_points), info = name)
    types <- c_types(c_entry_points[[name]])
    expect_identical(reg[[name]]$numParameters, length(types), info = name)
    # R refuses a call with a wrong type at any position before it enters.
    right <- lapply(types, c_sample)
    for (k in seq_along(types)) {
      wrong <- right
      wrong[[k]] <- if (types[[k]] == "character") 1L else "x"
      expect_error(do.call(vc, c(list(name), wrong)),
                   sprintf("wrong type for argument %d", k), info = name)
    }
  }
})

test_that("every registered .Call entry point has its name and arity", {
  reg <- registered()$.Call
  expect_true(length(reg) > 0)
  for (name in names(reg)) {
    expect_true(name %in% names(call_arity), info = name)
    expect_identical(reg[[name]]$numParameters, as.integer(call_arity[[name]]),
                     info = name)
    expect_error(do.call(vcall, c(list(name), rep(list(0L), call_arity[[name]] + 1))),
                 "Incorrect number of arguments", info = name)
  }
})

test_that("every .Call entry point has the result form R decodes it by", {
  forms <- vorn:::call_forms
  expect_setequal(names(forms), names(registered()$.Call))
  expect_true(all(forms %in% names(vorn:::result_decoders)))
  # As the table of the tests has them (the value labels come back as NULL
  # without an engine).
  expected <- c(text = "text_list", number = "number_list", ack = "acknowledgement",
                list = "structured", null = "value_labels")
  for (name in names(call_samples)) {
    expect_identical(forms[[name]], expected[[call_samples[[name]]$form]], info = name)
  }
})

test_that("all 124 entry points and the package's own two are registered, each in its style", {
  reg <- registered()
  expect_length(entry_points, 126)
  expect_setequal(names(reg$.C), names(c_entry_points))
  expect_setequal(names(reg$.Call), names(call_arity))
  expect_length(reg$.Fortran, 0)
  expect_length(reg$.External, 0)
})

test_that("a call with another number of arguments is refused by R", {
  expect_error(vc("ext_SetRecordBrowserOutput", "x", 1L), "Incorrect number of arguments")
  expect_error(vc("ext_SetRecordBrowserOutput", "x", 1L, 0L, 0L), "Incorrect number of arguments")
})
