/* Prints the texts of a visible top-level window whose title is exactly the argument: the title,
 * then every visible child control's class and text in z-order, as UTF-8, one control a line (a
 * line feed inside a text is written as "\n", a backslash as "\\"). Exits with 1 when no such
 * window exists. The screens page takes the exact texts of a message box or of the dialog from
 * here rather than from the sources. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static const wchar_t* wanted_title;
static HWND found;

static void put_utf8(const wchar_t* text) {
  char bytes[8192];
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
  if (length <= 0) return;
  for (int i = 0; i < length - 1; ++i) {
    if (bytes[i] == '\r') continue;
    if (bytes[i] == '\n') {
      fputs("\\n", stdout);
    } else if (bytes[i] == '\\') {
      fputs("\\\\", stdout);
    } else {
      putchar(bytes[i]);
    }
  }
}

static BOOL CALLBACK match_top(HWND window, LPARAM unused) {
  (void)unused;
  wchar_t title[512];
  if (!IsWindowVisible(window)) return TRUE;
  if (GetWindowTextW(window, title, 512) <= 0) return TRUE;
  if (wcscmp(title, wanted_title) != 0) return TRUE;
  found = window;
  return FALSE;
}

static BOOL CALLBACK print_child(HWND child, LPARAM unused) {
  (void)unused;
  wchar_t class_name[64];
  wchar_t text[4096];
  if (!IsWindowVisible(child)) return TRUE;
  GetClassNameW(child, class_name, 64);
  text[0] = L'\0';
  GetWindowTextW(child, text, 4096);
  if (text[0] == L'\0') return TRUE;
  put_utf8(class_name);
  fputs(": ", stdout);
  put_utf8(text);
  putchar('\n');
  return TRUE;
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputs("usage: wintext TITLE\n", stderr);
    return 2;
  }
  wanted_title = argv[1];
  EnumWindows(match_top, 0);
  if (found == NULL) return 1;
  fputs("title: ", stdout);
  put_utf8(wanted_title);
  putchar('\n');
  EnumChildWindows(found, print_child, 0);
  fflush(stdout);
  return 0;
}
