#!/usr/bin/env python3
"""Keeps the pages under docs/ tied to what they describe.

  docs.py examples --write|--check [--bin DIR]
      docs/brennic.md shows the programs of brennic/examples/docs/ and, with --bin (the folder
      of the built programs), their output. --write puts the current files and output into the
      page; --check fails when the page differs or when a program is not on the page.
  docs.py commands
      Every vorentil.exe or install.cmd command in a code block of docs/vorentil.md must be one
      that a Wine scenario (vorentil/tests/e2e/scenarios/*.sh) runs, with the same arguments:
      vorentil.exe with start_vorentil or run_vorentil, install.cmd with run_install_cmd.
  docs.py screens ARTIFACTS
      Writes docs/screens.md and docs/screens/*.png from the captures of a Wine run
      (screen-<name>.png and screen-<name>.txt in ARTIFACTS, the run's e2e-artifacts folder).
"""

import argparse
import difflib
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOCS = ROOT / "docs"
EXAMPLES = ROOT / "brennic" / "examples" / "docs"
SCENARIOS = ROOT / "vorentil" / "tests" / "e2e" / "scenarios"

EXAMPLE_BLOCK = re.compile(r"(<!-- example: (?P<name>[\w.]+) -->\n```\w*\n)(?P<body>.*?)(```)", re.S)
OUTPUT_BLOCK = re.compile(r"(<!-- output: (?P<name>\w+) -->\n```text\n)(?P<body>.*?)(```)", re.S)


