/* The whole public interface of the brennic library. */
#ifndef BRENNIC_BRENNIC_H
#define BRENNIC_BRENNIC_H

#include <brennic/rtconfig.h>
#include <brennic/rtversion.h>
#include <brennic/asn1status.h>
#include <brennic/asn1context.h>
#include <brennic/asn1membuf.h>
#include <brennic/asn1list.h>
#include <brennic/asn1copy.h>
#include <brennic/asn1stream.h>
#include <brennic/asn1values.h>
#include <brennic/asn1time.h>
#include <brennic/asn1oid.h>
#include <brennic/asn1bitstr.h>
#include <brennic/asn1bigint.h>
#include <brennic/asn1charstr.h>
#include <brennic/asn1codec.h>
#include <brennic/asn1codecvalues.h>

#ifdef __cplusplus
#include <brennic/asn1exception.h>
#include <brennic/asn1ctype.h>
#include <brennic/oscstream.h>
#include <brennic/asn1seqoflist.h>
#include <brennic/asn1timeclass.h>
#include <brennic/asn1ccodec.h>
#endif

#endif /* BRENNIC_BRENNIC_H */
