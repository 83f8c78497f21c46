// One element as a line of text: the columns and value forms of a common ASN.1 dump format
// (offset, depth, header length, length, form, tag name, the value of a primitive), or a JSON
// object. Pure functions of the element and its contents.
#ifndef BRENNIC_ASN1DUMP_ELEMENT_TEXT_H
#define BRENNIC_ASN1DUMP_ELEMENT_TEXT_H

#include <brennic/asn1codec.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace asn1dump {

// "    0:d=0  hl=4 l= 451 cons: SEQUENCE          " and, for a primitive of a universal type
// with a readable value, ":" and the value. indent puts depth spaces before the tag name.
// contents: the element's contents octets (el.length of them) for a primitive, else unused.
void AppendElementLine(const ASN1Element& el, uint32_t depth, const uint8_t* contents, bool indent,
                       std::string* out);

// {"offset":0,"depth":0,"header_length":4,"length":451,"class":"universal","constructed":true,
//  "tag":16} and a newline; "length" is null for an indefinite length.
void AppendElementJson(const ASN1Element& el, uint32_t depth, std::string* out);

// The tag as the text format names it: "SEQUENCE", "cont [ 0 ]", "<ASN1 31>", ...
std::string TagName(int tagClass, uint32_t tagNumber);

// The bytes with every control character (C0, DEL, and C1 in UTF-8), every byte that is not
// part of valid UTF-8 and the backslash written as escapes (\n, \r, \t, \\, \xHH), so that a
// value or file name cannot end a line or move the cursor.
void AppendEscaped(const uint8_t* data, size_t size, std::string* out);
std::string Escaped(const std::string& text);

// An OBJECT IDENTIFIER's contents in dotted form, or false for contents that are no valid
// identifier (empty, a subidentifier with a leading 0x80 octet, or cut short). Arcs of up to 4096
// bits are decimal; longer ones are written in hex ("0x..."), since converting them to decimal
// would cost the square of their length.
bool DottedOid(const uint8_t* data, size_t size, std::string* out);

// An INTEGER's contents as the format prints it: hex digits of the magnitude, "-" in front of a
// negative value; false for empty or non-minimal contents.
bool IntegerHex(const uint8_t* data, size_t size, std::string* out);

}  // namespace asn1dump

#endif  // BRENNIC_ASN1DUMP_ELEMENT_TEXT_H
