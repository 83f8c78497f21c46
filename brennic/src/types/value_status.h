// Failure recording for the value functions: the first failure of a run stays in the context.
#ifndef BRENNIC_TYPES_VALUE_STATUS_H
#define BRENNIC_TYPES_VALUE_STATUS_H

#include <brennic/asn1context.h>
#include <brennic/asn1status.h>

namespace brennic {
namespace detail {

// Records status in an initialised context by the set-if-empty rule and returns it.
inline int recordStatus(ASN1CTXT* pctxt, int status) {
  if (pctxt != nullptr && pctxt->initMarker == ASN1CTXT_MARKER) {
    rtErrSetData(&pctxt->errInfo, status);
  }
  return status;
}

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_TYPES_VALUE_STATUS_H
