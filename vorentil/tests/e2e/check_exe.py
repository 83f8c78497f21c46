#!/usr/bin/env python3
"""Reads vorentil.exe back and checks its file format, imports and resources:
    python3 check_exe.py <vorentil.exe> <allowed-imports.txt>
Prints one line per problem and exits non-zero when there is any."""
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
    exe, allowed_path = sys.argv[1], sys.argv[2]
    pe = pefile.PE(exe)
    check(pe.FILE_HEADER.Machine == 0x14C, "not an i386 image")
    check(pe.OPTIONAL_HEADER.Magic == 0x10B, "not PE32")
    check(pe.OPTIONAL_HEADER.Subsystem == 2, "not a GUI program")
    res = resources(pe)
    check_strings(res)
    check_dialog(res)
    check_icon(res)
    check_manifest(res)
    check_imports(pe, allowed_path)
    for problem in problems:
        print(problem)
    print(f"{exe}: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
