/* Value records (octet, bit and open-type values) and, for C++, the value structs and stream value wrappers. */
#ifndef BRENNIC_ASN1VALUES_H
#define BRENNIC_ASN1VALUES_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A byte string of dynamic length. */
typedef struct ASN1DynOctStr {
  uint32_t length;     /* number of bytes */
  const uint8_t* data; /* the bytes */
} ASN1DynOctStr;

/* A bit string of dynamic length, most significant bit of the first byte first. */
typedef struct ASN1DynBitStr {
  uint32_t bitLength;  /* number of bits */
  const uint8_t* data; /* (bitLength + 7) / 8 bytes */
} ASN1DynBitStr;

/* The encoded bytes of an open-type value (the layout of ASN1TOpenType). */
typedef struct ASN1OpenType {
  uint32_t length;     /* number of bytes */
  const uint8_t* data; /* the encoded bytes */
} ASN1OpenType;


#ifdef __cplusplus
}
#endif

#ifdef __cplusplus

/* The class face of the value records: constructors and assignment, nothing else. None of these
 * structs has virtual operations or allocates memory, and every copy is shallow: a copy refers
 * to the same bytes, nodes or variables as the original. */

#include <brennic/asn1charstr.h>
#include <brennic/asn1ctype.h>
#include <brennic/asn1list.h>
#include <brennic/asn1oid.h>
#include <string.h>

/* Byte string. The constructors that set no bytes leave data null. */
struct ASN1TDynOctStr : public ASN1DynOctStr {
  ASN1TDynOctStr() {
    length = 0;
    data = 0;
  }
  ASN1TDynOctStr(uint32_t len, const uint8_t* pData) {
    length = len;
    data = pData;
  }
  ASN1TDynOctStr(const ASN1DynOctStr& other) {
    length = other.length;
    data = other.data;
  }
  /* A non-empty text becomes the value together with its terminating zero byte: data is the
   * text, length is strlen + 1 ("abc" gives 4). An empty or null text gives length 0. */
  ASN1TDynOctStr(const char* cstring) {
    length = 0;
    data = 0;
    *this = cstring;
  }
  ASN1TDynOctStr(const ASN1TDynOctStr& other) : ASN1DynOctStr(other) {}
  ASN1TDynOctStr& operator=(const ASN1TDynOctStr& other) {
    length = other.length;
    data = other.data;
    return *this;
  }
  /* As the text constructor, except that an empty or null text sets length 0 and leaves data
   * as it was. */
  ASN1TDynOctStr& operator=(const char* cstring) {
    if (cstring && *cstring) {
      data = reinterpret_cast<const uint8_t*>(cstring);
      length = static_cast<uint32_t>(strlen(cstring) + 1);
    } else {
      length = 0;
    }
    return *this;
  }
};

/* Bit string. The default constructor leaves data null. */
struct ASN1TDynBitStr : public ASN1DynBitStr {
  ASN1TDynBitStr() {
    bitLength = 0;
    data = 0;
  }
  ASN1TDynBitStr(uint32_t numbits, const uint8_t* pData) {
    bitLength = numbits;
    data = pData;
  }
  ASN1TDynBitStr(const ASN1DynBitStr& other) {
    bitLength = other.bitLength;
    data = other.data;
  }
  ASN1TDynBitStr(const ASN1TDynBitStr& other) : ASN1DynBitStr(other) {}
  ASN1TDynBitStr& operator=(const ASN1TDynBitStr& other) {
    bitLength = other.bitLength;
    data = other.data;
    return *this;
  }
};

/* The encoded bytes of an open type. */
struct ASN1TOpenType : public ASN1OpenType {
  ASN1TOpenType() {
    length = 0;
    data = 0;
  }
  ASN1TOpenType(const ASN1TOpenType& other) : ASN1OpenType(other) {}
  ASN1TOpenType& operator=(const ASN1TOpenType& other) {
    length = other.length;
    data = other.data;
    return *this;
  }
};

/* A list of elements (SEQUENCE OF, SET OF). Copies share the nodes and neither owns them: they
 * belong to the heap they were allocated from. */
struct ASN1TSeqOfList : public _Asn1RTDList {
  ASN1TSeqOfList() {
    count = 0;
    head = 0;
    tail = 0;
  }
  ASN1TSeqOfList(const ASN1TSeqOfList& other) : _Asn1RTDList(other) {}
  ASN1TSeqOfList& operator=(const ASN1TSeqOfList& other) {
    count = other.count;
    head = other.head;
    tail = other.tail;
    return *this;
  }
};

