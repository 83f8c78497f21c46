// The platform choice and the package search over the simulated machine.
#include "package_location.h"

#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::SimTest;
using sim::SimWindows;

class PackageLocationTest : public SimTest {
 protected:
  void TearDown() override { EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText(); }

  std::uint32_t Find(const std::u16string& pattern, std::u16string* path) {
    return FindPackageFile(win, pattern, path);
  }
};

TEST_F(PackageLocationTest, PlatformPattern) {
  const struct {
    bool exported, callFails, wow64;
    const char16_t* pattern;
  } kRows[] = {
      {true, false, true, u"*x64*"},
      {true, false, false, u"*win32*"},
      {true, true, true, u"*win32*"},  // a failing call is not an error, just not 64-bit
      {false, false, true, u"*win32*"},
  };
  for (const auto& row : kRows) {
    SimWindows machine;
    ResetPlatformPatternCache();
    if (!row.exported) machine.moduleExports[u"kernel32"].clear();
    machine.isWow64CallFails = row.callFails;
    machine.isWow64 = row.wow64;
    EXPECT_EQ(GetPlatformPattern(machine), row.pattern);
  }
}

TEST_F(PackageLocationTest, TheEntryIsLookedUpOncePerProcess) {
  EXPECT_EQ(GetPlatformPattern(win), u"*x64*");
  EXPECT_EQ(GetPlatformPattern(win), u"*x64*");
  EXPECT_EQ(win.procLookups.size(), 1u);
  EXPECT_EQ(win.isWow64Calls, 2);

  // Found absent once: not looked for again.
  ResetPlatformPatternCache();
  SimWindows old;
  old.moduleExports[u"kernel32"].clear();
  EXPECT_EQ(GetPlatformPattern(old), u"*win32*");
  EXPECT_EQ(GetPlatformPattern(old), u"*win32*");
  EXPECT_EQ(old.procLookups.size(), 1u);
  EXPECT_EQ(old.isWow64Calls, 0);
}

TEST_F(PackageLocationTest, WithoutKernel32TheLookupIsTriedAgain) {
  win.loadedModules.erase(u"kernel32");
  EXPECT_EQ(GetPlatformPattern(win), u"*win32*");
  EXPECT_TRUE(win.procLookups.empty());
  win.loadedModules.insert(u"kernel32");
  EXPECT_EQ(GetPlatformPattern(win), u"*x64*");
  EXPECT_EQ(win.procLookups.size(), 1u);
}

TEST_F(PackageLocationTest, OnlyImmediateSubfoldersAreSearched) {
  win.AddFile(u"C:\\dist\\signarel-x64.msi");              // beside the bootstrapper
  win.AddFile(u"C:\\dist\\.hidden\\signarel-x64.msi");     // a folder starting with "."
  win.AddFile(u"C:\\dist\\deep\\more\\signarel-x64.msi");  // too deep
  std::u16string path = u"untouched";
  EXPECT_EQ(Find(u"signarel*x64*", &path), win::kErrorNoData);
  EXPECT_EQ(path, u"untouched");

  win.AddFile(u"C:\\dist\\plugin\\Signarel-1.1.0-X64.msi");
  EXPECT_EQ(Find(u"signarel*x64*", &path), 0u);
  EXPECT_EQ(path, u"C:\\dist\\plugin\\Signarel-1.1.0-X64.msi");  // the name as the disk has it
}

