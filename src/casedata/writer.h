#ifndef VORN_CASEDATA_WRITER_H
#define VORN_CASEDATA_WRITER_H

#include "../backend/export.h"
#include "../host/r.h"

extern "C" {
// Writes a list of R columns into a named dataset as new cases 0, 1, ...
VORN_EXPORT SEXP ext_SetDataToVORN(SEXP name, SEXP columns, SEXP errv);
}

#endif
