# The dictionary's entry points as R's registration tables hold them.

test_that("every dictionary entry point is registered with its style and arity", {
  routines <- getDLLRegisteredRoutines("RInvokeVorn")
  arity <- function(table) vapply(table, function(r) r$numParameters, integer(1))
  c_rows <- c(ext_CommitHeader = 1L, ext_GetWeightVar = 2L, ext_AllocNewVarsBuffer = 2L,
              ext_GetVariableCount = 2L, ext_GetVariableName = 3L, ext_GetVariableLabel = 3L,
              ext_GetVariableFormat = 3L, ext_GetVariableType = 3L,
              ext_GetVariableMeasurementLevel = 3L, ext_GetVariableFormatType = 5L,
              ext_GetVarCMissingValues = 6L, ext_GetVarNMissingValues = 6L)
  call_rows <- c(ext_GetNValueLabels = 2L, ext_GetCValueLabels = 2L,
                 ext_GetVarAttributeNames = 2L, ext_GetVarAttributes = 3L,
                 ext_GetDataFileAttributeNames = 1L, ext_GetDataFileAttributes = 2L,
                 ext_GetSplitVariableNames = 1L, ext_SetVarNameAndType = 3L,
                 ext_SetVarAttributesInDS = 6L, ext_SetDataFileAttributesInDS = 5L,
                 ext_GetMultiResponseSetNames = 1L, ext_GetMultiResponseSet = 2L,
                 ext_SetMultiResponseSetInDS = 7L, ext_GetVarNames = 2L, ext_GetVarTypes = 2L,
                 ext_GetVarLabels = 2L, ext_GetVarMeasurementLevels = 2L,
                 ext_GetVarFormats = 2L, ext_GetVarFormatTypes = 2L)
  expect_identical(arity(routines$.C)[names(c_rows)], c_rows)
  expect_identical(arity(routines$.Call)[names(call_rows)], call_rows)
  # .C argument types are checked by R.
  expect_error(.C("ext_GetVarNMissingValues", 0L, 0L, 0L, 0, 0, 0L, PACKAGE = "RInvokeVorn"))
})
