#include "process_runner.h"

#include "environment.h"
#include "log_naming.h"
#include "messages.h"

namespace vorentil {

std::uint32_t RunProcess(WindowsApi& win, const std::u16string& commandLine) {
  bool started = false;
  return RunProcess(win, commandLine, &started);
}

std::uint32_t RunProcess(WindowsApi& win, const std::u16string& commandLine, bool* started) {
  // CreateProcessW may write into the command line it is given, so it gets a private copy.
  std::u16string writable = commandLine;
  ProcessInformation info;
  if (!win.CreateProcessW(&writable, win::kCreateNoWindow, &info)) {
    *started = false;
    return win.GetLastError();
  }
  *started = true;
  win.WaitForSingleObject(info.process, win::kInfinite);
  std::uint32_t exitCode = 0;
  if (!win.GetExitCodeProcess(info.process, &exitCode)) exitCode = 0;
  win.CloseHandle(info.process);
  win.CloseHandle(info.thread);
  return exitCode;
}

void MakeTimestamp(WindowsApi& win, std::u16string* destination) {
  SystemTime now;
  win.GetLocalTime(&now);
  *destination = FormatTimestamp(now);
}

std::uint32_t MakeLogPath(WindowsApi& win, const std::u16string& name, bool silent,
                          std::u16string* destination) {
  std::u16string tmp;
  const std::uint32_t status = ReadEnvironmentVariable(win, u"TMP", &tmp);
  if (status != 0) {
    if (!silent) ShowMessage(win, kMsgEnvironmentUnknown, kMsgErrorCaption, win::kMbIconError);
    return status;
  }
  std::u16string timestamp;
  MakeTimestamp(win, &timestamp);
  *destination = ComposeLogPath(tmp, name, timestamp);
  return 0;
}

}  // namespace vorentil
