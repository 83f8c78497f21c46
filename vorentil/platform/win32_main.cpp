// The program's entry point: the real Windows and the bootstrapper's run.
#include <windows.h>

#include <string>

#include "bootstrapper.h"
#include "platform/win32_api.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandTail, int) {
  // Windows hands over the command line without the program name; a null tail becomes the empty
  // string.
  const std::u16string tail = commandTail != nullptr
                                  ? std::u16string(reinterpret_cast<const char16_t*>(commandTail))
                                  : std::u16string();
  // The unique_ptr keeps the real implementation alive for the whole run.
  std::unique_ptr<vorentil::WindowsApi> win = vorentil::NewWin32Api();
  // The instance handle becomes a ModuleHandle by its numeric value, and RunBootstrapper's result
  // becomes the process exit code.
  return static_cast<int>(vorentil::RunBootstrapper(
      *win, static_cast<vorentil::ModuleHandle>(reinterpret_cast<std::uintptr_t>(instance)), tail));
}
