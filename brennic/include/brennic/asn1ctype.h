/* ASN1Context, ASN1CtxtPtr, message buffers and the ASN1CType base class. C++ only.
 *
 * ASN1Context wraps one ASN1CTXT in a reference-counted object that lives on the free store.
 * Holders (ASN1CtxtPtr and everything that contains one: message buffers, control objects,
 * ASN1TPDU values, stream objects) add one reference when they take a context and release it when
 * they let go; the release that brings the count to zero frees the record with rtFreeContext
 * (and with it the heaps) and deletes the object. Every assignment between holders takes the new
 * reference before releasing the old one, so assigning a holder the context it already holds is
 * harmless.
 *
 * Counts are plain integers: all holders of one context belong to one thread at a time.
 *
 * The order of the virtual operations of these classes is part of the binary interface that
 * generated code is compiled against; new operations go at the end of a class, never between. */
#ifndef BRENNIC_ASN1CTYPE_H
#define BRENNIC_ASN1CTYPE_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus

#include <brennic/asn1context.h>
#include <brennic/asn1exception.h>
#include <brennic/asn1membuf.h>
#include <brennic/asn1status.h>

/* A reference-counted context. Create it with new only: the release of the last reference
 * deletes it. A new object has the count 0 until its first holder (normally an ASN1CtxtPtr)
 * takes it.
 *
 * Copying is not allowed: a copy would hold the heaps of the record a second time without
 * counting them, and the two destructors would release them twice. */
class BRENNIC_API ASN1Context {
 public:
  /* Initialises the record with rtInitContext (caller's pointer null).
   * Throws ASN1MessageBufferRTLError (ASN1MessageBuffer::RTLError) with the status of
   * rtInitContext (ASN1STAT_NO_MEMORY) when that fails. */
  ASN1Context();

  /* rtFreeContext on the record. Normally reached through _unref; deleting a context that still
   * has holders leaves them dangling. */
  ~ASN1Context();

  ASN1Context(const ASN1Context&) = delete;
  ASN1Context& operator=(const ASN1Context&) = delete;

  /* The address of the record (which is also the address of the object). */
  ASN1CTXT* GetPtr() { return &mCtxt; }

  /* Writes "ASN.1 ERROR: Status %d\n" with the recorded status to standard output. */
  void PrintErrorInfo();

  /* Adds one reference. */
  void _ref();

  /* Releases one reference; the release that reaches zero frees the record and deletes the
   * object. On a count that is already 0 (nobody holds the context) it does nothing: the count
   * never wraps around, and an unbalanced release cannot delete a context twice. */
  void _unref();

  unsigned int getRefCount() const { return refCount; }

 protected:
  ASN1CTXT mCtxt;    /* first member: the object's address is the record's */
  uint32_t refCount; /* references held; 0 after construction */
};

/* Smart pointer holding one counted reference to an ASN1Context, or null. */
class BRENNIC_API ASN1CtxtPtr {
 public:
  /* Holds p, adding one reference when p is not null. */
  ASN1CtxtPtr(ASN1Context* p = 0);
  ASN1CtxtPtr(const ASN1CtxtPtr& other);
  ~ASN1CtxtPtr();

  /* Both take the new context first and then release the old one. */
  ASN1CtxtPtr& operator=(ASN1Context* p);
  ASN1CtxtPtr& operator=(const ASN1CtxtPtr& other);

  /* 1 when it holds exactly p, else 0. */
  int operator==(const ASN1Context* p) const { return mPointer == p; }
  /* The same for a non-constant pointer, which would otherwise compete with the conversion
   * operators below. */
  template <class T>
  int operator==(T* p) const {
    return mPointer == p;
  }
  /* 1 when it holds null. */
  int isNull() const { return mPointer == 0; }

  operator ASN1Context*() { return mPointer; }
  operator const ASN1Context*() const { return mPointer; }
  ASN1Context* operator->() { return mPointer; }
  const ASN1Context* operator->() const { return mPointer; }
  ASN1Context* data() { return mPointer; }
  const ASN1Context* data() const { return mPointer; }

 protected:
  ASN1Context* mPointer;
};

/* The interface of a message buffer: the bytes being encoded or decoded. Derived buffer classes
 * implement it; ASN1MessageBuffer is the partial implementation on a context of its own. */
class BRENNIC_API ASN1MessageBufferIF {
 public:
  /* The kind of a buffer: which encoding rules it serves and in which direction. Derived classes
   * pass one of these to the ASN1MessageBuffer constructor. */
  enum Type {
    BEREncode,
    BERDecode,
    PEREncode,
    PERDecode,
    XEREncode,
    XERDecode,
    XMLEncode,
    XMLDecode,
    Stream
  };

