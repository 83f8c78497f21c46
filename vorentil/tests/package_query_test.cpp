// The installer queries of the package queries over the simulated machine: two-call
// protocols, failure codes passed up, every package handle closed, and the messages of the
// version comparison.
#include "package_query.h"

#include <gtest/gtest.h>

#include <functional>

#include "installer_entries.h"
#include "messages.h"
#include "sim/sim_distribution.h"
#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::kCodeWin32;
using sim::kCodeX64;
using sim::kOtherCode;
using sim::kUpgradeCode;
using sim::SimTest;
using sim::SimWindows;

// Each test starts from the sample distribution on the fixture's machine and must close every
// handle it opens; TearDown reports any that stay open.
class PackageQueryTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::AddSampleDistribution(win);
  }
  void TearDown() override { EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText(); }

  // Gives write access to the simulated package behind the x64 file, looked up under
  // SimWindows::Fold of its path, so a test can make its property reads fail.
  sim::SimPackage& X64Package() {
    return win.packages[SimWindows::Fold(u"C:\\dist\\plugin\\signarel-1.1.0-x64.msi")];
  }
  // The size arguments of the recorded calls of `function`.
  std::vector<std::u16string> Sizes(const std::string& function) {
    std::vector<std::u16string> sizes;
    for (const sim::MsiCall& call : win.msiCalls) {
      // The size is taken as the last recorded argument of each call, in call order.
      if (call.function == function) sizes.push_back(call.arguments.back());
    }
    return sizes;
  }
};

TEST_F(PackageQueryTest, PropertyReadTwoCallProtocol) {
  X64Package().propertyErrors[u"Broken"] = 1627;
  MsiHandle package = MsiHandle::kNone;
  ASSERT_EQ(OpenPackage(win, u"C:\\dist\\plugin\\signarel-1.1.0-x64.msi", 1, &package), 0u);

  std::u16string value = u"keep";
  EXPECT_EQ(QueryPackageProperty(win, package, u"ProductVersion", &value), 0u);
  EXPECT_EQ(value, u"1.1.0");
  // The first call passes size 0 and learns the length. The value 1.1.0 has 5 characters, so the
  // second call passes 5 + 1 = 6 to leave room for the terminator.
  EXPECT_EQ(Sizes("MsiGetPropertyW"), (std::vector<std::u16string>{u"0", u"6"}));

  // Anything but "more data" from the first call is the answer, and the value is not touched.
  win.msiCalls.clear();
  value = u"keep";
  // NotDefined still reports 0, yet the value stays "keep": the first call alone was the answer.
  EXPECT_EQ(QueryPackageProperty(win, package, u"NotDefined", &value), 0u);
  EXPECT_EQ(value, u"keep");
  EXPECT_EQ(QueryPackageProperty(win, package, u"Broken", &value), 1627u);
  EXPECT_EQ(value, u"keep");
  EXPECT_EQ(Sizes("MsiGetPropertyW").size(), 2u);  // one call each
  // The package opened above is closed by hand so TearDown's handle count ends at zero.
  win.MsiCloseHandle(package);
}

TEST_F(PackageQueryTest, ProductVersionTwoCallProtocol) {
  sim::InstallProduct(win, kOtherCode, u"1.0.0");
  std::u16string version;
  EXPECT_EQ(QueryProductVersion(win, kOtherCode, &version), 0u);
  EXPECT_EQ(version, u"1.0.0");
  // This read has the same two-call shape. The first call's size is recorded as null, and the
  // second passes 6 for the five characters of 1.0.0 plus the terminator.
  EXPECT_EQ(Sizes("MsiGetProductInfoW"), (std::vector<std::u16string>{u"null", u"6"}));

  version = u"keep";
  // An unknown product code and a failing info read each pass their status up and leave the
  // version untouched.
  EXPECT_EQ(QueryProductVersion(win, u"{NOT-INSTALLED}", &version), win::kErrorUnknownProduct);
  win.products[kOtherCode].productInfoError = 1610;
  EXPECT_EQ(QueryProductVersion(win, kOtherCode, &version), 1610u);
  EXPECT_EQ(version, u"keep");
}

