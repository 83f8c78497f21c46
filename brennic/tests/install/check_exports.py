#!/usr/bin/env python3
"""Checks that a shared library exports exactly the public API of its headers.

Public functions are those declared with BRENNIC_API; public classes are `class BRENNIC_API Name`
(or struct). Every exported symbol must be a public function, or belong to a public class (members,
vtables, type information, thunks); every public C function must be exported. A Windows DLL's
export table is read with objdump -p, and the DLL may import only DLLs of Windows itself.
Every status code #defined in the headers (ASN1STAT_…) must have its line in ASN1STAT_MAP, the list
from which rtErrStatusText answers.

usage: check_exports.py LIBRARY INCLUDE_DIR...   (the headers' folder, and that of generated ones)
"""
import os
import pathlib
import re
import subprocess
import sys

lib, incdirs = sys.argv[1], [pathlib.Path(d) for d in sys.argv[2:]]

functions, classes = set(), set()
for header in sorted(h for d in incdirs for h in d.glob("*.h")):
    text = re.sub(r"/\*.*?\*/|//[^\n]*", "", header.read_text(), flags=re.S)
    for m in re.finditer(r"\b(?:class|struct)\s+BRENNIC_API\s+(\w+)", text):
        classes.add(m.group(1))
    for m in re.finditer(r"\bBRENNIC_API\b([^;{}]*?)\b(operator\s*[^\s(]+|\w+)\s*\(", text):
        functions.add(re.sub(r"\s+", "", m.group(2)))
c_functions = {f for f in functions if f.startswith("rt")}

status_codes, status_map = set(), set()
for header in sorted(h for d in incdirs for h in d.glob("*.h")):
    text = header.read_text()
    status_codes |= set(re.findall(r"^#define\s+ASN1STAT_(\w+)\s+\(?-?\d+\)?\s*$", text, flags=re.M))
    for m in re.finditer(r"^#define\s+ASN1STAT_MAP\(XX\)((?:.*\\\n)*.*)$", text, flags=re.M):
        status_map |= set(re.findall(r"\bXX\(\s*(\w+)\s*,", m.group(1)))

# DLLs that every Windows installation has; anything else (the compiler's runtime DLLs among them)
# would have to be shipped with the library.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll", "user32.dll", "advapi32.dll",
               "ntdll.dll", "ws2_32.dll", "bcrypt.dll", "shell32.dll", "ole32.dll"}
foreign_imports = []

if lib.lower().endswith(".dll"):
    objdump = os.environ.get("OBJDUMP", "x86_64-w64-mingw32-objdump")
    dump = subprocess.run([objdump, "-p", lib], check=True, capture_output=True, text=True).stdout
    # The export names follow "[Ordinal/Name Pointer] Table", one "[ n] name" per line.
    names = dump.split("[Ordinal/Name Pointer] Table", 1)[1].split("\n\n", 1)[0] \
        if "[Ordinal/Name Pointer] Table" in dump else ""
    symbols = re.findall(r"^\s*\[\s*\d+\]\s+(\S+)\s*$", names, flags=re.M)
    for dll in re.findall(r"^\s*DLL Name:\s*(\S+)", dump, flags=re.M):
        if dll.lower() not in SYSTEM_DLLS and not dll.lower().startswith("api-ms-win-"):
            foreign_imports.append(dll)
else:
    nm = subprocess.run(["nm", "-D", "--defined-only", lib], check=True, capture_output=True, text=True)
    symbols = [line.split()[-1] for line in nm.stdout.splitlines() if line.strip()]
mangled = [s for s in symbols if s.startswith("_Z")]
demangled = dict(zip(mangled, subprocess.run(["c++filt"], input="\n".join(mangled), check=True,
                                             capture_output=True, text=True).stdout.splitlines()))

PREFIXES = ("vtable for ", "typeinfo for ", "typeinfo name for ", "VTT for ",
            "construction vtable for ", "non-virtual thunk to ", "virtual thunk to ",
            "covariant return thunk to ")


def owner(name):
    for p in PREFIXES:
        if name.startswith(p):
            name = name[len(p):]
    head = name.split("(", 1)[0]
    return head.split("::", 1)[0].strip(), re.sub(r"\s+", "", head)


unexpected = []
for s in symbols:
    if s in ("_init", "_fini", "_edata", "_end", "__bss_start"):
        continue
    if not s.startswith("_Z"):
        if s not in functions:
            unexpected.append(s)
        continue
    cls, qualified = owner(demangled[s])
    if cls in classes or qualified in functions:
        continue
    unexpected.append(f"{s} ({demangled[s]})")

exported = set(symbols)
missing = sorted(f for f in c_functions if f not in exported)

for s in unexpected:
    print(f"exported but not public: {s}")
for f in missing:
    print(f"public but not exported: {f}")
for code in sorted(status_codes - status_map):
    print(f"status code without a text in ASN1STAT_MAP: ASN1STAT_{code}")
for code in sorted(status_map - status_codes):
    print(f"ASN1STAT_MAP names a code that is not defined: ASN1STAT_{code}")
for dll in foreign_imports:
    print(f"imports a DLL that is not part of Windows: {dll}")
print(f"{len(symbols)} exported symbols; {len(c_functions)} public C functions, {len(classes)} public classes")
sys.exit(1 if unexpected or missing or foreign_imports or status_codes ^ status_map else 0)
