# The entry points R can call: .C entry points by argument pattern (c
# character, i integer, d double; the last integer is the error slot) and
# .Call entry points with their number of arguments.

c_patterns <- list(
  i = c("ext_EndProcedure", "ext_RemoveCaseCursor", "ext_NextCase", "ext_CommitHeader", "ext_StartDataStep", "ext_EndDataStep", "ext_IsUTF8mode", "ext_SetFormatSpecCoefficient", "ext_SetFormatSpecCoefficientSE", "ext_SetFormatSpecCoefficientVar", "ext_SetFormatSpecCorrelation", "ext_SetFormatSpecGeneralStat", "ext_SetFormatSpecCount", "ext_SetFormatSpecPercent", "ext_SetFormatSpecPercentNoSign", "ext_SetFormatSpecProportion", "ext_SetFormatSpecSignificance", "ext_SetFormatSpecResidual", "ext_SetCLocale"),
  ci = c("ext_StartProcedure", "ext_SplitChange", "ext_MakeCaseCursor", "ext_GetWeightVar", "ext_SetRTempFolderToVORN", "ext_CreateXPathDictionary", "ext_RemoveXPathHandle", "ext_CloseDataset", "ext_SetActive", "ext_GetOutputLanguage", "ext_GetGraphic", "ext_GetVORNLocale", "ext_GetCLocale", "ext_SetOutputLanguage"),
  di = c("ext_GetSystemMissingValue"),
  ii = c("ext_IsEndSplit", "ext_GetVornOutputWidth", "ext_HasCursor", "ext_GetCursorPosition", "ext_AllocNewVarsBuffer", "ext_GetCaseCount", "ext_GetVariableCount", "ext_SetFormatSpecMean", "ext_SetFormatSpecVariable", "ext_SetFormatSpecStdDev", "ext_SetFormatSpecDifference", "ext_SetFormatSpecSum"),
  cci = c("ext_TransCode"),
  cii = c("ext_PostOutput", "ext_GetVariableName", "ext_GetVariableLabel", "ext_GetVariableFormat", "ext_InsertCase", "ext_GetVarCountInDS", "ext_SetRecordBrowserOutput"),
  iii = c("ext_GetVariableType", "ext_GetVariableMeasurementLevel"),
  cici = c("ext_SetVarLabelInDS", "ext_SetVarMeasurementLevelInDS", "ext_GetVarNameInDS"),
  ciii = c("ext_CreateDataset", "ext_GetVarTypeInDS"),
  idii = c("ext_GetNumericValue"),
  cccii = c("ext_HidePivotTableTitle", "ext_AddTextBlock", "ext_StartPivotTable"),
  cicci = c("ext_SetVarCValueLabelInDS"),
  cicii = c("ext_InsertVariable"),
  cidci = c("ext_SetVarNValueLabelInDS"),
  ciici = c("ext_SetCCellValue"),
  ciidi = c("ext_SetNCellValue"),
  iciii = c("ext_GetStringValue"),
  iiiii = c("ext_GetVariableFormatType"),
  cccici = c("ext_AddOutlineFootnotes", "ext_AddTitleFootnotes", "ext_PivotTableCaption"),
  ccciii = c("ext_MinDataColumnWidth", "ext_MaxDataColumnWidth"),
  ciiiii = c("ext_SetVarFormatInDS"),
  iiccci = c("ext_GetVarCMissingValues"),
  iidddi = c("ext_GetVarNMissingValues"),
  ciiccci = c("ext_SetVarCMissingValuesInDS"),
  ciidddi = c("ext_SetVarNMissingValuesInDS"),
  ccciciiiii = c("ext_AddDimension"),
  ccciciiiici = c("ext_AddCellFootnotes", "ext_AddDimFootnotes", "ext_AddCategoryFootnotes", "ext_AddStringCategory", "ext_SetStringCell", "ext_SetDateCell"),
  ccciciiiidi = c("ext_AddNumberCategory", "ext_SetNumberCell"),
  ccciciiiiii = c("ext_AddVarNameCategory", "ext_SetVarNameCell"),
  ccciciiiiici = c("ext_AddVarValueStringCategory", "ext_SetVarValueStringCell"),
  ccciciiiiidi = c("ext_AddVarValueDoubleCategory", "ext_SetVarValueDoubleCell")
)

