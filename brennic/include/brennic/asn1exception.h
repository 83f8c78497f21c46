/* Exception classes. C++ only.
 *
 * Each exception carries one status code (a negative ASN1STAT_ value) behind a virtual
 * destructor. The library throws them only when a new context cannot be initialised and from the
 * stream classes; a handler for ASN1RTLException catches every one of them. */
#ifndef BRENNIC_ASN1EXCEPTION_H
#define BRENNIC_ASN1EXCEPTION_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus

class BRENNIC_API ASN1RTLException {
 public:
  ASN1RTLException(int stat) : status(stat) {}
  ASN1RTLException(const ASN1RTLException& other) : status(other.status) {}
  ASN1RTLException& operator=(const ASN1RTLException& other) {
    status = other.status;
    return *this;
  }
  virtual ~ASN1RTLException();

  int getStatus() const { return status; }

 protected:
  int32_t status;
};

/* Thrown by the ASN1Context constructor when the context cannot be initialised (the status of
 * rtInitContext, ASN1STAT_NO_MEMORY). ASN1MessageBuffer names it RTLError
 * (ASN1MessageBuffer::RTLError). */
class BRENNIC_API ASN1MessageBufferRTLError : public ASN1RTLException {
 public:
  ASN1MessageBufferRTLError(int stat) : ASN1RTLException(stat) {}
  ASN1MessageBufferRTLError(const ASN1MessageBufferRTLError& other) : ASN1RTLException(other) {}
  ASN1MessageBufferRTLError& operator=(const ASN1MessageBufferRTLError& other) {
    ASN1RTLException::operator=(other);
    return *this;
  }
  ~ASN1MessageBufferRTLError() override;
};

/* Thrown by the stream classes for a failing construction, close, flush or read. */
class BRENNIC_API OSCStreamException : public ASN1RTLException {
 public:
  OSCStreamException(int stat) : ASN1RTLException(stat) {}
  OSCStreamException(const OSCStreamException& other) : ASN1RTLException(other) {}
  OSCStreamException& operator=(const OSCStreamException& other) {
    ASN1RTLException::operator=(other);
    return *this;
  }
  ~OSCStreamException() override;
};

/* A socket failure. The library itself never throws it. It derives from OSCStreamException (a
 * socket is a stream), so a handler for either stream or library exceptions catches it too. */
class BRENNIC_API OSCSocketException : public OSCStreamException {
 public:
  OSCSocketException(int stat) : OSCStreamException(stat) {}
  OSCSocketException(const OSCSocketException& other) : OSCStreamException(other) {}
  OSCSocketException& operator=(const OSCSocketException& other) {
    OSCStreamException::operator=(other);
    return *this;
  }
  ~OSCSocketException() override;
};

#endif /* __cplusplus */

#endif /* BRENNIC_ASN1EXCEPTION_H */
