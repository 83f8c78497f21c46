#!/usr/bin/env python3
"""Runs brennic_certinfo over every certificate of Debian's ca-certificates package (the
system's bundle), of Debian's python3-cryptography-vectors and over certificates made here with
openssl for what those lack, and compares every JSON key (serial, signature, names, validity as
stored text and seconds, the key's BIT STRING size, version, key algorithm and size, extensions)
with what openssl reports for each. Every certificate openssl reads must be read with the same
values, or be one of REFUSED, refused with the message listed there. Then feeds it crafted and
broken files and checks the output, the messages, the exit code and that the good certificates
around them are still read.

    compare_with_openssl.py CERTINFO WORKDIR
"""
import calendar
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import time

NAMEOPT = "utf8,oid,sep_multiline,-esc_msb"
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
    return cond


def run(args, **kw):
    return subprocess.run(args, capture_output=True, check=False, **kw)


def openssl(*args, stdin=None):
    r = run(["openssl", *args], input=stdin)
    if r.returncode != 0:
        raise SystemExit("openssl %s failed: %s" % (" ".join(args), r.stderr.decode()))
    return r.stdout


def bundle_files():
    out = subprocess.run(["dpkg", "-L", "ca-certificates"], capture_output=True, text=True,
                         check=True).stdout
    files = sorted(p for p in out.splitlines()
                   if "/ca-certificates/mozilla/" in p and p.endswith(".crt"))
    if len(files) < 100:
        raise SystemExit("only %d certificates in the mozilla folder" % len(files))
    return files


def make_certificates(work):
    """Certificates the bundle lacks; returns their paths and the string types each must show."""
    key = os.path.join(work, "key.pem")
    openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", key)
    made = []

    def make(name, mask, subj, serial, days, expect):
        cnf = os.path.join(work, name + ".cnf")
        with open(cnf, "w") as f:
            f.write("[req]\ndistinguished_name=dn\nstring_mask=%s\nutf8=yes\n[dn]\n" % mask)
        path = os.path.join(work, name + ".pem")
        openssl("req", "-x509", "-key", key, "-config", cnf, "-subj", subj,
                "-set_serial", serial, "-days", str(days), "-out", path)
        parsed = openssl("asn1parse", "-in", path).decode()
        for what in expect:
            check(what in parsed, "%s: openssl made no %s" % (name, what))
        made.append(path)

    make("negative-serial", "utf8only", "/CN=negative serial", "-4660", 30, ["INTEGER           :-1234"])
    make("serial-20-bytes", "utf8only", "/CN=top bit", "0x" + "80" + "11" * 18 + "01", 30, [])
    make("after-2049", "utf8only", "/CN=far future", "7", 20000, ["GENERALIZEDTIME"])
    make("bmp-name", "default", "/CN=Привет мир/O=Тест", "8", 30, ["BMPSTRING"])
    make("utf8-cyrillic", "utf8only", "/C=RU/CN=Привет мир/O=Тест ёЁ", "9", 30, ["UTF8STRING"])
    return made


# Every certificate openssl reads that the reader refuses: the file (below the vectors' folder)
# and number, the message the reader gives, and why. The reader decodes DER as the codec does,
# so what DER refuses is refused. Any other refusal of a certificate openssl reads is a failure,
# and so is a listed certificate that is read.
REFUSED = {
    "x509/badasn1time.pem #1": (
        "notAfter: value out of range or malformed",
        "the notAfter UTCTime has a four-digit year (19020701025736Z), which is no UTCTime; "
        "openssl reads the certificate and prints \"Bad time value\""),
    "x509/custom/invalid_version.pem #1": (
        "version not 1, 2 or 3 (an INTEGER 0 to 2)",
        "version 8 (an INTEGER 7); openssl prints \"Unknown (7)\""),
    "x509/ed25519/ed25519-rfc8410.pem #1": (
        "critical: FALSE encoded, which DER leaves out as the default",
        "the keyUsage and subjectKeyIdentifier extensions encode critical FALSE, their default, "
        "which DER leaves out (X.690 11.5); openssl reads it"),
}
VECTORS_ROOT = "/usr/lib/python3/dist-packages/cryptography_vectors/"