TEST_F(PackageLocationTest, FirstSubfolderInEnumerationOrderWins) {
  // Added in this order, so enumerated in this order (not sorted).
  win.AddFile(u"C:\\dist\\zeta\\signarel-b-x64.msi");
  win.AddFile(u"C:\\dist\\zeta\\signarel-a-x64.msi");
  win.AddFile(u"C:\\dist\\alpha\\signarel-x64.msi");
  std::u16string path;
  EXPECT_EQ(Find(u"signarel*x64*", &path), 0u);
  EXPECT_EQ(path, u"C:\\dist\\zeta\\signarel-b-x64.msi");
  // The plug-in pattern has no extension: a folder whose name fits is a match too.
  win.files.clear();
  win.AddFolder(u"C:\\dist\\docs\\signarel-x64-notes");
  EXPECT_EQ(Find(u"signarel*x64*", &path), 0u);
  EXPECT_EQ(path, u"C:\\dist\\docs\\signarel-x64-notes");
  EXPECT_EQ(Find(u"*x64**.msi", &path), win::kErrorNoData);
}

TEST_F(PackageLocationTest, CurrentFolderFailures) {
  constexpr std::uint32_t kErrorFilenameExcedRange = 206;
  const std::u16string folder = u"C:\\" + std::u16string(300, u'd');
  const struct {
    const char* name;
    bool fails;
    std::uint32_t error;  // left by a failing read
    int growths;          // reads after which the folder grows by 300 characters
    std::uint32_t status;
  } kCases[] = {
      {"read fails", true, win::kErrorAccessDenied, 0, win::kErrorAccessDenied},
      // A failure is never a success, even when the system leaves no reason.
      {"read fails without a reason", true, 0, 0, kErrorFilenameExcedRange},
      {"grows once", false, 0, 1, 0},
      {"keeps growing", false, 0, 100, kErrorFilenameExcedRange},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SimWindows machine;
    machine.currentDirectory = folder;
    machine.AddFile(folder + u"\\plugin\\signarel-x64.msi");
    machine.currentDirectoryFails = c.fails;
    machine.currentDirectoryError = c.error;
    int growths = c.growths;
    machine.afterCurrentDirectoryRead = [&growths](SimWindows& m) {
      if (growths-- > 0) m.currentDirectory += std::u16string(300, u'e');
    };
    std::u16string path = u"untouched";
    EXPECT_EQ(FindPackageFile(machine, u"*.msi", &path), c.status);
    EXPECT_EQ(Utf8(path), c.status == 0
                              ? Utf8(machine.currentDirectory + u"\\plugin\\signarel-x64.msi")
                              : "untouched");
    EXPECT_EQ(machine.OpenHandleCount(), 0u) << machine.OpenHandlesText();
  }

  win.AddFile(u"C:\\dist\\plugin\\signarel-x64.msi");
  std::u16string path = u"untouched";

  // An unreadable folder cannot be enumerated: 232, as when nothing matches.
  win.currentDirectoryFails = false;
  win.currentDirectory = u"C:\\nowhere";
  EXPECT_EQ(Find(u"*.msi", &path), win::kErrorNoData);
}

// A current folder longer than MAX_PATH is read with the size the system asks for.
TEST_F(PackageLocationTest, ALongCurrentFolderGivesTheFullPath) {
  const std::u16string folder = u"C:\\" + std::u16string(300, u'd');
  win.currentDirectory = folder;
  win.AddFile(folder + u"\\plugin\\signarel-x64.msi");
  std::u16string path;
  EXPECT_EQ(Find(u"*.msi", &path), 0u);
  EXPECT_EQ(path, folder + u"\\plugin\\signarel-x64.msi");
}

TEST(WildcardMatchTest, FileSystemWildcards) {
  EXPECT_TRUE(SimWindows::WildcardMatch(u"signarel*x64*", u"SIGNAREL-1.0-x64.msi"));
  EXPECT_TRUE(SimWindows::WildcardMatch(u"*x64**.msi", u"a-x64.msi"));
  EXPECT_FALSE(SimWindows::WildcardMatch(u"*x64**.msi", u"a-x64.msix"));
  EXPECT_TRUE(SimWindows::WildcardMatch(u"s?g.msi", u"sig.msi"));
  EXPECT_FALSE(SimWindows::WildcardMatch(u"signarel*win32*", u"signarel-x64.msi"));
}

}  // namespace
}  // namespace vorentil
