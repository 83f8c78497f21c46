#include "package_location.h"

#include <vector>

#include "scoped_close.h"

namespace vorentil {
namespace {

// The IsWow64Process entry, looked up at most once successfully per process.
enum class EntryState { kNotLookedUp, kAbsent, kPresent };
struct Wow64Entry {
  EntryState state = EntryState::kNotLookedUp;
  ProcAddress routine = ProcAddress::kNone;
};
Wow64Entry wow64Entry;

using SearchCloser = ScopedClose<FindHandle, &WindowsApi::FindClose>;

// ERROR_FILENAME_EXCED_RANGE: the current folder kept changing its length while it was read.
constexpr std::uint32_t kErrorFilenameExcedRange = 206;

// The current folder in full. A folder that does not fit MAX_PATH is read again with the size
// the system asks for (it may change in between, hence the few rounds).
std::uint32_t ReadCurrentFolder(WindowsApi& win, std::u16string* folder) {
  std::uint32_t size = win::kMaxPath;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<char16_t> buffer(size, u'\0');
    const std::uint32_t length = win.GetCurrentDirectoryW(size, buffer.data());
    if (length == 0) {
      const std::uint32_t error = win.GetLastError();
      return error != 0 ? error : kErrorFilenameExcedRange;  // a failure never reads as success
    }
    if (length < size) {
      folder->assign(buffer.data(), length);
      return 0;
    }
    size = length;
  }
  return kErrorFilenameExcedRange;
}

}  // namespace

std::u16string GetPlatformPattern(WindowsApi& win) {
  if (wow64Entry.state == EntryState::kNotLookedUp) {
    const ModuleHandle kernel = win.GetModuleHandleW(u"kernel32");
    if (kernel == ModuleHandle::kNone) return u"*win32*";
    wow64Entry.routine = win.GetProcAddress(kernel, "IsWow64Process");
    wow64Entry.state =
        wow64Entry.routine == ProcAddress::kNone ? EntryState::kAbsent : EntryState::kPresent;
  }
  if (wow64Entry.state == EntryState::kPresent) {
    bool wow64 = false;
    if (win.CallIsWow64Process(wow64Entry.routine, win.GetCurrentProcess(), &wow64) && wow64) {
      return u"*x64*";
    }
  }
  return u"*win32*";
}

void ResetPlatformPatternCache() { wow64Entry = Wow64Entry{}; }

std::uint32_t FindPackageFile(WindowsApi& win, const std::u16string& pattern,
                              std::u16string* path) {
  FindData entry;
  const FindHandle folders = win.FindFirstFileW(u"*", &entry);
  if (folders == FindHandle::kInvalid) return win::kErrorNoData;
  SearchCloser closeFolders(win, folders);
  do {
    if ((entry.fileAttributes & win::kFileAttributeDirectory) == 0) continue;
    if (!entry.fileName.empty() && entry.fileName[0] == u'.') continue;
    FindData match;
    const FindHandle files = win.FindFirstFileW(entry.fileName + u"\\" + pattern, &match);
    if (files == FindHandle::kInvalid) continue;
    SearchCloser closeFiles(win, files);
    std::u16string current;
    const std::uint32_t status = ReadCurrentFolder(win, &current);
    if (status != 0) return status;
    *path = current + u"\\" + entry.fileName + u"\\" + match.fileName;
    return 0;
  } while (win.FindNextFileW(folders, &entry));
  return win::kErrorNoData;
}

}  // namespace vorentil
