#ifndef VORN_SESSION_H
#define VORN_SESSION_H

#include "../backend/export.h"
#include "../host/r.h"

extern "C" {
VORN_EXPORT void ext_IsUTF8mode(int* mode);
VORN_EXPORT void ext_TransCode(char** converted, char** text, int* err);
VORN_EXPORT void ext_SetOutputLanguage(char** language, int* err);
VORN_EXPORT void ext_GetOutputLanguage(char** language, int* err);
VORN_EXPORT void ext_SetCLocale(int* err);
VORN_EXPORT void ext_GetCLocale(char** locale, int* err);
VORN_EXPORT void ext_GetVORNLocale(char** locale, int* err);
VORN_EXPORT void ext_GetVornOutputWidth(int* width, int* err);
VORN_EXPORT void ext_SetRTempFolderToVORN(char** path, int* err);
VORN_EXPORT void ext_GetGraphic(char** graphic, int* err);
VORN_EXPORT void ext_SetRecordBrowserOutput(char** text, int* flag, int* err);
VORN_EXPORT SEXP ext_GetFileHandles(SEXP errv);
}

#endif
