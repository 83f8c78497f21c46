// A sample distribution on the simulated machine: the bootstrapper's folder C:\dist with the
// plug-in packages in C:\dist\plugin, and helpers to install a product of the same family.
#ifndef VORENTIL_TESTS_SIM_SIM_DISTRIBUTION_H_
#define VORENTIL_TESTS_SIM_SIM_DISTRIBUTION_H_

#include <string>

#include "sim/sim_windows.h"

namespace vorentil::sim {

inline constexpr char16_t kUpgradeCode[] = u"{6F1C2E0A-3B5D-4C7E-9A21-5D0B7C4E8F13}";
inline constexpr char16_t kCodeX64[] = u"{8E1F7A20-0C4B-4D61-9F3A-2B6C5D10A011}";
inline constexpr char16_t kCodeWin32[] = u"{8E1F7A20-0C4B-4D61-9F3A-2B6C5D10A012}";
inline constexpr char16_t kOtherCode[] = u"{8E1F7A20-0C4B-4D61-9F3A-2B6C5D10A001}";
inline constexpr char16_t kTmp[] = u"C:\\Users\\admin\\AppData\\Local\\Temp";
inline constexpr char16_t kStamp[] = u"2015-03-07-14-05-09";  // the simulated clock

// Adds "C:\dist\<folder>\<name>" as a package with the family's upgrade code.
inline void AddPackage(SimWindows& win, const std::u16string& folder, const std::u16string& name,
                       const std::u16string& productCode, const std::u16string& version) {
  const std::u16string path = u"C:\\dist\\" + folder + u"\\" + name;
  win.AddFile(path);
  SimPackage& package = win.packages[SimWindows::Fold(path)];
  package.properties[u"ProductCode"] = productCode;
  package.properties[u"UpgradeCode"] = kUpgradeCode;
  package.properties[u"ProductVersion"] = version;
}

// The distribution of version 1.1.0: bootstrapper, x64 and win32 packages.
inline void AddSampleDistribution(SimWindows& win) {
  win.AddFile(u"C:\\dist\\vorentil.exe");
  AddPackage(win, u"plugin", u"signarel-1.1.0-win32.msi", kCodeWin32, u"1.1.0");
  AddPackage(win, u"plugin", u"signarel-1.1.0-x64.msi", kCodeX64, u"1.1.0");
}

// Installs a product of the family with the feature BRWSIGN in `featureState`.
inline SimProduct& InstallProduct(SimWindows& win, const std::u16string& code,
                                  const std::u16string& version,
                                  int featureState = win::kInstallStateLocal) {
  SimProduct& product = win.products[code];
  product.state = win::kInstallStateDefault;
  product.versionString = version;
  product.upgradeCode = kUpgradeCode;
  product.features[u"BRWSIGN"] = featureState;
  win.productOrder.push_back(code);
  return product;
}

}  // namespace vorentil::sim

#endif  // VORENTIL_TESTS_SIM_SIM_DISTRIBUTION_H_
