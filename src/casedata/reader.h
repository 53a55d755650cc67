#ifndef VORN_CASEDATA_READER_H
#define VORN_CASEDATA_READER_H

#include "../backend/export.h"
#include "../host/r.h"

extern "C" {
VORN_EXPORT SEXP ext_GetDataFromVORN(SEXP variables, SEXP rowCount,
                                     SEXP keepUserMissing, SEXP missingAsNA,
                                     SEXP errv);
VORN_EXPORT SEXP ext_GetSplitDataFromVORN(SEXP splitText, SEXP variables,
                                          SEXP keepUserMissing, SEXP missingAsNA,
                                          SEXP startAtCurrentCase, SEXP errv);
}

#endif
