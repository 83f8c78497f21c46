#!/usr/bin/env python3
"""The codec and brennic_asn1dump on data nobody here wrote: every object of Debian's
python3-cryptography-vectors (the binary files that start as an ASN.1 SEQUENCE, and every block
of the PEM files) and every certificate of the CA bundle (/etc/ssl/certs/*.pem).

1. corpus_check sorts each input: DER round trip, BER only, or refused by both; it fails on any
   round trip that changes something and on any refusal without a status.
2. brennic_asn1dump --ber --json lists every input; the offsets, depths, header lengths, lengths,
   forms and tags must be those of `openssl asn1parse` (one run over the concatenation of the
   inputs both read whole; one run each for the others, compared up to where either stops).

    corpus_test.py CORPUS_CHECK ASN1DUMP WORKDIR
Prints the counts, and the refusals grouped by reason.
"""
import collections
import glob
import json
import os
import re
import shutil
import subprocess
import sys

VECTORS = "/usr/lib/python3/dist-packages/cryptography_vectors"
MIN_INPUTS = 1500  # the vectors and the bundle hold well over this; fewer means a lost corpus


def candidates():
    out = subprocess.run(["dpkg", "-L", "python3-cryptography-vectors"], capture_output=True,
                         text=True, check=True).stdout
    files = []
    for path in sorted(out.splitlines()):
        if not os.path.isfile(path) or path.endswith(".py"):
            continue
        with open(path, "rb") as f:
            head = f.read()
        if head[:1] == b"\x30" or (b"-----BEGIN " in head and
                                    re.search(rb"^-----BEGIN ", head, re.M)):
            files.append(path)
    bundle = sorted(glob.glob("/etc/ssl/certs/*.pem"))
    if len(bundle) < 100:
        raise SystemExit("only %d certificates in /etc/ssl/certs" % len(bundle))
    return files + bundle


LINE = re.compile(r"\s*(\d+):d=(\d+)\s+hl=(\d+) l=\s*(\d+|inf)\s+(prim|cons): *"
                  r"(?:(appl|cont|priv) \[ (\d+) \]|<ASN1 (\d+)>|([A-Z0-9]+(?: [A-Z0-9]+)*))")
ERRORS = ("Error in encoding", "length is greater than", "BAD RECURSION DEPTH")
NAMES = {"EOC": 0, "BOOLEAN": 1, "INTEGER": 2, "BIT STRING": 3, "OCTET STRING": 4, "NULL": 5,
         "OBJECT": 6, "OBJECT DESCRIPTOR": 7, "EXTERNAL": 8, "REAL": 9, "ENUMERATED": 10,
         "UTF8STRING": 12, "SEQUENCE": 16, "SET": 17, "NUMERICSTRING": 18,
         "PRINTABLESTRING": 19, "T61STRING": 20, "VIDEOTEXSTRING": 21, "IA5STRING": 22,
         "UTCTIME": 23, "GENERALIZEDTIME": 24, "GRAPHICSTRING": 25, "VISIBLESTRING": 26,
         "GENERALSTRING": 27, "UNIVERSALSTRING": 28, "BMPSTRING": 30}
CLASSES = {"appl": "application", "cont": "context", "priv": "private"}


def openssl_elements(data, work, keep=None):
    """openssl asn1parse of the bytes: (elements, stopped early); with keep, its output goes
    to keep["stdout"] and the file of the input to keep["path"] (until the next call)."""
    path = os.path.join(work, "openssl-input.der")
    with open(path, "wb") as f:
        f.write(data)
    r = subprocess.run(["openssl", "asn1parse", "-inform", "DER", "-in", path],
                       capture_output=True)
    if keep is not None:
        keep["stdout"] = r.stdout
        keep["path"] = path
    elements = []
    stopped = r.returncode != 0
    for line in r.stdout.decode("latin-1").split("\n"):
        m = LINE.match(line)
        if not m:
            # Values are printed raw: a line of a value's own is no element.
            stopped = stopped or line.startswith(ERRORS)
            continue
        g = m.groups()
        if g[5]:
            cls, tag = CLASSES[g[5]], int(g[6])
        elif g[7]:
            cls, tag = "universal", int(g[7])
        else:
            cls, tag = "universal", NAMES[g[8]]
        elements.append((int(g[0]), int(g[1]), int(g[2]), None if g[3] == "inf" else int(g[3]),
                         cls, g[4] == "cons", tag))
    return elements, stopped


