# The entry points R can call, as the tests expect R's registration tables
# to hold them: the one table the registration tests check the library's
# own tables against (getDLLRegisteredRoutines), and the tests that call
# every entry point take their calls from.
#
# .C rows: the argument types (c character, i integer, d double; the last
# integer is the error slot) and the entry points that take them.
# .Call rows: valid arguments to call it with (the error-slot vector
# follows), the form of its result when it cannot reach the backend, and
# the state the bad-input sweep calls it in (sweep-worker.R).

c_rows <- function(pattern, ...) {
  lapply(c(...), function(name) list(name = name, style = ".C", pattern = pattern))
}
call_row <- function(name, args, form, state) {
  list(list(name = name, style = ".Call", args = args, form = form, state = state))
}

entry_points <- c(
  c_rows("i", "ext_EndProcedure", "ext_RemoveCaseCursor", "ext_NextCase",
         "ext_CommitHeader", "ext_StartDataStep", "ext_EndDataStep", "ext_IsUTF8mode",
         "ext_SetFormatSpecCoefficient", "ext_SetFormatSpecCoefficientSE",
         "ext_SetFormatSpecCoefficientVar", "ext_SetFormatSpecCorrelation",
         "ext_SetFormatSpecGeneralStat", "ext_SetFormatSpecCount",
         "ext_SetFormatSpecPercent", "ext_SetFormatSpecPercentNoSign",
         "ext_SetFormatSpecProportion", "ext_SetFormatSpecSignificance",
         "ext_SetFormatSpecResidual", "ext_SetCLocale"),
  c_rows("ci", "ext_StartProcedure", "ext_SplitChange", "ext_MakeCaseCursor",
         "ext_GetWeightVar", "ext_SetRTempFolderToVORN", "ext_CreateXPathDictionary",
         "ext_RemoveXPathHandle", "ext_CloseDataset", "ext_SetActive",
         "ext_GetOutputLanguage", "ext_GetGraphic", "ext_GetVORNLocale",
         "ext_GetCLocale", "ext_SetOutputLanguage"),
  c_rows("di", "ext_GetSystemMissingValue"),
  c_rows("ii", "ext_IsEndSplit", "ext_GetVornOutputWidth", "ext_HasCursor",
         "ext_GetCursorPosition", "ext_AllocNewVarsBuffer", "ext_GetCaseCount",
         "ext_GetVariableCount", "ext_SetFormatSpecMean", "ext_SetFormatSpecVariable",
         "ext_SetFormatSpecStdDev", "ext_SetFormatSpecDifference",
         "ext_SetFormatSpecSum"),
  c_rows("cci", "ext_TransCode"),
  c_rows("cii", "ext_PostOutput", "ext_GetVariableName", "ext_GetVariableLabel",
         "ext_GetVariableFormat", "ext_InsertCase", "ext_GetVarCountInDS",
         "ext_SetRecordBrowserOutput"),
  c_rows("iii", "ext_GetVariableType", "ext_GetVariableMeasurementLevel"),
  c_rows("cici", "ext_SetVarLabelInDS", "ext_SetVarMeasurementLevelInDS",
         "ext_GetVarNameInDS"),
  c_rows("ciii", "ext_CreateDataset", "ext_GetVarTypeInDS"),
  c_rows("idii", "ext_GetNumericValue"),
  c_rows("cccii", "ext_HidePivotTableTitle", "ext_AddTextBlock", "ext_StartPivotTable"),
  c_rows("cicci", "ext_SetVarCValueLabelInDS"),
  c_rows("cicii", "ext_InsertVariable"),
  c_rows("cidci", "ext_SetVarNValueLabelInDS"),
  c_rows("ciici", "ext_SetCCellValue"),
  c_rows("ciidi", "ext_SetNCellValue"),
  c_rows("iciii", "ext_GetStringValue"),
  c_rows("iiiii", "ext_GetVariableFormatType"),
  c_rows("cccici", "ext_AddOutlineFootnotes", "ext_AddTitleFootnotes",
         "ext_PivotTableCaption"),
  c_rows("ccciii", "ext_MinDataColumnWidth", "ext_MaxDataColumnWidth"),
  c_rows("ciiiii", "ext_SetVarFormatInDS"),
  c_rows("iiccci", "ext_GetVarCMissingValues"),
  c_rows("iidddi", "ext_GetVarNMissingValues"),
  c_rows("ciiccci", "ext_SetVarCMissingValuesInDS"),
  c_rows("ciidddi", "ext_SetVarNMissingValuesInDS"),
  c_rows("ccciciiiii", "ext_AddDimension"),
  c_rows("ccciciiiici", "ext_AddCellFootnotes", "ext_AddDimFootnotes",
         "ext_AddCategoryFootnotes", "ext_AddStringCategory", "ext_SetStringCell",
         "ext_SetDateCell"),
  c_rows("ccciciiiidi", "ext_AddNumberCategory", "ext_SetNumberCell"),
  c_rows("ccciciiiiii", "ext_AddVarNameCategory", "ext_SetVarNameCell"),
  c_rows("ccciciiiiici", "ext_AddVarValueStringCategory", "ext_SetVarValueStringCell"),
  c_rows("ccciciiiiidi", "ext_AddVarValueDoubleCategory", "ext_SetVarValueDoubleCell"),
  call_row("ext_GetHandleList", list(), "text", "xpath"),
  call_row("ext_EvaluateXPath",
           list("h", "/output", "string(//procedure)"),
           "text", "xpath"),
  call_row("ext_GetNValueLabels", list(0L), "null", "base"),
  call_row("ext_GetCValueLabels", list(1L), "null", "base"),
  call_row("ext_GetVarAttributeNames", list(0L), "text", "base"),
  call_row("ext_GetVarAttributes", list(0L, "role"), "text", "base"),
  call_row("ext_GetDataFileAttributeNames", list(), "text", "base"),
  call_row("ext_GetDataFileAttributes", list("origin"), "text", "base"),
  call_row("ext_GetSplitVariableNames", list(), "text", "split"),
  call_row("ext_SetVarNameAndType", list(list("v1"), list(0L)), "ack", "newvars"),
  call_row("ext_GetVornDatasets", list(), "text", "base"),
  call_row("ext_GetOpenedVornDatasets", list(), "text", "base"),
  call_row("ext_SetVarAttributesInDS",
           list("ds", 0L, "role", list("a", "b"), 2L),
           "ack", "step"),
  call_row("ext_SetDataFileAttributesInDS",
           list("ds", "origin", list("x"), 1L),
           "ack", "step"),
  call_row("ext_GetMultiResponseSetNames", list(), "text", "base"),
  call_row("ext_GetMultiResponseSet", list("m1"), "list", "base"),
  call_row("ext_SetMultiResponseSetInDS",
           list("ds", "m2", "Label", 1L, "", list("x", "y")),
           "ack", "step"),
  call_row("ext_GetDataFromVORN", list(list(0L, 1L), -1L, 0L, 1L), "list", "base"),
  call_row("ext_GetSplitDataFromVORN",
           list("s1", list(0L, 1L), 0L, 1L, 1L),
           "list", "split"),
  call_row("ext_SetDataToVORN",
           list("ds", list(c(1, 2), c("a", "b"), c(3, 4))),
           "ack", "step"),
  call_row("ext_GetVarNames", list(list(0L, 1L)), "text", "base"),
  call_row("ext_GetVarTypes", list(list(0L, 1L)), "number", "base"),
  call_row("ext_GetVarLabels", list(list(0L, 1L)), "text", "base"),
  call_row("ext_GetVarMeasurementLevels", list(list(0L, 1L)), "text", "base"),
  call_row("ext_GetVarFormats", list(list(0L, 1L)), "text", "base"),
  call_row("ext_GetVarFormatTypes", list(list(0L, 1L)), "number", "base"),
  call_row("ext_GetFileHandles", list(), "text", "base"),
  # The package's own: the loaded engine's extension, if it has one.
  c_rows("ccii", "ext_EngineExtension"),
  c_rows("ii", "ext_EngineLoadCount")
)
names(entry_points) <- vapply(entry_points, `[[`, "", "name")

of_style <- function(style) Filter(function(e) e$style == style, entry_points)

# name -> pattern, for every .C entry point.
c_entry_points <- vapply(of_style(".C"), `[[`, "", "pattern")

# name -> number of arguments, for every .Call entry point.
call_arity <- vapply(of_style(".Call"), function(e) length(e$args) + 1L, integer(1))

# name -> arguments and result form, for every .Call entry point.
call_samples <- lapply(of_style(".Call"), function(e) e[c("args", "form")])

c_types <- function(pattern) {
  unname(c(c = "character", i = "integer", d = "double")[strsplit(pattern, "")[[1]]])
}

# A value of each type that an entry point must leave as it is when it
# cannot reach the backend.
c_sample <- function(type) switch(type, character = "keep", integer = 7L, double = 7.5)

registered <- function() getDLLRegisteredRoutines("RInvokeVorn")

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