TEST_F(PackageQueryTest, RelatedProductIsTheFirstEnumerated) {
  std::u16string code;
  // With nothing installed under the upgrade code, the search fails and the code stays empty.
  EXPECT_NE(FindRelatedProduct(win, kUpgradeCode, &code), 0u);
  EXPECT_EQ(code, u"");
  sim::InstallProduct(win, kOtherCode, u"1.0.0");
  sim::InstallProduct(win, kCodeWin32, u"1.1.0");
  // Both installed products are related. The one installed first, kOtherCode, is returned even
  // though kCodeWin32 is installed too.
  EXPECT_EQ(FindRelatedProduct(win, kUpgradeCode, &code), 0u);
  EXPECT_EQ(code, kOtherCode);
}

TEST_F(PackageQueryTest, ProductCodesOfThePlatformPackage) {
  sim::InstallProduct(win, kOtherCode, u"1.0.0");
  std::u16string code;
  // false reads the package's own product code. The fixture's machine reports WOW64, so the *x64*
  // package is opened and kCodeX64 comes back.
  EXPECT_EQ(GetProductCode(win, false, &code), 0u);
  EXPECT_EQ(code, kCodeX64);
  // true returns instead the installed product related through the package's upgrade code.
  EXPECT_EQ(GetProductCode(win, true, &code), 0u);
  EXPECT_EQ(code, kOtherCode);
  ASSERT_FALSE(win.msiCalls.empty());
  // The first msi call opens the x64 package by its full path, with 1 as its second argument.
  EXPECT_EQ(win.msiCalls[0].arguments,
            (std::vector<std::u16string>{u"C:\\dist\\plugin\\signarel-1.1.0-x64.msi", u"1"}));

  // A 32-bit machine reads the win32 package.
  ResetPlatformPatternCache();
  win.isWow64 = false;
  EXPECT_EQ(GetProductCode(win, false, &code), 0u);
  EXPECT_EQ(code, kCodeWin32);
}

TEST_F(PackageQueryTest, WithoutAPlatformPackageAnyMsiIsRead) {
  // With only a win32 package present, the *x64* search finds nothing, and GetProductCode still
  // reads that package.
  win.files.clear();
  sim::AddPackage(win, u"plugin", u"signarel-1.1.0-win32.msi", kCodeWin32, u"1.1.0");
  std::u16string code;
  EXPECT_EQ(GetProductCode(win, false, &code), 0u);
  EXPECT_EQ(code, kCodeWin32);
}

TEST_F(PackageQueryTest, ProductCodeFailuresPassUpUnchanged) {
  std::u16string code = u"keep";
  // No related product installed.
  EXPECT_EQ(GetProductCode(win, true, &code), 259u);
  EXPECT_EQ(code, u"keep");
  // An unreadable upgrade code counts as empty: the related-product search gets "".
  X64Package().propertyErrors[u"UpgradeCode"] = 1627;
  EXPECT_EQ(GetProductCode(win, true, &code), win::kErrorInvalidParameter);
  // The enumeration is the second-to-last recorded call, and its first argument is the empty
  // upgrade code.
  const sim::MsiCall& enumeration = win.msiCalls[win.msiCalls.size() - 2];
  EXPECT_EQ(enumeration.function, "MsiEnumRelatedProductsW");
  EXPECT_EQ(enumeration.arguments[0], u"");
  // Each further break sits earlier in the chain. They are an unreadable ProductCode, a package
  // that will not open, an msi module without MsiOpenPackageExW, and no package file at all. Each
  // status passes up as it is, and code never changes.
  X64Package().propertyErrors[u"ProductCode"] = 1627;
  EXPECT_EQ(GetProductCode(win, false, &code), 1627u);
  win.openPackageError = 1619;
  EXPECT_EQ(GetProductCode(win, false, &code), 1619u);
  win.moduleExports[u"msi"].erase("MsiOpenPackageExW");  // an installer older than the entry
  EXPECT_EQ(GetProductCode(win, false, &code), win::kErrorCallNotImplemented);
  win.files.clear();
  EXPECT_EQ(GetProductCode(win, false, &code), win::kErrorNoData);
  EXPECT_EQ(code, u"keep");
}