/* A list of extension elements; as ASN1TSeqOfList. */
struct ASN1TSeqExt : public _Asn1RTDList {
  ASN1TSeqExt() {
    count = 0;
    head = 0;
    tail = 0;
  }
  ASN1TSeqExt(const ASN1TSeqExt& other) : _Asn1RTDList(other) {}
  ASN1TSeqExt& operator=(const ASN1TSeqExt& other) {
    count = other.count;
    head = other.head;
    tail = other.tail;
    return *this;
  }
};

/* Base of the values of a protocol data unit: one counted reference to the context whose heap
 * holds the value's memory, so that the memory lives as long as the value. */
struct ASN1TPDU {
  /* No context. */
  ASN1TPDU() {}
  /* Shares the other's context (one more reference). */
  ASN1TPDU(const ASN1TPDU& other) : mpContext(other.mpContext) {}
  /* Takes the other's context, then releases its own. */
  ASN1TPDU& operator=(const ASN1TPDU& other) {
    mpContext = other.mpContext;
    return *this;
  }
  /* Releases its reference, if any. */
  ~ASN1TPDU() {}

  /* Holds ctxt (one more reference) when it holds no context yet; otherwise does nothing. */
  void setContext(ASN1Context* ctxt) {
    if (mpContext.isNull()) mpContext = ctxt;
  }
  /* Releases the reference it holds, if any, and then holds none. */
  void unsetContext() { mpContext = static_cast<ASN1Context*>(0); }

  ASN1Context* getContext() { return mpContext; }

 protected:
  ASN1CtxtPtr mpContext;
};

/* A list that keeps the context of its nodes alive. Only copying and assignment set its context
 * reference. */
struct ASN1TPDUSeqOfList : public _Asn1RTDList {
  /* Empty list, no context. */
  ASN1TPDUSeqOfList() {
    count = 0;
    head = 0;
    tail = 0;
  }
  /* Shares the nodes and the context (one more reference). */
  ASN1TPDUSeqOfList(const ASN1TPDUSeqOfList& other)
      : _Asn1RTDList(other), mpContext(other.mpContext) {}
  /* As the copy; its own context reference is released after the new one is taken. */
  ASN1TPDUSeqOfList& operator=(const ASN1TPDUSeqOfList& other) {
    count = other.count;
    head = other.head;
    tail = other.tail;
    mpContext = other.mpContext;
    return *this;
  }
  ~ASN1TPDUSeqOfList() {}

  ASN1Context* getContext() { return mpContext; }

 protected:
  ASN1CtxtPtr mpContext;
};

/* An information object: which object of its set, its decoded value and its encoded bytes. The
 * library only clears and copies the four fields. */
struct Asn1TObject {
  uint32_t index;         /* position of the object in its set */
  void* decoded;          /* the decoded value, or null */
  const uint8_t* encoded; /* the encoded bytes, or null */
  uint32_t encodedLength; /* number of encoded bytes */

  Asn1TObject() : index(0), decoded(0), encoded(0), encodedLength(0) {}
  Asn1TObject(const Asn1TObject& other)
      : index(other.index),
        decoded(other.decoded),
        encoded(other.encoded),
        encodedLength(other.encodedLength) {}
  Asn1TObject& operator=(const Asn1TObject& other) {
    index = other.index;
    decoded = other.decoded;
    encoded = other.encoded;
    encodedLength = other.encodedLength;
    return *this;
  }
};

/* Stream value wrappers. An OSEncStrm... struct hands one value (or the address of a value) to a
 * stream encoder. An OSDecStrm... struct holds the addresses of the caller's variables that a
 * stream decoder fills: value() and the other accessors give the variable itself, and a copy
 * refers to the same variables. The encoders and decoders belong to generated code. */

#define BRENNIC_ENCSTRM_(Name, T)                   \
  struct Name {                                     \
    Name(T v) : value(v) {}                         \
    Name(const Name& other) : value(other.value) {} \
    Name& operator=(const Name& other) {            \
      value = other.value;                          \
      return *this;                                 \
    }                                               \
    T value;                                        \
  }

