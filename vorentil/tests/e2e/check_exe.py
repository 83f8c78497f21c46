#!/usr/bin/env python3
"""Reads vorentil.exe back and checks its file format, imports and resources:
    python3 check_exe.py <vorentil.exe> <allowed-imports.txt> [<version>]
and the version resource of brennic.dll:
    python3 check_exe.py --dll <brennic.dll> <version>
<version> is the project's version ("1.0.0"); without it the .exe's version resource is only
checked for agreement with itself. Prints one line per problem and exits non-zero when there is
any."""
import sys
import xml.etree.ElementTree as ET

import pefile

RUSSIAN, ENGLISH_US = 0x0419, 0x0409

STRINGS = {
    101: "Программа должна быть запущена от имени администратора.",
    102: "Установить Veltra ЭЦП Browser plug-in и CSP?",
    103: "Установить Veltra ЭЦП Browser plug-in?",
    104: "Veltra ЭЦП Browser plug-in",
    105: "В процессе установки Veltra CSP возникла ошибка",
    106: "В процессе установки или обновления Veltra ЭЦП Browser plug-in возникла ошибка",
    107: "Veltra ЭЦП Browser plug-in и CSP успешно установлены.\nДля корректной работы Veltra ЭЦП Browser plug-in и CSP необходимо перезагрузить компьютер.\nПроизвести перезагрузку сейчас?",
    108: "Veltra ЭЦП Browser plug-in успешно установлен.\nДля корректной работы Veltra ЭЦП Browser plug-in необходимо перезагрузить компьютер.\nПроизвести перезагрузку сейчас?",
    109: "Veltra ЭЦП Browser plug-in и CSP успешно установлены.\nДля корректной работы Veltra ЭЦП Browser plug-in и CSP может потребоваться перезапустить браузер.",
    110: "Veltra ЭЦП Browser plug-in успешно установлен.\nДля корректной работы Veltra ЭЦП Browser plug-in может потребоваться перезапустить браузер.",
    111: "Не удалось произвести перезагрузку.\nПерезагрузите компьютер вручную.",
    116: "Установка продукта не возможна на ОС старше Windows 2000.",
    117: "Для установки продукта на Windows 2000 требуется пакет обновлений SP4.",
    118: "Для установки продукта на Windows XP требуется пакет обновлений SP2.",
    119: "Для установки продукта на Windows 2003 требуется пакет обновлений SP2.",
    121: "Для установки продукта на Windows Vista или Windows 2008 требуется пакет обновлений SP2.",
    122: "Установить Veltra ЭЦП Browser plug-in и УЭК CSP?",
    123: "Veltra ЭЦП Browser plug-in и УЭК CSP успешно установлены.\nДля корректной работы Veltra ЭЦП Browser plug-in и УЭК CSP необходимо перезагрузить компьютер.\nПроизвести перезагрузку сейчас?",
    124: "Veltra ЭЦП Browser plug-in и УЭК CSP успешно установлены.\nДля корректной работы Veltra ЭЦП Browser plug-in и УЭК CSP может потребоваться перезапустить браузер.",
    125: "Установить Veltra ЭЦП Browser plug-in, CSP и УЭК CSP?",
    126: "Veltra ЭЦП Browser plug-in, CSP и УЭК CSP успешно установлены.\nДля корректной работы Veltra ЭЦП Browser plug-in, CSP и UCSP необходимо перезагрузить компьютер.\nПроизвести перезагрузку сейчас?",
    127: "Veltra ЭЦП Browser plug-in, CSP и UCSP успешно установлены.\nДля корректной работы Veltra ЭЦП Browser plug-in, CSP и УЭК CSP может потребоваться перезапустить браузер.",
    128: "Обновление",
    129: "Ошибка",
    131: "Невозможно узнать версию установленного msi-пакета.",
    133: "Невозможно открыть новый msi-пакет.",
    134: "Невозможно узнать версию нового msi-пакета.",
    139: "Невозможно найти msi-пакет.",
    142: "Скрыть",
    143: "Опции",
    144: "Невозможно узнать значение переменной окружения.",
    147: "Эта версия Veltra ЭЦП Browser plug-in уже установлена. Переустановить?",
    150: "Более новая версия Veltra ЭЦП Browser plug-in уже установлена.",
    151: "Невозможно найти ProductCode msi-пакета.",
    152: "Невозможно узнать путь системной директории.",
}