def run_example(bin_dir, name):
    result = subprocess.run([str(bin_dir / name)], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        sys.exit(f"{name} failed with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout


def examples(args):
    page_path = DOCS / "brennic.md"
    page = page_path.read_text(encoding="utf-8")
    shown = []

    def code(match):
        name = match.group("name")
        shown.append(name)
        source = EXAMPLES / name
        if not source.is_file():
            sys.exit(f"{page_path.name} shows {name}, which is not in {EXAMPLES}")
        return match.group(1) + source.read_text(encoding="utf-8") + match.group(4)

    def output(match):
        if args.bin is None:
            return match.group(0)
        return match.group(1) + run_example(pathlib.Path(args.bin), match.group("name")) + match.group(4)

    updated = OUTPUT_BLOCK.sub(output, EXAMPLE_BLOCK.sub(code, page))
    files = sorted(p.name for p in EXAMPLES.iterdir() if p.suffix in (".c", ".cpp"))
    missing = [f for f in files if f not in shown]
    twice = sorted({n for n in shown if shown.count(n) > 1})
    if args.write:
        page_path.write_text(updated, encoding="utf-8")
    elif updated != page:
        sys.stdout.writelines(difflib.unified_diff(page.splitlines(True), updated.splitlines(True),
                                                   "docs/brennic.md", "expected"))
        sys.exit("docs/brennic.md differs from its examples: run scripts/docs.py examples --write")
    if missing or twice:
        sys.exit(f"examples not on the page: {missing}; shown twice: {twice}")
    print(f"{len(shown)} examples match the page")


def windows_split(command):
    """Splits a command line as the Windows C runtime does for the cases the page uses: blanks
    separate arguments, double quotes group and are removed, backslashes are kept."""
    arguments, current, quoted, started = [], [], False, False
    for char in command:
        if char == '"':
            quoted, started = not quoted, True
        elif char in " \t" and not quoted:
            if started:
                arguments.append("".join(current))
            current, started = [], False
        else:
            current.append(char)
            started = True
    if started:
        arguments.append("".join(current))
    return arguments


PROGRAMS = ("vorentil.exe", "install.cmd")
# The scenario helper that runs each program.
HELPERS = {"start_vorentil": "vorentil.exe", "run_vorentil": "vorentil.exe",
           "run_install_cmd": "install.cmd"}


def page_commands(page):
    commands, in_block = [], False
    for number, line in enumerate(page.splitlines(), 1):
        if line.startswith("```"):
            in_block = not in_block
        elif in_block and line.strip().split(" ", 1)[0] in PROGRAMS:
            commands.append((number, line.strip()))
    return commands


def scenario_commands():
    found = {}
    call = re.compile(r"^\s*(?:\w+=\$\()?(?P<helper>start_vorentil|run_vorentil|run_install_cmd)\b"
                      r"(?P<args>[^)|;&]*)")
    for script in sorted(SCENARIOS.glob("*.sh")):
        for line in script.read_text(encoding="utf-8").splitlines():
            match = call.match(line)
            if match is None or "$" in match.group("args"):
                continue
            key = (HELPERS[match.group("helper")],) + tuple(shlex.split(match.group("args")))
            found.setdefault(key, script.name)
    return found


def commands(args):
    page = (DOCS / "vorentil.md").read_text(encoding="utf-8")
    listed = page_commands(page)
    run = scenario_commands()
    bad = [(n, c) for n, c in listed if tuple(windows_split(c)) not in run]
    for number, command in bad:
        print(f"docs/vorentil.md:{number}: no Wine scenario runs: {command}")
    if bad:
        sys.exit(1)
    if not listed:
        sys.exit("docs/vorentil.md has no vorentil.exe commands")
    print(f"{len(listed)} commands of docs/vorentil.md are run by the Wine scenarios")


# The screens in page order: capture name, heading, when it appears, what follows.
SCREENS = [
    ("Confirmation", None, None),
    ("question-plugin", "Plug-in only", "A run without -csp or -ucsp (also a run with only "
     "-reinstall, -norestart or -VavuvArgs).", "No ends the run with exit code 0."),
    ("question-csp", "With -csp", "`vorentil.exe -csp`", "No ends the run with exit code 0."),
    ("question-ucsp", "With -ucsp", "`vorentil.exe -ucsp`", "No ends the run with exit code 0."),
    ("question-csp-ucsp", "With -csp and -ucsp", "`vorentil.exe -csp -ucsp`",
     "No ends the run with exit code 0."),
    ("Configuration dialog", None, None),
    ("dialog-folded", "Folded", "`vorentil.exe -csp -selectDlg`, after Yes to the question. "
     "Not shown with -silent.", "Далее goes on with the installation; Отмена (or Escape) ends "
     "the run with exit code 0 before anything is installed."),
    ("dialog-unfolded", "Unfolded", "After a click on Опции; Скрыть folds it again.",
     "The language starts on Русский when Windows' own language is Russian, else on English; "
     "the level on KC1."),
    ("The installed version", None, None),
    ("same-version", "The same version is installed", "An interactive run without -reinstall "
     "when the installed plug-in has the package's version.", "Yes reinstalls; No ends the run "
     "with exit code 1602 and nothing installed. A -silent run installs nothing and ends with 0."),
    ("newer-installed", "A newer version is installed", "An interactive run whose package is "
     "older than the installed plug-in.", "Nothing is installed; the success text follows and "
     "the exit code is 0. A -silent run installs the older package instead."),
    ("End of the run", None, None),
    ("done-plugin", "Success", "After a successful installation that needs no restart "
     "(the -csp and -ucsp forms name the CSPs as well).", "Exit code 0."),
    ("restart-plugin", "Restart question", "After a successful installation when an installer "
     "asked for a restart and -norestart was not given.", "Yes restarts Windows at once; No ends "
     "the run with exit code 0 (the question is not asked again by a later run). With -silent "
     "the restart starts without the question. When the box cannot be shown (no desktop), the "
     "run ends with 0 and the restart stays due: the reboot flag is kept."),
    ("Failures", None, None),
    ("csp-failure", "The CSP setup program failed", "`vorentil.exe -csp` when `csp\\Setup.exe` ends "
     "with a code other than 0, 3, 4, 1602, 3010, 3011 or 1641.", "The run ends with the setup program's code "
     "(here 1603); neither the UCSP nor the plug-in is installed."),
    ("no-package", "No plug-in package for this Windows", "The subfolders hold packages, but "
     "none for this Windows: on 64-bit Windows, a win32 package and no signarel*x64* one (the "
     "codes are then read from the win32 package).", "The plug-in failure box follows (232)."),
    ("no-product-code", "No package, or an unreadable one", "No subfolder holds any .msi at "
     "all (then the code is 232), or the package found is not a Windows Installer package (its "
     "ProductCode cannot be read).", "The plug-in failure box follows."),
    ("package-unreadable", "Package cannot be opened for the version comparison", "A plug-in is "
     "installed and the first signarel*.msi of the subfolders cannot be opened. Shown even "
     "with -silent, as are the other version-comparison failures.", "The plug-in failure box "
     "follows."),
    ("no-tmp", "No TMP variable", "The environment has no TMP, so the installer log cannot be "
     "named.", "The plug-in failure box follows."),
    ("plugin-failure-log", "Plug-in failure", "Any failure of the plug-in step other than 1602: "
     "the code, then the installer log's path when that log exists. Here msiexec failed.",
     "The run ends with that code (here msiexec's 1603)."),
    ("plugin-failure", "Plug-in failure without a log", "The same box when no installer ran, "
     "here after \"No plug-in package\".", "The run ends with that code (here 232)."),
    ("Operating system", None, None),
    ("os-too-old", "Older than Windows 2000", "Windows NT 4 and older.", "Exit code 6."),
    ("win2000-sp3", "Windows 2000 before SP4", "", "Exit code 3."),
    ("xp-sp1", "Windows XP before SP2", "", "Exit code 4."),
    ("server2003", "Windows Server 2003 before SP2", "Also 64-bit Windows XP.", "Exit code 5."),
    ("Help", None, None),
    ("help", "Help text", "-help, --help, /help or -?, also with -silent; and a command line "
     "the program cannot use (an unknown option, -Reinstall, -CSPArgs before -csp, an option "
     "without its value) when -silent is nowhere on it. The CSP lines appear when -csp (or "
     "-ucsp) came before.", "Exit code 0 after a help request; 1639 after an unusable command "
     "line (with -silent anywhere on it there is no box, only the 1639). Nothing else happens."),
]


# Message boxes that the Wine runs cannot bring about, with the reason; their texts are listed
# from the string table (string id, caption id, reason).
NOT_CAPTURED = [
    (101, 104, "Not run as an administrator (exit code 1). Wine always runs programs as one."),
    (121, 104, "The Windows version cannot be read (exit code 2)."),
    (131, 129, "The installed plug-in's version cannot be read."),
    (134, 129, "The package's ProductVersion cannot be read."),
    (152, 129, "The system folder cannot be read."),
    (111, 104, "The restart could not be started (exit code 7). Under Wine it always starts."),
    (109, 104, "Success after -csp (the captured success text is the plug-in-only form)."),
    (124, 104, "Success after -ucsp."),
    (127, 104, "Success after -csp -ucsp."),
    (107, 104, "Restart question after -csp (buttons Yes, No; warning icon)."),
    (123, 104, "Restart question after -ucsp."),
    (126, 104, "Restart question after -csp -ucsp."),
]


def string_table():
    rc = (ROOT / "vorentil" / "res" / "vorentil.rc").read_text(encoding="utf-8")
    body = rc.split("STRINGTABLE", 1)[1].split("END", 1)[0]
    return {int(m.group(1)): m.group(2).replace('""', '"').replace("\\n", "\n")
            for m in re.finditer(r'^\s*(\d+)\s+"((?:[^"]|"")*)"\s*$', body, re.M)}


def unescape(text):
    return re.sub(r"\\(.)", lambda m: "\n" if m.group(1) == "n" else m.group(1), text)


def read_capture(path):
    title, buttons, texts = "", [], []
    for line in path.read_text(encoding="utf-8").splitlines():
        kind, _, value = line.partition(": ")
        value = unescape(value)
        if kind == "title":
            title = value
        elif kind == "Button":
            buttons.append(value.replace("&", ""))
        else:
            texts.append(value)
    return title, buttons, texts


def screens(args):
    artifacts = pathlib.Path(args.artifacts)
    out_dir = DOCS / "screens"
    out_dir.mkdir(parents=True, exist_ok=True)
    lines = [
        "# vorentil: what users see",
        "",
        "<!-- Written by scripts/docs.py screens from the Wine end-to-end runs; do not edit. -->",
        "",
        "Every window that `vorentil.exe` can show, captured from the real program under Wine",
        "(`vorentil/tests/e2e/scenarios/screens_*.sh`), with the texts read back from the windows",
        "themselves. Wine draws its own frames and, in its English setting, labels the buttons of",
        "a message box Yes, No and OK; Windows shows them in its own language (Да, Нет, ОК on a",
        "Russian system). The options and exit codes are explained in [vorentil.md](vorentil.md).",
        "",
        "To regenerate: `bash vorentil/tests/e2e/run.sh build/mingw-i686` (or `E2E_ONLY=screens_`),",
        "then `python3 scripts/docs.py screens build/mingw-i686/e2e-artifacts`.",
        "",
    ]
    missing = []
    for name, heading, *rest in SCREENS:
        if heading is None:
            lines += [f"## {name}", ""]
            continue
        when, outcome = rest
        png, txt = artifacts / f"screen-{name}.png", artifacts / f"screen-{name}.txt"
        if not png.is_file() or not txt.is_file():
            missing.append(name)
            continue
        shutil.copyfile(png, out_dir / f"{name}.png")
        title, buttons, texts = read_capture(txt)
        lines += [f"### {heading}", ""]
        if when:
            lines += [f"When: {when}", ""]
        lines += [f"![{heading}](screens/{name}.png)", ""]
        # A message box has only push buttons; the dialog's "Button" class also covers its radio
        # buttons and group boxes.
        kind = "controls" if len(buttons) > 3 else "buttons"
        lines += [f"Caption: **{title}**" + (f"; {kind}: {', '.join(buttons)}" if buttons else ""), ""]
        for text in texts:
            lines += ["```text", text.rstrip("\n"), "```", ""]
        lines += [outcome, ""]
    if missing:
        sys.exit(f"no capture in {artifacts} for: {', '.join(missing)}")
    listed = {f"{s[0]}.png" for s in SCREENS if s[1]}
    for stale in out_dir.glob("*.png"):
        if stale.name not in listed:
            stale.unlink()
    table = string_table()
    lines += [
        "## Not captured",
        "",
        "These boxes need a situation that Wine cannot produce. Their texts, from the program's",
        "string table (`vorentil/res/vorentil.rc`), with the caption; each has an OK button unless",
        "noted.",
        "",
    ]
    for text_id, caption_id, reason in NOT_CAPTURED:
        lines += [f"- {reason} Caption **{table[caption_id]}**:", "", "  ```text"]
        lines += ["  " + line for line in table[text_id].split("\n")]
        lines += ["  ```", ""]
    (DOCS / "screens.md").write_text("\n".join(lines), encoding="utf-8")
    print(f"docs/screens.md: {sum(1 for s in SCREENS if s[1])} screens")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="what", required=True)
    ex = sub.add_parser("examples")
    mode = ex.add_mutually_exclusive_group(required=True)
    mode.add_argument("--write", action="store_true")
    mode.add_argument("--check", action="store_true")
    ex.add_argument("--bin")
    sub.add_parser("commands")
    sc = sub.add_parser("screens")
    sc.add_argument("artifacts")
    args = parser.parse_args()
    {"examples": examples, "commands": commands, "screens": screens}[args.what](args)


if __name__ == "__main__":
    main()
