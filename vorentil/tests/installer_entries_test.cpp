// The installer entries found in msi.dll at run time.
#include "installer_entries.h"

#include <gtest/gtest.h>

#include "sim/sim_distribution.h"

namespace vorentil {
namespace {

using sim::SimWindows;

constexpr char16_t kPackage[] = u"C:\\dist\\plugin\\signarel-1.1.0-x64.msi";

// Both entries through the same lookup: the open of a package, and the source-list setting of
// an installed product.
std::uint32_t Open(SimWindows& machine) {
  MsiHandle handle = MsiHandle::kNone;
  const std::uint32_t status = OpenPackage(machine, kPackage, 1, &handle);
  if (status == 0) machine.MsiCloseHandle(handle);
  return status;
}
std::uint32_t SetInfo(SimWindows& machine) {
  return SetSourceListInfo(machine, sim::kCodeX64, nullptr, 4, 0, u"PackageName", u"a.msi");
}

TEST(InstallerEntriesTest, EntriesAreLookedUpInMsiDll) {
  const struct {
    const char* name;
    std::uint32_t (*call)(SimWindows&);
    const char* entry;
  } kEntries[] = {{"open", Open, "MsiOpenPackageExW"},
                  {"set info", SetInfo, "MsiSourceListSetInfoW"}};
  const struct {
    const char* name;
    bool loaded;    // msi.dll is in the process already
    bool loadable;  // LoadLibraryW finds msi.dll
    bool hasEntry;  // msi.dll exports the entry
    std::uint32_t status;
  } kCases[] = {
      {"loaded", true, true, true, 0},
      {"loaded on demand", false, true, true, 0},
      {"entry missing", true, true, false, win::kErrorCallNotImplemented},
      {"no msi.dll", false, false, true, win::kErrorCallNotImplemented},
  };
  for (const auto& entry : kEntries) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(entry.name) + ", " + c.name);
      SimWindows machine;
      sim::AddSampleDistribution(machine);
      sim::InstallProduct(machine, sim::kCodeX64, u"1.0.0");
      if (!c.loaded) machine.loadedModules.erase(u"msi");
      if (!c.hasEntry) machine.moduleExports[u"msi"].erase(entry.entry);
      if (!c.loadable) machine.moduleExports.erase(u"msi");
      EXPECT_EQ(entry.call(machine), c.status);
      // A missing entry is never called through.
      const bool called = !machine.msiCalls.empty() && machine.msiCalls[0].function == entry.entry;
      EXPECT_EQ(called, c.status == 0);
      const std::vector<std::u16string> loads =
          c.loaded ? std::vector<std::u16string>{} : std::vector<std::u16string>{u"msi.dll"};
      EXPECT_EQ(machine.librariesLoaded, loads);
      EXPECT_EQ(machine.OpenHandleCount(), 0u) << machine.OpenHandlesText();
    }
  }
}

// A path the installer cannot hold is never handed to it; the longest one that fits is.
TEST(InstallerEntriesTest, PackagePathsOfMaxPathOrMoreAreRefused) {
  const std::u16string tail = u"\\plugin\\signarel-1.1.0-x64.msi";
  for (std::size_t length : {259u, 260u, 300u}) {
    SCOPED_TRACE(length);
    SimWindows machine;
    const std::u16string path = u"C:\\" + std::u16string(length - 3 - tail.size(), u'd') + tail;
    ASSERT_EQ(path.size(), length);
    machine.AddFile(path);
    machine.packages[SimWindows::Fold(path)].properties[u"ProductCode"] = sim::kCodeX64;
    MsiHandle handle = MsiHandle::kNone;
    const std::uint32_t status = OpenPackage(machine, path, 1, &handle);
    if (length < 260) {
      EXPECT_EQ(status, 0u);
      machine.MsiCloseHandle(handle);
    } else {
      EXPECT_EQ(status, 206u);
      EXPECT_TRUE(machine.msiCalls.empty());
      EXPECT_EQ(handle, MsiHandle::kNone);
    }
    EXPECT_EQ(machine.OpenHandleCount(), 0u) << machine.OpenHandlesText();
  }
}

}  // namespace
}  // namespace vorentil