GREETING = ("www.veltra.ru\n\nБлагодарим за выбор Veltra CSP.\n"
            "Для продолжения установки нажимте \"Далее\",\n"
            "для установки специфических настроек - \"Опции\".\n"
            "Если вы не знаете, что выбирать, нажмите \"Далее\".")

BUTTON, STATIC = 0x80, 0x82
# id, class, text, x, y, cx, cy, style
CONTROLS = [
    (140, BUTTON, "Далее", 90, 122, 50, 14, 0x50010001),
    (2, BUTTON, "Отмена", 147, 122, 50, 14, 0x50010000),
    (1006, BUTTON, "Русский", 12, 20, 42, 8, 0x40020009),
    (1007, BUTTON, "English", 12, 32, 42, 8, 0x40000009),
    (1008, BUTTON, "KC1", 14, 69, 30, 8, 0x40020009),
    (1009, BUTTON, "KC2", 14, 82, 30, 8, 0x40000009),
    (1010, BUTTON, "KC3", 14, 94, 30, 8, 0x40000009),
    (1012, BUTTON, "Язык установки:", 6, 6, 191, 44, 0x40000007),
    (1013, BUTTON, "Уровень безопасности:", 6, 55, 191, 54, 0x40000007),
    (1011, BUTTON, "Veltra - ключевое слово в защите информации", 6, 6, 191, 103, 0x50000007),
    (1015, BUTTON, "Опции", 7, 122, 50, 14, 0x50010000),
    (1014, STATIC, GREETING, 15, 28, 174, 74, 0x50020000),
]

# The version resources' texts, apart from the two version strings.
EXE_VERSION_STRINGS = {
    "CompanyName": "Veltra",
    "FileDescription": "Установка Veltra ЭЦП Browser plug-in",
    "InternalName": "vorentil",
    "OriginalFilename": "vorentil.exe",
    "ProductName": "Veltra ЭЦП Browser plug-in",
}
DLL_VERSION_STRINGS = {
    "CompanyName": "Veltra",
    "FileDescription": "ASN.1 run-time support library",
    "InternalName": "brennic",
    "OriginalFilename": "brennic.dll",
    "ProductName": "brennic",
}
VFT_APP, VFT_DLL = 1, 2
UNICODE_CODE_PAGE = 1200

# (width, height, colour count, bits per pixel) of the icon group's images.
ICONS = sorted([(16, 16, 0, 8), (16, 16, 16, 4), (32, 32, 0, 8), (32, 32, 16, 4)])

problems = []


def check(condition, message):
    if not condition:
        problems.append(message)


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, size):
        if self.pos + size > len(self.data):
            raise ValueError("template ends early")
        chunk = self.data[self.pos:self.pos + size]
        self.pos += size
        return chunk

    def word(self):
        return int.from_bytes(self.take(2), "little")

    def sword(self):
        return int.from_bytes(self.take(2), "little", signed=True)

    def dword(self):
        return int.from_bytes(self.take(4), "little")

    def string(self):
        units = []
        while True:
            unit = self.word()
            if unit == 0:
                return bytes(units).decode("utf-16-le") if units else ""
            units += unit.to_bytes(2, "little")

    def string_or_ordinal(self):
        first = self.word()
        if first == 0:
            return ""
        if first == 0xFFFF:
            return self.word()
        self.pos -= 2
        return self.string()

    def align(self):
        self.pos = (self.pos + 3) & ~3


def resources(pe):
    """{(type, name, language): bytes} for every resource with integer type and name."""
    found = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            for lang_entry in name_entry.directory.entries:
                rva, size = lang_entry.data.struct.OffsetToData, lang_entry.data.struct.Size
                found[(type_entry.id, name_entry.id, lang_entry.id)] = pe.get_data(rva, size)
    return found


def check_strings(res):
    strings = {}
    for (rtype, block, lang), data in res.items():
        if rtype != 6:
            continue
        check(lang == RUSSIAN, f"string block {block} has language {lang:#x}")
        r = Reader(data)
        for index in range(16):
            length = r.word()
            if length:
                strings[(block - 1) * 16 + index] = r.take(2 * length).decode("utf-16-le")
    check(set(strings) == set(STRINGS),
          f"string ids differ: extra {sorted(set(strings) - set(STRINGS))}, "
          f"missing {sorted(set(STRINGS) - set(strings))}")
    for sid, text in STRINGS.items():
        check(strings.get(sid) == text, f"string {sid} is {strings.get(sid)!r}")


