/* Error information records and the diagnostics switch. */
#include <stdarg.h>
#include <stdio.h>

#include "core/core_internal.h"

/* The process-wide diagnostics switch; a plain integer, read and written without locking. */
static int g_diagEnabled = 0;

/* Only the first failure is kept: a record whose status is already nonzero is left alone. The
   given status is returned either way, so a caller can return straight through this call. */
int rtErrSetData(Asn1ErrorInfo* pErrInfo, int status) {
  brnTestNoteStatus(status);
  if (pErrInfo != NULL && pErrInfo->status == 0) pErrInfo->status = status;
  return status;
}

int rtErrReset(Asn1ErrorInfo* pErrInfo) {
  if (pErrInfo != NULL) pErrInfo->status = 0;
  return 0;
}

/* Returns 0 without copying when either record is null; otherwise it returns the copied status. */
int rtErrCopyData(const Asn1ErrorInfo* pSrc, Asn1ErrorInfo* pDest) {
  if (pSrc == NULL || pDest == NULL) return 0;
  pDest->status = pSrc->status;
  return pDest->status;
}

void rtErrPrint(const Asn1ErrorInfo* pErrInfo) {
  if (pErrInfo != NULL) printf("ASN.1 ERROR: Status %d\n", (int)pErrInfo->status);
}

/* The argument is ignored and every call gets the same empty text. */
const char* rtErrGetText(const void* unused) {
  (void)unused;
  return "";
}

/* One case a code: the compiler refuses two names of one value. */
const char* rtErrStatusText(int status) {
  switch (status) {
#define BRN_STATUS_TEXT(name, text) \
  case ASN1STAT_##name:             \
    return text;
    ASN1STAT_MAP(BRN_STATUS_TEXT)
#undef BRN_STATUS_TEXT
    default:
      return "unknown status";
  }
}

/* Both parameter adders discard their arguments and report 1. */
int rtErrAddIntParm(Asn1ErrorInfo* pErrInfo, int errParm) {
  (void)pErrInfo;
  (void)errParm;
  return 1;
}

int rtErrAddStrParm(Asn1ErrorInfo* pErrInfo, const char* errprm) {
  (void)pErrInfo;
  (void)errprm;
  return 1;
}

/* Writes only into a context whose initMarker equals ASN1CTXT_MARKER, so a null or unmarked
   context is left untouched. The status comes back unchanged for chaining. */
int brnRecord(ASN1CTXT* pctxt, int status) {
  if (pctxt != NULL && pctxt->initMarker == ASN1CTXT_MARKER) rtErrSetData(&pctxt->errInfo, status);
  return status;
}

void rtSetDiag(int value) { g_diagEnabled = value; }

void rtdiag(const char* fmtspec, ...) {
  va_list args;
  /* Nothing is printed until rtSetDiag has set a nonzero value. */
  if (!g_diagEnabled || fmtspec == NULL) return;
  va_start(args, fmtspec);
  vprintf(fmtspec, args);
  va_end(args);
}

void rtDiagHexDump(const uint8_t* data, uint32_t numocts) {
  if (g_diagEnabled) rtHexDumpToFileEx(stdout, data, numocts, 1);
}
