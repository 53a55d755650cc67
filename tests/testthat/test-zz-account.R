# Runs last: whatever the suite made the engine hand out has come back.
test_that("nothing the engine handed out during the suite is left unreleased", {
  skip_if_no_engine()
  expect_account_clean()
})
