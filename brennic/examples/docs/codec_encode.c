/* A small SEQUENCE written with the codec's encoder, and read back.
 *
 *   Order ::= SEQUENCE { id INTEGER, customer UTF8String, urgent [0] EXPLICIT BOOLEAN,
 *                        items SET OF INTEGER } */
#include <brennic/brennic.h>
#include <stdio.h>

/* Element callback for rtDecSeqOf: each call decodes one INTEGER of the SET into elem, a block of
   the size given to rtDecSeqOf (here sizeof(int32_t)); arg is unused. */
static int decodeItem(ASN1Decoder* level, void* elem, void* arg) {
  (void)arg;
  return rtDecInt32(level, ASN1_TAG_DEFAULT, (int32_t*)elem);
}

int main(void) {
  ASN1CTXT ctxt;
  ASN1Encoder enc;
  ASN1Decoder dec, order, urgentTag;
  const uint8_t* data;
  size_t len, i;
  int32_t id = 0;
  const char* customer = NULL;
  uint8_t urgent = 0;
  _Asn1RTDList items;
  _Asn1RTDListNode* node;
  int stat;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;

  /* Components are written in their order; each length is filled in when its element closes. */
  stat = rtEncInit(&enc, &ctxt);
  /* Each rtEncStart opens a constructed element that a later rtEncEnd or rtEncEndSetOf closes,
     innermost first, so the calls nest like the value. */
  if (stat == 0) stat = rtEncStart(&enc, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE));
  if (stat == 0) stat = rtEncInt32(&enc, ASN1_TAG_DEFAULT, 1017);
  if (stat == 0) stat = rtEncCharStr(&enc, ASN1_TAG_DEFAULT, ASN1_TAG_UTF8_STRING, "Grüße");
  /* EXPLICIT tagging: [0] is its own constructed element wrapping the BOOLEAN, closed by the next
     rtEncEnd. */
  if (stat == 0) stat = rtEncStart(&enc, ASN1_CTX_TAG(0));
  if (stat == 0) stat = rtEncBool(&enc, ASN1_TAG_DEFAULT, 1);
  if (stat == 0) stat = rtEncEnd(&enc);
  if (stat == 0) stat = rtEncStart(&enc, ASN1_UNIV_TAG(ASN1_TAG_SET));
  if (stat == 0) stat = rtEncInt32(&enc, ASN1_TAG_DEFAULT, 300);
  if (stat == 0) stat = rtEncInt32(&enc, ASN1_TAG_DEFAULT, 7);
  /* DER sorts the SET by encoding: 7 (02 01 07) comes before 300 (02 02 01 2C) because its length
     octet 01 is lower. */
  if (stat == 0) stat = rtEncEndSetOf(&enc); /* DER: sorted by encoding */
  if (stat == 0) stat = rtEncEnd(&enc);
  /* data points into the encoder's buffer, so decoding must finish before rtEncFree. */
  if (stat == 0) stat = rtEncGetData(&enc, &data, &len);
  if (stat != 0) return 1;
  printf("%zu bytes:", len);
  for (i = 0; i < len; i++) printf(" %02X", data[i]);
  printf("\n");

  /* Read back in DER mode. */
  rtDListInit(&items);
  stat = rtDecInit(&dec, &ctxt, data, len, ASN1_DER);
  /* Components are read in the order they were written; each child decoder must be left through
     its parent before the parent reads on. */
  if (stat == 0) stat = rtDecEnterExplicit(&dec, ASN1_TAG_DEFAULT, &order);
  if (stat == 0) stat = rtDecInt32(&order, ASN1_TAG_DEFAULT, &id);
  if (stat == 0) stat = rtDecCharStr(&order, ASN1_TAG_DEFAULT, ASN1_TAG_UTF8_STRING, &customer);
  if (stat == 0) stat = rtDecEnterExplicit(&order, ASN1_CTX_TAG(0), &urgentTag);
  if (stat == 0) stat = rtDecBool(&urgentTag, ASN1_TAG_DEFAULT, &urgent);
  if (stat == 0) stat = rtDecLeave(&order, &urgentTag);
  if (stat == 0) stat = rtDecSeqOf(&order, ASN1_TAG_DEFAULT, 1, sizeof(int32_t), decodeItem, NULL, &items);
  if (stat == 0) stat = rtDecLeave(&dec, &order);
  if (stat != 0) return 1;
  printf("id %d, customer %s, urgent %d, items", (int)id, customer, urgent);
  for (node = items.head; node != NULL; node = node->next) printf(" %d", (int)*(int32_t*)node->data);
  printf("\n");

  rtDecEnd(&dec);
  rtEncFree(&enc);
  rtFreeContext(&ctxt);
  return 0;
}
