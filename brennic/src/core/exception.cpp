// The exception classes' destructors live here, so that their virtual tables and type
// information are emitted once, in the library, and match across the library boundary.
#include <brennic/asn1exception.h>

ASN1RTLException::~ASN1RTLException() {}
ASN1MessageBufferRTLError::~ASN1MessageBufferRTLError() {}
OSCStreamException::~OSCStreamException() {}
OSCSocketException::~OSCSocketException() {}