# Key sizes of the algorithms whose "Public-Key:" line openssl writes without "(N bit)".
UNSIZED_KEYS = {"ED25519": 256, "X25519": 253, "ED448": 456, "X448": 448}

CERT_LABELS = (b"CERTIFICATE", b"X509 CERTIFICATE", b"TRUSTED CERTIFICATE")
PEM_BLOCK = re.compile(rb"^-----BEGIN ([^\r\n]*)-----[ \t\r]*\n(.*?)^-----END \1-----", re.M | re.S)


def certificates_of(path):
    """The certificates of a file as the reader numbers them: (number, bytes, form) for every
    PEM certificate block, or the whole file as DER when it holds none."""
    data = open(path, "rb").read()
    blocks = [m.group(0) for m in PEM_BLOCK.finditer(data) if m.group(1) in CERT_LABELS]
    if blocks:
        return [(i + 1, b + b"\n", "PEM") for i, b in enumerate(blocks)]
    return [(1, data, "DER")]


_oid_names = {}


def oid_name(dotted):
    """openssl's name of an OID (as -text prints it): encode it and let asn1parse name it."""
    if dotted not in _oid_names:
        arcs = [int(x) for x in dotted.split(".")]
        body = b""
        for v in [arcs[0] * 40 + arcs[1]] + arcs[2:]:
            chunk = [v & 0x7f]
            v >>= 7
            while v:
                chunk.append(0x80 | (v & 0x7f))
                v >>= 7
            body += bytes(reversed(chunk))
        der = bytes([6, len(body)]) + body
        out = openssl("asn1parse", "-inform", "DER", stdin=der).decode()
        # "0:d=0  hl=2 l=   3 prim: OBJECT            :X509v3 Basic Constraints"
        _oid_names[dotted] = (out.split("OBJECT", 1)[1].split(":", 1)[1].strip()
                              if "OBJECT" in out else dotted)
    return _oid_names[dotted]


def unescape_2253(value):
    """openssl's name value back to its text: RFC 2253 escapes (\\, and \\XX)."""
    out = bytearray()
    raw = value.encode("utf-8")
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == 0x5c and i + 1 < len(raw):
            h = raw[i + 1:i + 3]
            if len(h) == 2 and all(x in b"0123456789ABCDEFabcdef" for x in h):
                out.append(int(h, 16))
                i += 3
                continue
            out.append(raw[i + 1])
            i += 2
            continue
        out.append(c)
        i += 1
    return out.decode("utf-8", "replace")