def escaped(value):
    """The tool's escaping of a value: control characters (C0, DEL, C1), backslashes and bytes
    that are not UTF-8 as \\n, \\r, \\t, \\\\ or \\xHH."""
    out = []
    i = 0
    while i < len(value):
        c = value[i]
        n = 1 if c < 0x80 else 2 if 0xc2 <= c <= 0xdf else 3 if 0xe0 <= c <= 0xef else \
            4 if 0xf0 <= c <= 0xf4 else 0
        text = None
        if n:
            try:
                text = value[i:i + n].decode("utf-8")
            except UnicodeDecodeError:
                text = None
        if text is not None and len(text) == 1 and ord(text) >= 0x20 and \
                not 0x7f <= ord(text) <= 0x9f and text != "\\":
            out.append(text)
            i += n
            continue
        out.append({0x0a: "\\n", 0x0d: "\\r", 0x09: "\\t", 0x5c: "\\\\"}.get(c, "\\x%02X" % c))
        i += 1
    return "".join(out)


TEXT_LINE = re.compile(rb"\s*\d+:d=\d+\s+hl=\d+ l=\s*(?:\d+|inf)\s+(?:prim|cons): ")


def text_disagreements(ours, theirs):
    """The element lines of the tool's text listing against asn1parse's, over the same input:
    columns and tag names exactly; values through the tool's escaping; OBJECT values aside (the
    tool prints every identifier dotted, asn1parse names those it knows)."""
    def elements(out):
        items = []
        for line in out.split(b"\n")[:-1]:
            if TEXT_LINE.match(line):
                items.append(line)
            elif items and not line.startswith(b"Error"):
                items[-1] += b"\n" + line  # a raw value's line break
        return items

    mine = elements(ours)
    other = elements(theirs)
    problems = []
    if len(mine) < 100000:
        problems.append("only %d element lines" % len(mine))
    if len(mine) != len(other):
        problems.append("%d element lines, asn1parse %d" % (len(mine), len(other)))
    for a, b in zip(mine, other):
        head = TEXT_LINE.match(b).end() + 18
        if a[:head] != b[:head]:
            problems.append("%r / %r" % (a, b))
        elif b[head - 18:head].rstrip() != b"OBJECT" and \
                a[head:].decode("utf-8") != escaped(b[head:]):
            problems.append("%r / %r" % (a, b))
        if len(problems) > 5:
            break
    return problems


