/* Starts the command line that follows its own name, waits for it and prints the full exit code
 * ("exit code: N") to standard output. The shell sees only the low 8 bits of a Windows exit code
 * under Wine, which cannot tell 1603 from 67. */
#include <stdio.h>
#include <windows.h>

int wmain(void) {
  wchar_t* tail = GetCommandLineW();
  /* Skip our own program name: quoted, or up to the first blank. */
  if (*tail == L'"') {
    for (++tail; *tail != L'\0' && *tail != L'"'; ++tail) {
    }
    if (*tail == L'"') ++tail;
  } else {
    while (*tail != L'\0' && *tail != L' ' && *tail != L'\t') ++tail;
  }
  while (*tail == L' ' || *tail == L'\t') ++tail;

  STARTUPINFOW startup;
  PROCESS_INFORMATION process;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  ZeroMemory(&process, sizeof process);
  if (!CreateProcessW(NULL, tail, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
    printf("start failed: %lu\n", (unsigned long)GetLastError());
    fflush(stdout);
    return 1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  printf("exit code: %lu\n", (unsigned long)code);
  fflush(stdout);
  return 0;
}