BRENNIC_ENCSTRM_(OSEncStrmBool, unsigned char);
BRENNIC_ENCSTRM_(OSEncStrmInt8, signed char);
BRENNIC_ENCSTRM_(OSEncStrmUInt8, unsigned char);
BRENNIC_ENCSTRM_(OSEncStrmInt16, short);
BRENNIC_ENCSTRM_(OSEncStrmUInt16, unsigned short);
BRENNIC_ENCSTRM_(OSEncStrmInt, int);
BRENNIC_ENCSTRM_(OSEncStrmUInt, unsigned int);
BRENNIC_ENCSTRM_(OSEncStrmEnum, int);
BRENNIC_ENCSTRM_(OSEncStrmInt64, long long);
BRENNIC_ENCSTRM_(OSEncStrmUInt64, unsigned long long);
BRENNIC_ENCSTRM_(OSEncStrmReal, double);
/* zero-terminated text */
BRENNIC_ENCSTRM_(OSEncStrmCharStr, const char*);
/* an integer written as text */
BRENNIC_ENCSTRM_(OSEncStrmBigInt, const char*);

#undef BRENNIC_ENCSTRM_

struct OSEncStrmOctStr {
  OSEncStrmOctStr(uint32_t len, const uint8_t* pData) : length(len), data(pData) {}
  OSEncStrmOctStr(const ASN1DynOctStr& os) : length(os.length), data(os.data) {}
  OSEncStrmOctStr(const OSEncStrmOctStr& other) : length(other.length), data(other.data) {}
  OSEncStrmOctStr& operator=(const OSEncStrmOctStr& other) {
    length = other.length;
    data = other.data;
    return *this;
  }
  uint32_t length;
  const uint8_t* data;
};

struct OSEncStrmBitStr {
  OSEncStrmBitStr(uint32_t numbits, const uint8_t* pData) : bitLength(numbits), data(pData) {}
  OSEncStrmBitStr(const ASN1DynBitStr& bs) : bitLength(bs.bitLength), data(bs.data) {}
  OSEncStrmBitStr(const OSEncStrmBitStr& other) : bitLength(other.bitLength), data(other.data) {}
  OSEncStrmBitStr& operator=(const OSEncStrmBitStr& other) {
    bitLength = other.bitLength;
    data = other.data;
    return *this;
  }
  uint32_t bitLength;
  const uint8_t* data;
};

/* The wrappers below hold the address of the value they are built from. */
#define BRENNIC_ENCSTRM_PTR_(Name, T)               \
  struct Name {                                     \
    Name(const T& v) : value(&v) {}                 \
    Name(const Name& other) : value(other.value) {} \
    Name& operator=(const Name& other) {            \
      value = other.value;                          \
      return *this;                                 \
    }                                               \
    const T* value;                                 \
  }

BRENNIC_ENCSTRM_PTR_(OSEncStrmBMPString, Asn116BitCharString);
BRENNIC_ENCSTRM_PTR_(OSEncStrmUnivString, Asn132BitCharString);

#undef BRENNIC_ENCSTRM_PTR_

struct OSEncStrmObjId {
  OSEncStrmObjId(const ASN1OBJID& oid) : value(&oid) {}
  OSEncStrmObjId(const ASN1TObjId& oid) : value(&oid) {}
  OSEncStrmObjId(const OSEncStrmObjId& other) : value(other.value) {}
  OSEncStrmObjId& operator=(const OSEncStrmObjId& other) {
    value = other.value;
    return *this;
  }
  const ASN1OBJID* value;
};

struct OSEncStrmRelativeOID {
  OSEncStrmRelativeOID(const ASN1OBJID& oid) : value(&oid) {}
  /* Takes the other wrapper's address. */
  OSEncStrmRelativeOID(const OSEncStrmObjId& oid) : value(oid.value) {}
  OSEncStrmRelativeOID(const OSEncStrmRelativeOID& other) : value(other.value) {}
  OSEncStrmRelativeOID& operator=(const OSEncStrmRelativeOID& other) {
    value = other.value;
    return *this;
  }
  const ASN1OBJID* value;
};

struct OSEncStrmNull {};

/* Decoding wrappers over one variable. The copy constructor takes a non-constant wrapper: a copy
 * can write to the same variable. */
#define BRENNIC_DECSTRM_(Name, T)               \
  struct Name {                                 \
    Name(T& v) : pValue(&v) {}                  \
    Name(Name& other) : pValue(other.pValue) {} \
    Name& operator=(const Name& other) {        \
      pValue = other.pValue;                    \
      return *this;                             \
    }                                           \
    T& value() const { return *pValue; }        \
    T* pValue;                                  \
  }