def tool_listing(asn1dump, paths):
    """brennic_asn1dump --ber --json over the files in one run: {path: (elements, refused)}."""
    r = subprocess.run([asn1dump, "--ber", "--json", *paths], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    lines = r.stdout.decode("utf-8", "replace").split("\n")
    result = {}
    i = 0
    for path in paths:
        elements, refused = [], False
        while i < len(lines):
            line = lines[i]
            if line.startswith("{"):
                o = json.loads(line)
                if elements and o["offset"] == 0 and o["depth"] == 0:
                    break  # the next file's first element
                if set(o) != {"offset", "depth", "header_length", "length", "class",
                              "constructed", "tag"}:
                    raise SystemExit("unexpected JSON keys: " + line)
                elements.append((o["offset"], o["depth"], o["header_length"], o["length"],
                                 o["class"], o["constructed"], o["tag"]))
                i += 1
            elif line.startswith(path + ": byte "):
                refused = True
                i += 1
                break
            elif line == "":
                i += 1
            else:
                break  # another file's error line: this one was read whole
        result[path] = (elements, refused)
    return result


def main():
    check, asn1dump, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    inputs_dir = os.path.join(work, "inputs")
    os.makedirs(inputs_dir)
    files = candidates()

    # 1. Round trips and refusals.
    r = subprocess.run([check, "--extract", inputs_dir, *files], capture_output=True, text=True)
    if r.returncode not in (0, 1):
        raise SystemExit("corpus_check failed: " + r.stderr)
    rows = [line.split("\t") for line in r.stdout.splitlines()]
    verdicts = collections.Counter(row[1] for row in rows)
    failures = ["%s [%s]: %s" % (row[2], row[3], row[4]) for row in rows if row[1] == "FAIL"]
    bundle = [row for row in rows if row[2].startswith("/etc/ssl/certs/")]
    print("%d files, %d inputs: %d DER round trips, %d BER only, %d walked in BER mode but not "
          "re-encodable, %d refused by both, %d PEM blocks without base64 DER, %d failures" %
          (len(files), len(rows), verdicts["der"], verdicts["ber"], verdicts["walk-only"],
           verdicts["refused"], verdicts["pem-error"], verdicts["FAIL"]))
    print("CA bundle: %d certificates, %d DER round trips" %
          (len(bundle), sum(1 for row in bundle if row[1] == "der")))
    for row in bundle:
        if row[1] != "der":
            failures.append("bundle certificate not DER: %s: %s" % (row[2], row[4]))
    if len(rows) < MIN_INPUTS:
        failures.append("only %d inputs" % len(rows))

    def reason(row):
        return re.sub(r" at byte \d+", "", row[4])

    for kind in ("ber", "walk-only", "refused", "pem-error"):
        groups = collections.Counter((row[3] if row[3] != "-" else "DER file", reason(row))
                                     for row in rows if row[1] == kind)
        for (label, why), n in sorted(groups.items()):
            print("  %s: %4d %s: %s" % (kind, n, label, why))
    for row in rows:
        if row[1] in ("ber", "walk-only", "refused", "pem-error"):
            print("    %s %s [%s]: %s" % (row[1], row[2].replace(VECTORS, "vectors"), row[3], row[4]))

    # 2. The listing against openssl asn1parse.
    read = [row for row in rows if row[1] in ("der", "ber", "walk-only")]
    others = [row for row in rows if row[1] == "refused"]
    paths = {row[0]: os.path.join(inputs_dir, row[0] + ".der") for row in read + others}
    listing = tool_listing(asn1dump, [paths[row[0]] for row in read + others])
    blob = bytearray()
    starts = []
    for row in read:
        with open(paths[row[0]], "rb") as f:
            starts.append(len(blob))
            blob += f.read()
    kept = {}
    theirs, stopped = openssl_elements(bytes(blob), work, kept)
    if stopped:
        failures.append("openssl stopped inside the inputs both modes read")
    # The text listing of all of them at once (one input of many top-level elements).
    text = subprocess.run([asn1dump, "--ber", kept["path"]], capture_output=True).stdout
    for problem in text_disagreements(text, kept["stdout"]):
        failures.append("text listing differs from asn1parse: " + problem)
    per_input = collections.defaultdict(list)
    import bisect
    for e in theirs:
        k = bisect.bisect_right(starts, e[0]) - 1
        per_input[k].append((e[0] - starts[k],) + e[1:])
    agree = 0
    for k, row in enumerate(read):
        ours, refused = listing[paths[row[0]]]
        if refused:
            failures.append("%s [%s]: refused by the tool in BER mode" % (row[2], row[3]))
        elif ours != per_input[k]:
            diff = next((i for i, (a, b) in enumerate(zip(ours, per_input[k])) if a != b),
                        min(len(ours), len(per_input[k])))
            failures.append("%s [%s]: listing differs from openssl at element %d: %s / %s" %
                            (row[2], row[3], diff, ours[diff:diff + 1], per_input[k][diff:diff + 1]))
        else:
            agree += 1
    prefix_agree = 0
    for row in others:
        ours, refused = listing[paths[row[0]]]
        with open(paths[row[0]], "rb") as f:
            theirs, stopped = openssl_elements(f.read(), work)
        n = min(len(ours), len(theirs))
        if not refused:
            failures.append("%s [%s]: listed whole though refused" % (row[2], row[3]))
        elif ours[:n] != theirs[:n]:
            failures.append("%s [%s]: listing differs from openssl before the refusal" %
                            (row[2], row[3]))
        else:
            prefix_agree += 1
        if not stopped:
            print("  openssl reads whole what both modes refuse: %s [%s]: %s" %
                  (row[2], row[3], row[4]))
    print("openssl asn1parse: %d of %d inputs read whole agree element for element (and line for "
          "line as text, object identifiers aside); %d of %d refused inputs agree up to the "
          "refusal" % (agree, len(read), prefix_agree, len(others)))

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