def openssl_view(cert, form):
    """openssl's view of one certificate (bytes in the given form), or None when it refuses."""
    r = run(["openssl", "x509", "-inform", form, "-noout", "-serial", "-startdate", "-enddate",
             "-nameopt", NAMEOPT, "-subject", "-issuer", "-text"], input=cert)
    if r.returncode != 0:
        return None
    text = r.stdout.decode("utf-8", "replace")
    head, _, body = text.partition("\nCertificate:\n")
    view = {"subject": [], "issuer": []}
    current = None
    for line in head.split("\n"):
        if line.startswith("serial="):
            hexdigits = line[len("serial="):]
            sign = -1 if hexdigits.startswith("-") else 1
            view["serial"] = str(sign * int(hexdigits.lstrip("-"), 16))
        elif line.startswith("notBefore=") or line.startswith("notAfter="):
            k, v = line.split("=", 1)
            try:
                view[k] = calendar.timegm(time.strptime(v, "%b %d %H:%M:%S %Y GMT"))
            except ValueError:  # "Bad time value"
                view[k] = v
        elif line in ("subject=", "issuer="):
            current = line[:-1]
        elif line.startswith("    ") and current and line.strip():
            # One RDN a line; its attributes joined by " + " (a "+" in a value is escaped).
            for part in re.split(r"(?<!\\) \+ ", line[4:]):
                oid, value = part.split("=", 1)
                view[current].append([oid, unescape_2253(value)])
    m = re.search(r"^        Version: (\d+) ", body, re.M)
    view["version"] = int(m.group(1)) if m else None
    m = re.search(r"^    Signature Algorithm: (.*)$", body, re.M)
    view["signature"] = m.group(1).strip() if m else None
    m = re.search(r"^            Public Key Algorithm: (.*)$", body, re.M)
    view["key_algorithm"] = m.group(1).strip() if m else None
    spki = body.split("Subject Public Key Info:", 1)[-1].split("X509v3 extensions:", 1)[0]
    m = re.search(r"Public-Key: \((\d+) bit\)", spki)
    if m:
        view["key_size"] = int(m.group(1))
    else:
        view["key_size"] = UNSIZED_KEYS.get(view["key_algorithm"]) if "Public-Key:" in spki else None
    exts = []
    if "        X509v3 extensions:\n" in body:
        section = body.split("        X509v3 extensions:\n", 1)[1]
        for line in section.split("\n"):
            if line.startswith("    Signature Algorithm"):
                break
            # Values are indented further; openssl writes unknown values as raw bytes, line
            # feeds included, so other lines are skipped, not taken as the end.
            if line.startswith("            ") and not line.startswith("             "):
                head_line = line.strip()
                critical = head_line.endswith(": critical")
                name = head_line[:-len(": critical")] if critical else head_line.rstrip(":")
                exts.append([name, critical])
    view["extensions"] = exts
    # The stored texts of the validity: the first two times of the certificate.
    parsed = run(["openssl", "asn1parse", "-inform", form], input=cert).stdout
    parsed = parsed.decode("utf-8", "replace").splitlines()
    times = [l.split(":", 1)[1] for l in (x.split("prim:", 1)[-1] for x in parsed)
             if l.strip().startswith(("UTCTIME", "GENERALIZEDTIME"))]
    view["times"] = times[:2]
    # The subject's key is the BIT STRING at depth 3 (certificate, tbsCertificate,
    # subjectPublicKeyInfo); asn1parse gives its length with the unused-bits byte.
    keys = [l for l in parsed if "d=3" in l and "prim: BIT STRING" in l]
    view["key_bits"] = 8 * (int(keys[0].split(" l=")[1].split()[0]) - 1) if keys else None
    return view


KEYS = {"file", "serial", "signature", "issuer", "subject", "not_before", "not_after",
        "not_before_epoch", "not_after_epoch", "key_bits", "key_ones", "version", "key_algorithm",
        "key_size", "extensions"}


def as_openssl_shows(name):
    """Name values the reader gives as "#" and the hex of the element (RFC 4514, for types that
    are not strings) as openssl shows them: the contents (of a BIT STRING, after its unused-bits
    byte) as Latin-1."""
    out = []
    for oid, text in name:
        if text.startswith("#"):
            der = bytes.fromhex(text[1:])
            n = der[1] if der[1] < 0x80 else int.from_bytes(der[2:2 + (der[1] & 0x7f)], "big")
            contents = der[len(der) - n:]
            if der[0] == 0x03:
                contents = contents[1:]
            text = contents.decode("latin-1")
        out.append([oid, text])
    return out


def same_values(what, g, want):
    """Every JSON key of one record against openssl's view."""
    def eq(key, got, expected):
        check(got == expected, "%s: %s %r, openssl %r" % (what, key, got, expected))
    eq("serial", g["serial"], want["serial"])
    eq("times", [g["not_before"], g["not_after"]], want["times"])
    eq("not_before_epoch", g["not_before_epoch"], want["notBefore"])
    eq("not_after_epoch", g["not_after_epoch"], want["notAfter"])
    if want["key_bits"] is not None and g["key_bits"] % 8 == 0:
        eq("key_bits", g["key_bits"], want["key_bits"])
    eq("subject", as_openssl_shows(g["subject"]), want["subject"])
    eq("issuer", as_openssl_shows(g["issuer"]), want["issuer"])
    eq("signature", oid_name(g["signature"]), want["signature"])
    eq("version", g["version"], want["version"])
    eq("key_algorithm", oid_name(g["key_algorithm"]), want["key_algorithm"])
    eq("key_size", g["key_size"], want["key_size"])
    eq("extensions", [[oid_name(o), c] for o, c in g["extensions"]], want["extensions"])
    eq("keys", sorted(g), sorted(KEYS))