def check_dialog(res):
    data = res.get((5, 141, RUSSIAN))
    check(data is not None, "no dialog 141 in language 0x419")
    if data is None:
        return
    r = Reader(data)
    check((r.word(), r.word()) == (1, 0xFFFF), "dialog 141 is not an extended template")
    r.dword()  # help id
    exstyle, style, count = r.dword(), r.dword(), r.word()
    check(style == 0x80C808C8, f"dialog style {style:#x}")
    check(exstyle == 0x100, f"dialog extended style {exstyle:#x}")
    rect = (r.sword(), r.sword(), r.sword(), r.sword())
    check(rect == (0, 0, 204, 143), f"dialog rectangle {rect}")
    menu, wclass, caption = r.string_or_ordinal(), r.string_or_ordinal(), r.string()
    check(menu == "" and wclass == "", f"dialog menu {menu!r}, class {wclass!r}")
    check(caption == "CSPSetup", f"dialog caption {caption!r}")
    font = (r.word(), r.word(), r.take(1)[0], r.take(1)[0], r.string())
    check(font == (8, 400, 0, 1, "MS Shell Dlg"), f"dialog font {font}")
    controls = []
    for _ in range(count):
        r.align()
        r.dword()  # help id
        cexstyle, cstyle = r.dword(), r.dword()
        x, y, cx, cy = r.sword(), r.sword(), r.sword(), r.sword()
        cid = r.dword()
        cclass = r.string_or_ordinal()
        cclass = {"button": BUTTON, "static": STATIC}.get(str(cclass).lower(), cclass)
        text = r.string_or_ordinal()
        r.take(r.word())  # creation data
        check(cexstyle == 0, f"control {cid} extended style {cexstyle:#x}")
        controls.append((cid, cclass, text, x, y, cx, cy, cstyle))
    check(len(controls) == len(CONTROLS), f"{len(controls)} controls")
    for got, want in zip(controls, CONTROLS):
        check(got == want, f"control {want[0]}: {got} instead of {want}")


def check_icon(res):
    data = res.get((14, 100, RUSSIAN))
    check(data is not None, "no icon group 100 in language 0x419")
    if data is None:
        return
    r = Reader(data)
    check((r.word(), r.word()) == (0, 1), "icon group header")
    images = []
    for _ in range(r.word()):
        width, height, colours, _reserved = r.take(4)
        planes, bits, size, icon_id = r.word(), r.word(), r.dword(), r.word()
        images.append((width, height, colours, bits))
        image = res.get((3, icon_id, RUSSIAN))
        check(image is not None and len(image) == size, f"icon image {icon_id} missing or cut")
    check(sorted(images) == ICONS, f"icon images {sorted(images)}")


