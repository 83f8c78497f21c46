#include "process_runner.h"

#include "environment.h"
#include "log_naming.h"
#include "messages.h"

namespace vorentil {

std::uint32_t RunProcess(WindowsApi& win, const std::u16string& commandLine) {
  bool isExitCode = false;
  return RunProcess(win, commandLine, &isExitCode);
}

std::uint32_t RunProcess(WindowsApi& win, const std::u16string& commandLine, bool* isExitCode) {
  *isExitCode = false;
  // The last error of a failed call; never 0, so that a failure cannot read as success.
  auto lastError = [&win] {
    const std::uint32_t error = win.GetLastError();
    return error != 0 ? error : win::kErrorInvalidHandle;
  };
  // CreateProcessW may write into the command line it is given, so it gets a private copy.
  std::u16string writable = commandLine;
  ProcessInformation info;
  if (!win.CreateProcessW(&writable, win::kCreateNoWindow, &info)) return lastError();
  // A failed wait leaves the child running, and its exit code would read STILL_ACTIVE; a failed
  // read leaves it unknown. Either is a failure of this call, never the child's result.
  std::uint32_t result = 0;
  if (win.WaitForSingleObject(info.process, win::kInfinite) == win::kWaitFailed) {
    result = lastError();
  } else if (std::uint32_t exitCode = 0; !win.GetExitCodeProcess(info.process, &exitCode)) {
    result = lastError();
  } else {
    result = exitCode;
    *isExitCode = true;
  }
  win.CloseHandle(info.process);
  win.CloseHandle(info.thread);
  return result;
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
  unsigned copy = 1;
  std::u16string path = ComposeLogPath(tmp, name, timestamp);
  while (copy < kMaxLogCopies && win.WStat(path) == 0) {
    path = ComposeLogPath(tmp, name, timestamp, ++copy);
  }
  *destination = path;
  return 0;
}

}  // namespace vorentil