 protected:
  ASN1MessageBufferIF() {}
  ASN1MessageBufferIF(const ASN1MessageBufferIF&) {}
  ASN1MessageBufferIF& operator=(const ASN1MessageBufferIF&) { return *this; }

  /* slot 0 */
  virtual ~ASN1MessageBufferIF();

 public:
  /* slot 1: a counted reference to the buffer's context (null when it has none). */
  virtual ASN1CtxtPtr getContext() = 0;
  /* slot 2: the buffer's context record, or null. */
  virtual ASN1CTXT* getCtxtPtr() = 0;
  /* slot 3: a copy of the message in memory the caller then owns; null here. */
  virtual unsigned char* getMsgCopy();
  /* slot 4: the message bytes; null here. */
  virtual const unsigned char* getMsgPtr();
  /* slot 5: prepares the buffer for a new message; nothing here. */
  virtual void init();
  /* slots 6 and 7: take text to decode from; ASN1STAT_NOT_SUPPORTED here, nothing changes. */
  virtual int initBuffer(char* pText);
  virtual int initBuffer(unsigned short* pText);
  /* slot 8: take the valid bytes of a memory buffer; ASN1STAT_NOT_SUPPORTED here. */
  virtual int initBuffer(ASN1MemBuf& memBuf);
  /* slot 9: the length in bytes of the message the buffer holds (encoded so far, or given to
   * decode). Supplied by the derived buffer classes. */
  virtual unsigned int getMsgLen() = 0;

  /* byteIndex of the context returned by getCtxtPtr(); 0 when there is no context. */
  unsigned int getByteIndex();

  /* Writes "ASN.1 ERROR: Status %d\n" with the status of the buffer's context to standard
   * output; prints nothing when the buffer has no context. */
  void printErrorInfo();
};

/* Partial message buffer on a context of its own. Abstract: slot 9 (getMsgLen) is left to the
 * derived buffer classes.
 *
 * Without a context (only when the context object could not be allocated): getContext() gives a
 * null pointer object, getCtxtPtr() and getMsgPtr() null, getByteIndex() 0, initBuffer(ASN1MemBuf&)
 * ASN1STAT_NOT_INIT, printErrorInfo() prints nothing. */
class BRENNIC_API ASN1MessageBuffer : public ASN1MessageBufferIF {
 public:
  /* The exception the context constructor throws (ASN1MessageBuffer::RTLError). */
  typedef ASN1MessageBufferRTLError RTLError;

 protected:
  /* Stores the type and creates a context of its own (count 1). When the context object cannot
   * be allocated the buffer holds none; when its constructor throws, the memory is given back
   * and the RTLError passes to the caller. */
  ASN1MessageBuffer(Type bufferType);

 public:
  /* Shares the other buffer's context (one more reference) and copies its type. */
  ASN1MessageBuffer(const ASN1MessageBuffer& other);
  ASN1MessageBuffer& operator=(const ASN1MessageBuffer& other);

  /* slot 0: releases the context reference; the context goes with the last one. */
  ~ASN1MessageBuffer() override;

  /* slot 1 */
  ASN1CtxtPtr getContext() override;
  /* slot 2 */
  ASN1CTXT* getCtxtPtr() override;
  /* slot 4: the context's bufData. */
  const unsigned char* getMsgPtr() override;
  /* slot 8: makes the valid bytes of memBuf (data + startIndex, usedLength - startIndex bytes)
   * the context's message buffer, with rtInitContextBuffer. The bytes stay the memory buffer's:
   * the context never frees them, and they must outlive the buffer's use of them. Returns the
   * status of rtInitContextBuffer; ASN1STAT_BAD_PARAM for a memory buffer whose indexes are not
   * ordered (startIndex > usedLength). */
  int initBuffer(ASN1MemBuf& memBuf) override;
  using ASN1MessageBufferIF::initBuffer;

  /* Non-virtual forms that call the virtual getMsgCopy(), getMsgPtr() and init(). */
  unsigned char* GetMsgCopy() { return getMsgCopy(); }
  const unsigned char* GetMsgPtr() { return getMsgPtr(); }
  void Init() { init(); }
  /* The same operation as printErrorInfo(). */
  void PrintErrorInfo() { printErrorInfo(); }

  Type getType() const { return mType; }

 protected:
  ASN1CtxtPtr mpContext;
  Type mType;
};