class Tally:
    def __init__(self, name):
        self.name = name
        self.files = 0
        self.compared = 0     # read by both, values compared
        self.refused = {}     # message -> [what]
        self.openssl_refused = 0  # files or blocks openssl does not read as a certificate
        self.only_brennic = []    # read here, refused by openssl

    def report(self):
        print("%s: %d files, %d certificates read by openssl and compared, %d refused here (%s); "
              "%d not read by openssl (%d of them read here: %s)"
              % (self.name, self.files, self.compared, sum(len(v) for v in self.refused.values()),
                 ", ".join("%s: %d" % (k, len(v)) for k, v in sorted(self.refused.items())) or "none",
                 self.openssl_refused, len(self.only_brennic), ", ".join(self.only_brennic) or "none"))


def compare_files(tool, files, tally):
    """Reads every file with the reader and openssl; compares each certificate."""
    tally.files += len(files)
    records, failures_by_cert = {}, {}
    for start in range(0, len(files), 200):
        chunk = files[start:start + 200]
        r = run([tool, "--json", *chunk])
        for line in r.stdout.decode("utf-8").splitlines():
            rec = json.loads(line)
            records.setdefault(rec["file"], []).append(rec)
        for line in r.stderr.decode("utf-8", "replace").splitlines():
            m = re.match(r"(.*): certificate (\d+): byte \d+ of (?:the file|its DER): (.*)$", line)
            if m:
                failures_by_cert[(m.group(1), int(m.group(2)))] = m.group(3)
    certs = [(path, number, cert, form) for path in files
             for number, cert, form in certificates_of(path)]
    # openssl is started twice per certificate; a few at a time.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        views = list(pool.map(lambda c: openssl_view(c[2], c[3]), certs))
    left = {path: list(records.get(path, [])) for path in files}
    for (path, number, cert, form), want in zip(certs, views):
        got = left[path]
        if True:
            failure = failures_by_cert.get((path, number))
            mine = None if failure is not None or not got else got.pop(0)
            what = "%s #%d" % (path, number)
            if want is None:
                tally.openssl_refused += 1
                if mine is not None:
                    tally.only_brennic.append(what)
                continue
            listed = REFUSED.get(what[len(VECTORS_ROOT):] if what.startswith(VECTORS_ROOT)
                                 else what)
            if mine is None:
                if check(listed is not None and failure == listed[0],
                         "%s: refused (%s), openssl reads it" % (what, failure)):
                    tally.refused.setdefault(failure, []).append(what)
                continue
            check(listed is None, "%s: read, but listed in REFUSED" % what)
            tally.compared += 1
            same_values(what, mine, want)
    for path, got in left.items():
        check(not got, "%s: %d records left over" % (path, len(got)))


def vector_files():
    out = subprocess.run(["dpkg", "-L", "python3-cryptography-vectors"], capture_output=True,
                         text=True, check=True).stdout
    files = sorted(p for p in out.splitlines()
                   if "/cryptography_vectors/x509/" in p and p.endswith((".pem", ".crt", ".der"))
                   and os.path.isfile(p))
    if len(files) < 300:
        raise SystemExit("only %d files among the cryptography vectors" % len(files))
    return files


