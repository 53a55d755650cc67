#ifndef VORN_CASEDATA_CURSOR_H
#define VORN_CASEDATA_CURSOR_H

#include "../backend/export.h"

extern "C" {
VORN_EXPORT void ext_MakeCaseCursor(char** mode, int* err);
VORN_EXPORT void ext_HasCursor(int* flag, int* err);
VORN_EXPORT void ext_GetCursorPosition(int* position, int* err);
VORN_EXPORT void ext_RemoveCaseCursor(int* err);
VORN_EXPORT void ext_NextCase(int* err);
VORN_EXPORT void ext_GetSystemMissingValue(double* value, int* err);
VORN_EXPORT void ext_GetNumericValue(int* index, double* value, int* flag, int* err);
VORN_EXPORT void ext_GetStringValue(int* index, char** value, int* length, int* flag,
                                    int* err);
VORN_EXPORT void ext_IsEndSplit(int* flag, int* err);
VORN_EXPORT void ext_SplitChange(char** text, int* err);
VORN_EXPORT void ext_GetCaseCount(int* count, int* err);
}

#endif