def check_manifest(res):
    data = res.get((24, 1, ENGLISH_US))
    check(data is not None, "no manifest 1 in language 0x409")
    if data is None:
        return
    ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
          "c": "urn:schemas-microsoft-com:compatibility.v1"}
    root = ET.fromstring(data)
    ident = root.find("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
    want = {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
            "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}
    check(ident is not None and dict(ident.attrib) == want,
          f"common-controls dependency {None if ident is None else ident.attrib}")
    level = root.find(".//v3:requestedExecutionLevel", ns)
    check(level is not None and level.get("level") == "requireAdministrator"
          and level.get("uiAccess") == "false", "requested execution level")
    oses = {e.get("Id") for e in root.findall("c:compatibility/c:application/c:supportedOS", ns)}
    check(oses == {"{e2011457-1546-43c5-a5fe-008deee3d3f0}",
                   "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"}, f"supported systems {oses}")


def version_numbers(text):
    """(major, minor, patch, tweak) of "1.2.3" or "1.2.3.4"."""
    try:
        parts = [int(p) for p in text.split(".")]
    except ValueError:
        parts = []
    check(2 <= len(parts) <= 4 and all(0 <= p <= 0xFFFF for p in parts),
          f"version {text!r} does not fit a version resource")
    return tuple((parts + [0, 0, 0, 0])[:4])


def check_version(pe, res, language, file_type, strings, version):
    """The VERSIONINFO resource 1: its fixed part, one string table in `language` (Unicode)
    with `strings` and both versions, and the translation list naming that table."""
    entries = [key for key in res if key[0] == 16]
    check(entries == [(16, 1, language)], f"version resources {entries}, expected one, "
          f"number 1 in language {language:#x}")
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed or not hasattr(pe, "FileInfo"):
        check(False, "no version resource")
        return
    fixed = fixed[0]
    check(fixed.Signature == 0xFEEF04BD, "version resource without its signature")
    check(fixed.FileType == file_type, f"version resource file type {fixed.FileType}")
    check(fixed.FileFlags & fixed.FileFlagsMask == 0,
          f"version resource flags {fixed.FileFlags:#x} (debug, pre-release, patched?)")

    def split(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    file_version = split(fixed.FileVersionMS, fixed.FileVersionLS)
    product_version = split(fixed.ProductVersionMS, fixed.ProductVersionLS)

    tables, translations = {}, []
    for info in (entry for group in pe.FileInfo for entry in group):
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                tables[table.LangID.decode()] = {
                    k.decode(): v.decode() for k, v in table.entries.items()}
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations += var.entry.get(b"Translation", "").split()
    table_name = f"{language:04X}{UNICODE_CODE_PAGE:04X}"
    check(list(tables) == [table_name], f"version string tables {list(tables)}, "
          f"expected {table_name}")
    check(translations == [f"0x{language:04x}", f"0x{UNICODE_CODE_PAGE:04x}"],
          f"version translations {translations}")
    if table_name not in tables:
        return
    table = tables[table_name]
    want = dict(strings, FileVersion=table.get("FileVersion", "?"),
                ProductVersion=table.get("ProductVersion", "?"))
    check(table == want, f"version strings {table}, expected {want}")
    check(version_numbers(table.get("FileVersion", "0")) == file_version,
          f"FileVersion {table.get('FileVersion')!r} and the fixed file version {file_version}")
    check(version_numbers(table.get("ProductVersion", "0")) == product_version,
          f"ProductVersion {table.get('ProductVersion')!r} and the fixed product version "
          f"{product_version}")
    if version is not None:
        for key in ("FileVersion", "ProductVersion"):
            check(table.get(key) == version, f"{key} {table.get(key)!r}, expected {version!r}")
        check(file_version == version_numbers(version),
              f"fixed file version {file_version}, expected {version}")


def check_imports(pe, allowed_path):
    allowed = {}
    with open(allowed_path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].split()
            if len(line) == 2:
                allowed.setdefault(line[0].lower(), set()).add(line[1])
    for entry in pe.DIRECTORY_ENTRY_IMPORT:
        dll = entry.dll.decode().lower()
        check(dll in allowed, f"imports from {dll}, which is not a Windows system DLL listed")
        for imp in entry.imports:
            name = imp.name.decode() if imp.name else f"#{imp.ordinal}"
            check(name in allowed.get(dll, set()),
                  f"imports {dll}!{name}, not listed as present on Windows XP")
    delay = getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])
    check(not delay, "has delay-load imports")


def main():
    if sys.argv[1] == "--dll":
        path, version = sys.argv[2], sys.argv[3]
        pe = pefile.PE(path)
        check(pe.FILE_HEADER.Characteristics & 0x2000, "not a DLL")
        check_version(pe, resources(pe), ENGLISH_US, VFT_DLL, DLL_VERSION_STRINGS, version)
    else:
        path, allowed_path = sys.argv[1], sys.argv[2]
        version = sys.argv[3] if len(sys.argv) > 3 else None
        pe = pefile.PE(path)
        check(pe.FILE_HEADER.Machine == 0x14C, "not an i386 image")
        check(pe.OPTIONAL_HEADER.Magic == 0x10B, "not PE32")
        check(pe.OPTIONAL_HEADER.Subsystem == 2, "not a GUI program")
        res = resources(pe)
        check_strings(res)
        check_dialog(res)
        check_icon(res)
        check_manifest(res)
        check_version(pe, res, RUSSIAN, VFT_APP, EXE_VERSION_STRINGS, version)
        check_imports(pe, allowed_path)
    for problem in problems:
        print(problem)
    print(f"{path}: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
