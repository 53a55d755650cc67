library(testthat)
library(vorn)
options(CBoundsCheck = TRUE)
test_check("vorn")