BRENNIC_DECSTRM_(OSDecStrmBool, unsigned char);
BRENNIC_DECSTRM_(OSDecStrmInt8, signed char);
BRENNIC_DECSTRM_(OSDecStrmUInt8, unsigned char);
BRENNIC_DECSTRM_(OSDecStrmInt16, short);
BRENNIC_DECSTRM_(OSDecStrmUInt16, unsigned short);
BRENNIC_DECSTRM_(OSDecStrmInt, int);
BRENNIC_DECSTRM_(OSDecStrmUInt, unsigned int);
BRENNIC_DECSTRM_(OSDecStrmEnum, int);
BRENNIC_DECSTRM_(OSDecStrmInt64, long long);
BRENNIC_DECSTRM_(OSDecStrmUInt64, unsigned long long);
BRENNIC_DECSTRM_(OSDecStrmReal, double);
/* receives the integer as text */
BRENNIC_DECSTRM_(OSDecStrmBigInt, const char*);
BRENNIC_DECSTRM_(OSDecStrmDynOctStr, ASN1DynOctStr);
BRENNIC_DECSTRM_(OSDecStrmDynBitStr, ASN1DynBitStr);
BRENNIC_DECSTRM_(OSDecStrmBMPString, Asn116BitCharString);
BRENNIC_DECSTRM_(OSDecStrmUnivString, Asn132BitCharString);

#undef BRENNIC_DECSTRM_

/* A text variable and the size (held by value) of what the decoder may deliver into it. */
struct OSDecStrmCharStr {
  OSDecStrmCharStr(const char*& v, uint32_t sz) : pValue(&v), size(sz) {}
  OSDecStrmCharStr(OSDecStrmCharStr& other) : pValue(other.pValue), size(other.size) {}
  OSDecStrmCharStr& operator=(const OSDecStrmCharStr& other) {
    pValue = other.pValue;
    size = other.size;
    return *this;
  }
  const char*& value() const { return *pValue; }
  const char** pValue;
  uint32_t size;
};

/* A byte count variable and a byte pointer variable. */
struct OSDecStrmOctStr {
  OSDecStrmOctStr(uint32_t& len, const uint8_t*& pData) : pLength(&len), pData(&pData) {}
  OSDecStrmOctStr(OSDecStrmOctStr& other) : pLength(other.pLength), pData(other.pData) {}
  OSDecStrmOctStr& operator=(const OSDecStrmOctStr& other) {
    pLength = other.pLength;
    pData = other.pData;
    return *this;
  }
  uint32_t& length() const { return *pLength; }
  const uint8_t*& data() const { return *pData; }
  uint32_t* pLength;
  const uint8_t** pData;
};

/* A bit count variable and a byte pointer variable. */
struct OSDecStrmBitStr {
  OSDecStrmBitStr(uint32_t& numbits, const uint8_t*& pData) : pBitLength(&numbits), pData(&pData) {}
  OSDecStrmBitStr(OSDecStrmBitStr& other) : pBitLength(other.pBitLength), pData(other.pData) {}
  OSDecStrmBitStr& operator=(const OSDecStrmBitStr& other) {
    pBitLength = other.pBitLength;
    pData = other.pData;
    return *this;
  }
  uint32_t& bitLength() const { return *pBitLength; }
  const uint8_t*& data() const { return *pData; }
  uint32_t* pBitLength;
  const uint8_t** pData;
};

struct OSDecStrmObjId {
  OSDecStrmObjId(ASN1OBJID& oid) : pValue(&oid) {}
  OSDecStrmObjId(ASN1TObjId& oid) : pValue(&oid) {}
  OSDecStrmObjId(OSDecStrmObjId& other) : pValue(other.pValue) {}
  OSDecStrmObjId& operator=(const OSDecStrmObjId& other) {
    pValue = other.pValue;
    return *this;
  }
  ASN1OBJID& value() const { return *pValue; }
  ASN1OBJID* pValue;
};

struct OSDecStrmRelativeOID {
  OSDecStrmRelativeOID(ASN1OBJID& oid) : pValue(&oid) {}
  /* Takes the other wrapper's variable. */
  OSDecStrmRelativeOID(OSDecStrmObjId& oid) : pValue(oid.pValue) {}
  OSDecStrmRelativeOID(OSDecStrmRelativeOID& other) : pValue(other.pValue) {}
  OSDecStrmRelativeOID& operator=(const OSDecStrmRelativeOID& other) {
    pValue = other.pValue;
    return *this;
  }
  ASN1OBJID& value() const { return *pValue; }
  ASN1OBJID* pValue;
};

struct OSDecStrmNull {};

#endif /* __cplusplus */

#endif /* BRENNIC_ASN1VALUES_H */
