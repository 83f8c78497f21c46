#!/usr/bin/env python3
"""Runs brennic_certinfo over every certificate of Debian's ca-certificates package and over
certificates made here with openssl for what the bundle lacks, and compares serial, validity
(stored text and seconds), names and the key's size with what openssl reports for each. Then feeds it broken
files and checks the messages, the exit code and that the good certificates around them are
still read.

    compare_with_openssl.py CERTINFO WORKDIR
"""
import calendar
import json
import os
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


def openssl_view(path):
    text = openssl("x509", "-in", path, "-noout", "-serial", "-startdate", "-enddate",
                   "-nameopt", NAMEOPT, "-subject", "-issuer").decode("utf-8")
    view = {"subject": [], "issuer": []}
    current = None
    for line in text.split("\n"):
        if line.startswith("serial="):
            hexdigits = line[len("serial="):]
            sign = -1 if hexdigits.startswith("-") else 1
            view["serial"] = str(sign * int(hexdigits.lstrip("-"), 16))
        elif line.startswith("notBefore=") or line.startswith("notAfter="):
            k, v = line.split("=", 1)
            view[k] = calendar.timegm(time.strptime(v, "%b %d %H:%M:%S %Y GMT"))
        elif line in ("subject=", "issuer="):
            current = line[:-1]
        elif line.startswith("    ") and current:
            for part in line[4:].split(" + "):
                oid, value = part.split("=", 1)
                view[current].append([oid, value])
    # The stored texts of the validity: the first two times of the certificate.
    parsed = openssl("asn1parse", "-in", path).decode("utf-8", "replace").splitlines()
    times = [l.split(":", 1)[1] for l in (x.split("prim:", 1)[-1] for x in parsed)
             if l.strip().startswith(("UTCTIME", "GENERALIZEDTIME"))]
    view["times"] = times[:2]
    # The first BIT STRING is the subject's key (the signature comes after the extensions, whose
    # contents asn1parse leaves packed); its keys have no unused bits.
    keys = [l for l in parsed if "prim: BIT STRING" in l]
    view["key_bits"] = 8 * (int(keys[0].split(" l=")[1].split()[0]) - 1) if keys else None
    return view


def compare(files, records):
    by_file = {}
    for r in records:
        by_file.setdefault(r["file"], []).append(r)
    for path in files:
        got = by_file.get(path, [])
        if not check(len(got) == 1, "%s: %d records" % (path, len(got))):
            continue
        g = got[0]
        want = openssl_view(path)
        check(g["serial"] == want["serial"], "%s: serial %s, openssl %s" % (path, g["serial"], want["serial"]))
        check([g["not_before"], g["not_after"]] == want["times"],
              "%s: times %s %s, openssl %s" % (path, g["not_before"], g["not_after"], want["times"]))
        check(g["not_before_epoch"] == want["notBefore"], "%s: not_before_epoch" % path)
        check(g["not_after_epoch"] == want["notAfter"], "%s: not_after_epoch" % path)
        check(g["key_bits"] == want["key_bits"],
              "%s: key_bits %d, openssl %s" % (path, g["key_bits"], want["key_bits"]))
        check(g["subject"] == want["subject"], "%s: subject %s, openssl %s" % (path, g["subject"], want["subject"]))
        check(g["issuer"] == want["issuer"], "%s: issuer %s, openssl %s" % (path, g["issuer"], want["issuer"]))
        check(set(g) == {"file", "serial", "signature", "issuer", "subject", "not_before", "not_after",
                         "not_before_epoch", "not_after_epoch", "key_bits", "key_ones"},
              "%s: keys %s" % (path, sorted(g)))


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
        ("truncated.der", der[:len(der) // 2], 1, "runs past"),
        ("wrong-tag.der", b"\x31" + der[1:], 0, "wrong tag for certificate"),
        ("five-byte-length.der", b"\x30\x85\x00\x00\x00" + der[2:4] + body, 1, "length field of 5 bytes"),
        ("past-parent.der", der[:6] + (tbs_len + 1000).to_bytes(2, "big") + der[8:], 5, "runs past"),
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


def main():
    tool, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    files = bundle_files()
    made = make_certificates(work)
    r = run([tool, "--json", *files, *made])
    check(r.returncode == 0 and r.stderr == b"", "reader failed: %r" % r.stderr[:2000])
    records = [json.loads(l) for l in r.stdout.decode("utf-8").splitlines()]
    compare(files + made, records)
    bad_inputs(tool, work, made[-1])
    for f in failures:
        print("FAIL", f)
    print("%d certificates of the bundle and %d made ones compared with openssl; %d failures"
          % (len(files), len(made), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
