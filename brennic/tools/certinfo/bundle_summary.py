#!/usr/bin/env python3
"""Summary of a CA bundle as brennic_certinfo reads it: how many certificates, the earliest and
the latest expiry, how many per signature algorithm, and the first certificate in full.

    bundle_summary.py CERTINFO BUNDLE
"""
import collections
import json
import subprocess
import sys
import time

ALGORITHMS = {
    "1.2.840.113549.1.1.5": "sha1WithRSAEncryption",
    "1.2.840.113549.1.1.11": "sha256WithRSAEncryption",
    "1.2.840.113549.1.1.12": "sha384WithRSAEncryption",
    "1.2.840.113549.1.1.13": "sha512WithRSAEncryption",
    "1.2.840.113549.1.1.10": "RSASSA-PSS",
    "1.2.840.10045.4.3.2": "ecdsa-with-SHA256",
    "1.2.840.10045.4.3.3": "ecdsa-with-SHA384",
    "1.2.840.10045.4.3.4": "ecdsa-with-SHA512",
}


def subject_cn(cert):
    names = [text for oid, text in cert["subject"] if oid == "2.5.4.3"]
    return names[0] if names else "/".join(text for _, text in cert["subject"])


def when(epoch):
    return time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(epoch))


def main():
    tool, bundle = sys.argv[1], sys.argv[2]
    r = subprocess.run([tool, "--json", bundle], capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    certs = [json.loads(line) for line in r.stdout.splitlines()]
    if not certs:
        print("no certificate read from", bundle)
        return 1
    print("%d certificates in %s (reader exit code %d)" % (len(certs), bundle, r.returncode))
    first = min(certs, key=lambda c: c["not_after_epoch"])
    last = max(certs, key=lambda c: c["not_after_epoch"])
    print("earliest expiry: %s  %s (%s)" % (when(first["not_after_epoch"]), first["not_after"], subject_cn(first)))
    print("latest expiry:   %s  %s (%s)" % (when(last["not_after_epoch"]), last["not_after"], subject_cn(last)))
    print("signature algorithms:")
    counts = collections.Counter(c["signature"] for c in certs)
    for oid, n in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
        print("  %4d  %s %s" % (n, oid, ALGORITHMS.get(oid, "")))
    print("the first certificate in full:")
    text = subprocess.run([tool, bundle], capture_output=True, text=True).stdout
    print(text.split("\n\n", 1)[0])
    return r.returncode


if __name__ == "__main__":
    sys.exit(main())