TEST_F(PackageQueryTest, ComparisonWithTheInstalledVersion) {
  const struct {
    const char16_t* installed;
    int result;
  } kRows[] = {{u"1.0.0", +1}, {u"1.1.0", 0}, {u"1.2", -1}, {u"1.1.0.1", -1}, {u"1.1", +1}};
  for (const auto& row : kRows) {
    sim::InstallProduct(win, kOtherCode, row.installed);
    // 99 lies outside -1 to +1, so a result left unset would show.
    int result = 99;
    EXPECT_EQ(CompareWithInstalled(win, kOtherCode, &result), 0u);
    EXPECT_EQ(result, row.result) << Utf8(row.installed);
  }
  // Successful comparisons show no message box.
  EXPECT_TRUE(win.messageBoxes.empty());
}

TEST_F(PackageQueryTest, EachComparisonFailureShowsItsMessage) {
  const struct {
    std::function<void(SimWindows&)> breakIt;
    std::uint32_t status;
    std::uint32_t message;
  } kRows[] = {
      {[](SimWindows& m) { m.products[kOtherCode].productInfoError = 1610; }, 1610,
       kMsgInstalledVersionUnknown},
      {[](SimWindows& m) { m.files.clear(); }, win::kErrorNoData, kMsgPackageNotFound},
      {[](SimWindows& m) { m.openPackageError = 1619; }, 1619, kMsgPackageOpenFailed},
      {[](SimWindows& m) {
         // Every package's ProductVersion fails, so whichever file the search picks cannot give
         // its version.
         for (auto& [path, package] : m.packages) package.propertyErrors[u"ProductVersion"] = 1627;
       },
       1627, kMsgPackageVersionUnknown},
  };
  // Each row starts from a fresh machine with the resource file loaded, so message texts resolve,
  // and then breaks one step. The result must stay 99, and exactly one error box must carry that
  // step's message under the error caption.
  for (const auto& row : kRows) {
    SimWindows machine;
    ASSERT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
    sim::AddSampleDistribution(machine);
    sim::InstallProduct(machine, kOtherCode, u"1.0.0");
    row.breakIt(machine);
    int result = 99;
    EXPECT_EQ(CompareWithInstalled(machine, kOtherCode, &result), row.status);
    EXPECT_EQ(result, 99);
    ASSERT_EQ(machine.messageBoxes.size(), 1u);
    EXPECT_EQ(machine.messageBoxes[0].text, MessageText(machine, row.message));
    EXPECT_EQ(Utf8(machine.messageBoxes[0].caption), "Ошибка");
    EXPECT_EQ(machine.messageBoxes[0].style, win::kMbIconError);
    EXPECT_EQ(machine.OpenHandleCount(), 0u) << machine.OpenHandlesText();
  }
}

// The comparison reads the first "signarel*.msi" whatever its platform.
TEST_F(PackageQueryTest, ComparisonReadsTheFirstSignarelPackage) {
  win.files.clear();
  // Folder a is enumerated first, so its 2.0 is compared with the installed 1.5 and gives +1;
  // reading folder b's 1.0 would have given -1.
  sim::AddPackage(win, u"a", u"signarel-2.0-win32.msi", kCodeWin32, u"2.0");
  sim::AddPackage(win, u"b", u"signarel-1.0-x64.msi", kCodeX64, u"1.0");
  sim::InstallProduct(win, kOtherCode, u"1.5");
  int result = 0;
  EXPECT_EQ(CompareWithInstalled(win, kOtherCode, &result), 0u);
  EXPECT_EQ(result, +1);
}

}  // namespace
}  // namespace vorentil