def bad_inputs(tool, work, good_pem):
    """Broken files: each gives one message naming the file, the certificate and the offset."""
    der = openssl("x509", "-in", good_pem, "-outform", "DER")
    pem = open(good_pem, "rb").read()
    assert der[:2] == b"\x30\x82"
    body = der[4:]
    cyr = open(os.path.join(work, "utf8-cyrillic.pem"), "rb").read()
    cyr_der = openssl("x509", "-in", os.path.join(work, "utf8-cyrillic.pem"), "-outform", "DER")
    at = cyr_der.find("Привет".encode())
    bad_utf8 = cyr_der[:at] + b"\xff" + cyr_der[at + 1:]
    tbs_len = int.from_bytes(der[6:8], "big")
    garbage = pem.replace(b"\n", b"\n*&^%\n", 1)
    cases = [
        # name, bytes, expected offset, words of the message
        ("truncated.der", der[:len(der) // 2], 0, "certificate: input ends inside an element"),
        ("wrong-tag.der", b"\x31" + der[1:], 0, "certificate: malformed or unexpected tag"),
        # Lengths in more bytes than they need: not DER.
        ("four-byte-length.der", b"\x30\x84\x00\x00" + der[2:4] + body, 1,
         "certificate: encoding not allowed by the rules in use"),
        ("five-byte-length.der", b"\x30\x85\x00\x00\x00" + der[2:4] + body, 1,
         "certificate: encoding not allowed by the rules in use"),
        ("past-parent.der", der[:6] + (tbs_len + 1000).to_bytes(2, "big") + der[8:], 4,
         "tbsCertificate: input ends inside an element"),
        ("bad-utf8.der", bad_utf8, at, "invalid UTF-8"),
        ("garbage.pem", garbage, garbage.index(b"*&^%"), "invalid base64"),
        ("no-end.pem", pem[:pem.index(b"-----END")], 0, "no END"),
        ("empty.der", b"", 0, "empty file"),
    ]
    for name, data, offset, words in cases:
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        r = run([tool, path], timeout=60)
        err = r.stderr.decode("utf-8", "replace")
        check(r.returncode == 1, "%s: exit code %d" % (name, r.returncode))
        check(r.stdout == b"", "%s: printed a certificate" % name)
        lines = err.splitlines()
        check(len(lines) == 1 and lines[0].startswith("%s: certificate 1: byte %d " % (path, offset))
              and words in lines[0], "%s: message %r" % (name, err))

    # A bundle of good, broken, good; and a second file after it: both good ones are still read.
    mixed = os.path.join(work, "mixed.pem")
    broken = pem.replace(b"-----BEGIN CERTIFICATE-----\n", b"-----BEGIN CERTIFICATE-----\n!", 1)
    with open(mixed, "wb") as f:
        f.write(pem + broken + pem)
    r = run([tool, "--json", mixed, good_pem], timeout=60)
    out = r.stdout.decode().splitlines()
    check(r.returncode == 1, "mixed: exit code %d" % r.returncode)
    check([json.loads(l)["file"] for l in out] == [mixed, mixed, good_pem], "mixed: records %r" % out)
    check(r.stderr.decode().startswith("%s: certificate 2: byte %d of the file: invalid base64"
                                       % (mixed, len(pem) + 28)), "mixed: message %r" % r.stderr)
    r = run([tool, os.path.join(work, "missing.pem"), good_pem], timeout=60)
    check(r.returncode == 1 and b"cannot be read" in r.stderr and r.stdout.count(b" #1\n") == 1,
          "missing file: %r" % r.stderr)


def crafted_inputs(tool, work, key, other_pem):
    """A DER certificate holding PEM text, texts that would drive a terminal, and the PEM labels
    openssl reads."""
    def make(name, subj, extra=(), outform="PEM"):
        cnf = os.path.join(work, name + ".cnf")
        with open(cnf, "w") as f:
            f.write("[req]\ndistinguished_name=dn\nstring_mask=utf8only\nutf8=yes\n[dn]\n")
        path = os.path.join(work, name + "." + outform.lower())
        openssl("req", "-x509", "-key", key, "-config", cnf, "-subj", subj, "-set_serial", "77",
                "-days", "30", "-outform", outform, "-out", path, *extra)
        return path

    # 1. DER whose extension holds the PEM text of another certificate, on lines of its own.
    inner = open(other_pem, "rb").read()
    path = make("pem-inside", "/CN=outer", ["-addext", "1.2.3.4=DER:" + (b"\n" + inner).hex()],
                outform="DER")
    r = run([tool, "--json", path], timeout=60)
    recs = [json.loads(l) for l in r.stdout.decode().splitlines()]
    check(r.returncode == 0 and r.stderr == b"" and len(recs) == 1 and recs[0]["serial"] == "77"
          and ["1.2.3.4", False] in recs[0]["extensions"],
          "pem-inside: %r %r %r" % (r.returncode, r.stderr, recs))

    # 5. Names with controls, bidirectional controls and backslashes; a file name with a line feed.
    evil = "x\x1b[2Jy\u202ez\u2066w\u0085v\\\\u\x07"  # in -subj, "\\\\" is one backslash
    path = make("controls", "/CN=" + evil + "/O=ok")
    evil_name = os.path.join(work, "line\nfeed\x1b]0;t\x07\u202e.pem")
    shutil.copy(path, evil_name)
    r = run([tool, path, evil_name], timeout=60)
    out = r.stdout.decode("utf-8")
    check(r.returncode == 0, "controls: exit code %d" % r.returncode)
    bad = [c for c in out if (ord(c) < 0x20 and c != "\n") or 0x7f <= ord(c) <= 0x9f
           or 0x202a <= ord(c) <= 0x202e or 0x2066 <= ord(c) <= 0x2069]
    check(not bad, "controls: %r in the text view" % bad)
    check("CN (2.5.4.3)=x\\x1b[2Jy\\u202ez\\u2066w\\u0085v\\\\u\\x07" in out,
          "controls: subject shown as %r" % out)
    check("line\\x0afeed\\x1b]0;t\\x07\\u202e.pem #1\n" in out, "controls: file name %r" % out)
    with open(evil_name, "wb") as f:
        f.write(b"\x31\x00")
    r = run([tool, evil_name], timeout=60)
    err = r.stderr.decode("utf-8")
    check(r.returncode == 1 and err.count("\n") == 1 and "\x1b" not in err and "\u202e" not in err
          and "line\\x0afeed\\x1b]0;t\\x07\\u202e.pem: certificate 1: byte 0 of the file:" in err,
          "controls: message %r" % err)
    r = run([tool, os.path.join(work, "no\nsuch\u202e")], timeout=60)
    check(r.stderr.decode() == os.path.join(work, "no\\x0asuch\\u202e") + ": cannot be read\n",
          "controls: missing file %r" % r.stderr)

    # 6. TRUSTED CERTIFICATE and X509 CERTIFICATE blocks are read; others are noted and skipped.
    plain = open(make("labels", "/CN=labels"), "rb").read()
    trusted = openssl("x509", "-in", os.path.join(work, "labels.pem"), "-trustout",
                      "-addtrust", "serverAuth")
    check(b"-----BEGIN TRUSTED CERTIFICATE-----" in trusted, "openssl made no trusted block")
    old = plain.replace(b"BEGIN CERTIFICATE", b"BEGIN X509 CERTIFICATE").replace(
        b"END CERTIFICATE", b"END X509 CERTIFICATE")
    key_pem = open(key, "rb").read()
    path = os.path.join(work, "labels-mixed.pem")
    with open(path, "wb") as f:
        f.write(key_pem + trusted + old + b"-----BEGIN X509 CRL-----\nAAAA\n-----END X509 CRL-----\n")
    r = run([tool, "--json", path], timeout=60)
    recs = [json.loads(l) for l in r.stdout.decode().splitlines()]
    err = r.stderr.decode()
    check(r.returncode == 0 and len(recs) == 2, "labels: %d records, exit %d, %r"
          % (len(recs), r.returncode, err))
    check(err == ('%s: byte 0 of the file: skipped a PEM block of type "PRIVATE KEY"\n'
                  '%s: byte %d of the file: skipped a PEM block of type "X509 CRL"\n'
                  % (path, path, len(key_pem) + len(trusted) + len(old))), "labels: notes %r" % err)
    tally = Tally("crafted")
    compare_files(tool, [path], tally)
    check(tally.compared == 2, "labels: %d compared with openssl" % tally.compared)


def main():
    tool, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    files = bundle_files()
    made = make_certificates(work)
    # The bundle and the made ones: all read, nothing said.
    r = run([tool, "--json", *files, "/etc/ssl/certs/ca-certificates.crt", *made])
    check(r.returncode == 0 and r.stderr == b"", "reader failed: %r" % r.stderr[:2000])
    bundle = Tally("CA bundle")
    compare_files(tool, files + ["/etc/ssl/certs/ca-certificates.crt"] + made, bundle)
    vectors = Tally("python3-cryptography-vectors")
    compare_files(tool, vector_files(), vectors)
    crafted_inputs(tool, work, os.path.join(work, "key.pem"), made[0])
    bad_inputs(tool, work, made[-1])
    for f in failures:
        print("FAIL", f)
    bundle.report()
    vectors.report()
    refused = [w for where in vectors.refused.values() for w in where]
    for what in sorted(refused):
        message, reason = REFUSED[what[len(VECTORS_ROOT):]]
        print("refused %s: \"%s\": %s" % (what[len(VECTORS_ROOT):], message, reason))
    check(len(refused) == len(REFUSED), "%d of the %d listed refusals seen" % (len(refused), len(REFUSED)))
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
