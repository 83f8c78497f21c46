#!/usr/bin/env bash
# Makes a throw-away certificate authority and a code-signing certificate issued by it, for the
# signing tests only:
#   bash scripts/tests/make_test_ca.sh DIR [NAME]
# DIR receives ca.pem (the authority, to verify against), signer.pem (the code-signing
# certificate), signer.key (its key, unencrypted), signer-encrypted.key (the same key under
# TEST_KEY_PASSWORD) and signer.p12 (certificate, chain and key under TEST_KEY_PASSWORD).
# NAME (default "Test") goes into the subjects, so two calls make two unrelated authorities.
# The certificates are valid for two days.
set -euo pipefail
dir=$1
name=${2:-Test}
: "${TEST_KEY_PASSWORD:?set TEST_KEY_PASSWORD}"
export TEST_KEY_PASSWORD
mkdir -p "$dir"
cd "$dir"

openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -sha256 \
  -subj "/O=$name/CN=$name code-signing root" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -sha256 \
  -subj "/O=$name/CN=$name release signer" 2>/dev/null
printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=codeSigning" "subjectKeyIdentifier=hash" \
  "authorityKeyIdentifier=keyid" >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -set_serial 0x$(openssl rand -hex 8) \
  -days 2 -sha256 -extfile signer.ext -out signer.pem 2>/dev/null
openssl pkey -in signer.key -aes256 -passout env:TEST_KEY_PASSWORD -out signer-encrypted.key
openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem \
  -passout env:TEST_KEY_PASSWORD -out signer.p12
rm -f signer.csr signer.ext
