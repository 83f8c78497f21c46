/* Stream classes over the byte streams. C++ only.
 *
 * An OSCStream owns a context of its own that carries the stream record (<brennic/asn1stream.h>).
 * The library provides no openers: code that opens a file, a memory block or a socket derives
 * from these classes and, after construction, fills the read/write/flush/close functions and the
 * direction flags into getCtxtPtr()->stream.
 *
 * Failures are thrown as OSCStreamException carrying the status (a handler for ASN1RTLException
 * catches it too); destructors never throw. Copies share one context and so one stream record:
 * closing or destroying any of them closes the stream for all, and the context lives until the
 * last object sharing it is gone. */
#ifndef BRENNIC_OSCSTREAM_H
#define BRENNIC_OSCSTREAM_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus

#include <brennic/asn1ctype.h>
#include <brennic/asn1exception.h>
#include <brennic/asn1stream.h>

class BRENNIC_API OSCStream {
 public:
  /* An unbuffered stream record (rtStreamInit); the same as OSCStream(0). */
  OSCStream();
  /* A new context (count 1) with a stream record: buffered through a 1024-byte message buffer
   * (rtStreamBufInit) when buffered is non-zero, plain (rtStreamInit) otherwise.
   * Throws OSCStreamException with the failing status; ASN1STAT_NO_MEMORY when the context or
   * the stream record cannot be allocated. The context is released as the exception leaves. */
  explicit OSCStream(unsigned char buffered);
  /* Shares the other stream's context (one more reference) and its flag. */
  OSCStream(const OSCStream& other);
  /* Takes the other's context and flag, then releases its own context reference. When that was
   * the last reference to its old stream, the old stream is closed first (status ignored, as in
   * the destructor), so that buffered bytes reach the device and the device is not left open. */
  OSCStream& operator=(const OSCStream& other);

  /* slot 0: closes the stream when it is open, ignoring the status, then releases the context
   * reference. A stream that was never opened or is closed already is left alone, so no
   * ASN1STAT_NOT_INIT is recorded in a context that copies may still use. */
  virtual ~OSCStream();
  /* slot 1: rtStreamBufClose when buffered, rtStreamClose otherwise. Returns 0; a failing status
   * is thrown (ASN1STAT_NOT_INIT for a stream that is already closed). */
  virtual int close();
  /* slot 2: rtStreamBufFlush when buffered, rtStreamFlush otherwise. Returns 0; a failing status
   * is thrown. */
  virtual int flush();

  /* A counted reference to the stream's context. */
  ASN1CtxtPtr getContext() { return mpContext; }
  /* The context record, whose stream field holds the stream record. */
  ASN1CTXT* getCtxtPtr() { return mpContext.isNull() ? 0 : mpContext->GetPtr(); }
  /* 1 when the stream writes through the context's message buffer. */
  unsigned char isBuffered() const { return mbBuffered; }

 protected:
  /* The close of the destructor and of assignment: only an open stream is closed, and the status
   * is ignored. */
  void closeQuietly();

  ASN1CtxtPtr mpContext;
  uint8_t mbBuffered;
};

class BRENNIC_API OSCInputStream : public OSCStream {
 protected:
  /* An unbuffered stream (rtStreamInit); throws as OSCStream does. */
  OSCInputStream();

 public:
  OSCInputStream(const OSCInputStream& other);
  OSCInputStream& operator=(const OSCInputStream& other);
  ~OSCInputStream() override;

  /* slot 3: the number of bytes read so far (rtStreamGetIOBytes). Does not throw; without a
   * stream record it returns ASN1STAT_NOT_INIT converted to unsigned. */
  virtual unsigned int currentPos();
  /* slot 4: reads up to size bytes into buffer (rtStreamRead). Returns the number read, 0 when
   * the read function delivered none; a negative status is thrown (ASN1STAT_NOT_INIT when the
   * stream has no read function or is not open for reading; ASN1STAT_BAD_PARAM for a null buffer
   * with a size above 0, which the read function is never given). */
  virtual unsigned int read(unsigned char* buffer, unsigned int size);
};

/* Input streams on a file and on a block of memory. The library opens neither: an opener
 * derives from the class and fills in the stream record. */
class BRENNIC_API OSCFileInputStream : public OSCInputStream {
 protected:
  OSCFileInputStream() {}

 public:
  OSCFileInputStream(const OSCFileInputStream& other);
  OSCFileInputStream& operator=(const OSCFileInputStream& other);
  ~OSCFileInputStream() override;
};

class BRENNIC_API OSCMemoryInputStream : public OSCInputStream {
 protected:
  OSCMemoryInputStream() {}

 public:
  OSCMemoryInputStream(const OSCMemoryInputStream& other);
  OSCMemoryInputStream& operator=(const OSCMemoryInputStream& other);
  ~OSCMemoryInputStream() override;
};

/* A socket handle with one more word that the code opening the socket may use; both are copied
 * together. Nothing here opens or closes the socket. */
class BRENNIC_API OSCSocket {
 public:
  explicit OSCSocket(uint64_t socket = ~(uint64_t)0, uint64_t extra = 0)
      : mSocket(socket), mExtra(extra) {}
  OSCSocket(const OSCSocket& other) : mSocket(other.mSocket), mExtra(other.mExtra) {}
  OSCSocket& operator=(const OSCSocket& other) {
    mSocket = other.mSocket;
    mExtra = other.mExtra;
    return *this;
  }

  uint64_t getSocket() const { return mSocket; }
  uint64_t getExtra() const { return mExtra; }

 protected:
  uint64_t mSocket;
  uint64_t mExtra;
};

/* An input stream over a socket. The socket is neither opened nor closed here: the destructor is
 * that of OSCStream. */
class BRENNIC_API OSCSocketInputStream : public OSCInputStream {
 protected:
  explicit OSCSocketInputStream(const OSCSocket& socket) : mSocket(socket) {}

 public:
  OSCSocketInputStream(const OSCSocketInputStream& other);
  OSCSocketInputStream& operator=(const OSCSocketInputStream& other);
  ~OSCSocketInputStream() override;

  const OSCSocket& getSocket() const { return mSocket; }

 protected:
  OSCSocket mSocket;
};

#endif /* __cplusplus */

#endif /* BRENNIC_OSCSTREAM_H */