/* Base of every control class: holds a counted reference to the context whose value heap
 * supplies the object's memory and whose error information receives its failures, and a pointer
 * to the message buffer that Encode and Decode work on (not owned: the buffer must outlive those
 * calls).
 *
 * Without a context (built on a message buffer that has none): getCtxtPtr() and the memory
 * operations give null and memFreePtr does nothing. Without a message buffer (the protected
 * constructors): Encode() and Decode() return ASN1STAT_BAD_PARAM, recorded in the context. */
class BRENNIC_API ASN1CType {
 protected:
  /* A context of its own (count 1), no message buffer. A context constructor that throws passes
   * its exception on after the memory is given back; a context that cannot be allocated leaves
   * the object without one. */
  ASN1CType();
  /* Holds ctxt (one more reference); no message buffer. ctxt must live on the free store. */
  ASN1CType(ASN1Context& ctxt);

 public:
  /* Remembers the buffer and holds its context, obtained with msgBuf.getContext(). */
  ASN1CType(ASN1MessageBufferIF& msgBuf);
  /* Share the other object's context and message buffer; assignment releases its own context
   * reference after taking the new one. */
  ASN1CType(const ASN1CType& other);
  ASN1CType& operator=(const ASN1CType& other);

  /* slot 0: releases the context reference. */
  virtual ~ASN1CType();
  /* slot 1: EncodeTo with the message buffer. */
  virtual int Encode();
  /* slot 2: DecodeFrom with the message buffer. */
  virtual int Decode();
  /* slots 3 and 4: nothing here, 0; generated classes override them. */
  virtual int EncodeTo(ASN1MessageBufferIF& msgBuf);
  virtual int DecodeFrom(ASN1MessageBufferIF& msgBuf);

  /* The context record, or null when the object has no context. */
  ASN1CTXT* getCtxtPtr() { return mpContext.isNull() ? 0 : mpContext->GetPtr(); }

  /* rtMemHeapAlloc, rtMemHeapRealloc and rtMemHeapFreePtr on the context's valueHeap. A
   * reallocated block begins with the old contents. Without a context: null, null, nothing. */
  void* memAlloc(int nbytes);
  void* memRealloc(void* pMem, int nbytes);
  void memFreePtr(void* pMem);

 protected:
  /* Remembers the buffer and makes the own context allocate values from the buffer's value heap
   * (rtCtxtSetMemHeap). The context reference itself does not change. */
  void setMsgBuf(ASN1MessageBufferIF& msgBuf);

  ASN1CtxtPtr mpContext;
  ASN1MessageBufferIF* mpMsgBuf;
};

/* Callback for errors met while decoding; the library declares it and never calls it. */
class BRENNIC_API Asn1ErrorHandler {
 public:
  Asn1ErrorHandler() {}
  Asn1ErrorHandler(const Asn1ErrorHandler&) {}
  Asn1ErrorHandler& operator=(const Asn1ErrorHandler&) { return *this; }
  virtual ~Asn1ErrorHandler();

  /* Told the status of a failure in the context; returns 0 to go on, or the status to stop
   * with. */
  virtual int error(ASN1CTXT* pctxt, int stat) = 0;
};

/* Callbacks for the named elements and values met while decoding; the library declares it and
 * never calls it. Names are the element names of the ASN.1 definition. */
class BRENNIC_API Asn1NamedEventHandler {
 public:
  Asn1NamedEventHandler() {}
  Asn1NamedEventHandler(const Asn1NamedEventHandler&) {}
  Asn1NamedEventHandler& operator=(const Asn1NamedEventHandler&) { return *this; }
  virtual ~Asn1NamedEventHandler();

  /* An element begins or ends; index is its position in a SEQUENCE OF, or -1. */
  virtual void startElement(const char* name, int index) = 0;
  virtual void endElement(const char* name, int index) = 0;
  /* The value of the current element. */
  virtual void boolValue(unsigned char value) = 0;
  virtual void intValue(int value) = 0;
  virtual void uIntValue(unsigned int value) = 0;
  virtual void bitStrValue(unsigned int numbits, const unsigned char* data) = 0;
  virtual void octStrValue(unsigned int numocts, const unsigned char* data) = 0;
  virtual void charValue(const char* value) = 0;
  virtual void charValue16(unsigned int nchars, const ASN1WCHAR* data) = 0;
  virtual void charValue32(unsigned int nchars, const uint32_t* data) = 0;
  virtual void nullValue() = 0;
  virtual void oidValue(unsigned int numarcs, const unsigned int* arcs) = 0;
  virtual void realValue(double value) = 0;
  virtual void enumValue(unsigned int value) = 0;
  virtual void openTypeValue(unsigned int numocts, const unsigned char* data) = 0;
};

#endif /* __cplusplus */

#endif /* BRENNIC_ASN1CTYPE_H */