call_arity <- c(
  ext_GetHandleList = 1,
  ext_SetDataFileAttributesInDS = 5,
  ext_EvaluateXPath = 4,
  ext_GetMultiResponseSetNames = 1,
  ext_GetNValueLabels = 2,
  ext_GetMultiResponseSet = 2,
  ext_GetCValueLabels = 2,
  ext_SetMultiResponseSetInDS = 7,
  ext_GetVarAttributeNames = 2,
  ext_GetDataFromVORN = 5,
  ext_GetVarAttributes = 3,
  ext_GetSplitDataFromVORN = 6,
  ext_GetDataFileAttributeNames = 1,
  ext_SetDataToVORN = 3,
  ext_GetDataFileAttributes = 2,
  ext_GetVarNames = 2,
  ext_GetSplitVariableNames = 1,
  ext_GetVarTypes = 2,
  ext_SetVarNameAndType = 3,
  ext_GetVarLabels = 2,
  ext_GetVornDatasets = 1,
  ext_GetVarMeasurementLevels = 2,
  ext_GetOpenedVornDatasets = 1,
  ext_GetVarFormats = 2,
  ext_SetVarAttributesInDS = 6,
  ext_GetVarFormatTypes = 2,
  ext_GetFileHandles = 1
)

c_types <- function(pattern) {
  unname(c(c = "character", i = "integer", d = "double")[strsplit(pattern, "")[[1]]])
}

# name -> pattern, for every .C entry point.
c_entry_points <- local({
  names <- unlist(c_patterns, use.names = FALSE)
  setNames(rep(names(c_patterns), lengths(c_patterns)), names)
})

# A value of each type that an entry point must leave as it is when it
# cannot reach the backend.
c_sample <- function(type) switch(type, character = "keep", integer = 7L, double = 7.5)

registered <- function() getDLLRegisteredRoutines("RInvokeVorn")

# Arguments before the error slot for each .Call entry point, and the form
# of its result when it cannot reach the backend.
call_samples <- list(
  ext_GetHandleList = list(args = list(), form = "text"),
  ext_EvaluateXPath = list(args = list("h", "/", "//x"), form = "text"),
  ext_GetNValueLabels = list(args = list(0L), form = "null"),
  ext_GetCValueLabels = list(args = list(0L), form = "null"),
  ext_GetVarAttributeNames = list(args = list(0L), form = "text"),
  ext_GetVarAttributes = list(args = list(0L, "a"), form = "text"),
  ext_GetDataFileAttributeNames = list(args = list(), form = "text"),
  ext_GetDataFileAttributes = list(args = list("a"), form = "text"),
  ext_GetSplitVariableNames = list(args = list(), form = "text"),
  ext_SetVarNameAndType = list(args = list(list("v"), list(0L)), form = "ack"),
  ext_GetVornDatasets = list(args = list(), form = "text"),
  ext_GetOpenedVornDatasets = list(args = list(), form = "text"),
  ext_SetVarAttributesInDS = list(args = list("d", 0L, "a", list("x"), 1L), form = "ack"),
  ext_SetDataFileAttributesInDS = list(args = list("d", "a", list("x"), 1L), form = "ack"),
  ext_GetMultiResponseSetNames = list(args = list(), form = "text"),
  ext_GetMultiResponseSet = list(args = list("s"), form = "list"),
  ext_SetMultiResponseSetInDS = list(args = list("d", "s", "t", 1L, "u", list("x")), form = "ack"),
  ext_GetDataFromVORN = list(args = list(list(0L), -1L, 0L, 1L), form = "list"),
  ext_GetSplitDataFromVORN = list(args = list("s", list(0L), 0L, 1L, 0L), form = "list"),
  ext_SetDataToVORN = list(args = list("d", list(1)), form = "ack"),
  ext_GetVarNames = list(args = list(list(0L)), form = "text"),
  ext_GetVarTypes = list(args = list(list(0L)), form = "number"),
  ext_GetVarLabels = list(args = list(list(0L)), form = "text"),
  ext_GetVarMeasurementLevels = list(args = list(list(0L)), form = "text"),
  ext_GetVarFormats = list(args = list(list(0L)), form = "text"),
  ext_GetVarFormatTypes = list(args = list(list(0L)), form = "number"),
  ext_GetFileHandles = list(args = list(), form = "text")
)

# Whether `result` is the form `form` carrying `code`.
has_code_form <- function(result, form, code, errv) {
  last <- function(x) x[[length(x)]]
  switch(form,
    text = is.character(result) && identical(last(result), as.character(code)),
    number = is.integer(result) && identical(last(result), as.integer(code)),
    ack = identical(result, errv),
    null = is.null(result),
    list = is.list(result) && identical(as.character(last(result)), as.character(code)))
}
