// The message table (string-table resource, ids 101 to 152) and the message-box conventions.
#ifndef VORENTIL_MESSAGES_H_
#define VORENTIL_MESSAGES_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Ids of the string table in res/vorentil.rc.
enum MessageId : std::uint32_t {
  kMsgNotAdmin = 101,
  kMsgAskPluginAndCsp = 102,
  kMsgAskPlugin = 103,
  kMsgCaption = 104,
  kMsgCspFailed = 105,
  kMsgPluginFailed = 106,
  kMsgRebootPluginAndCsp = 107,
  kMsgRebootPlugin = 108,
  kMsgDonePluginAndCsp = 109,
  kMsgDonePlugin = 110,
  kMsgRebootFailed = 111,
  kMsgOsTooOld = 116,
  kMsgWin2000NeedsSp4 = 117,
  kMsgWinXpNeedsSp2 = 118,
  kMsgWin2003NeedsSp2 = 119,
  kMsgVersionQueryFailed = 121,
  kMsgAskPluginAndUcsp = 122,
  kMsgRebootPluginAndUcsp = 123,
  kMsgDonePluginAndUcsp = 124,
  kMsgAskAll = 125,
  kMsgRebootAll = 126,
  kMsgDoneAll = 127,
  kMsgUpdateCaption = 128,
  kMsgErrorCaption = 129,
  kMsgInstalledVersionUnknown = 131,
  kMsgPackageOpenFailed = 133,
  kMsgPackageVersionUnknown = 134,
  kMsgPackageNotFound = 139,
  kMsgHide = 142,
  kMsgOptions = 143,
  kMsgEnvironmentUnknown = 144,
  kMsgAskReinstall = 147,
  kMsgNewerInstalled = 150,
  kMsgProductCodeUnknown = 151,
  kMsgSystemFolderUnknown = 152,
};

// Looks `id` up in the string table of the program's own module and, when the entry exists and
// is not empty, replaces *destination with it and returns true. Otherwise returns false and
// leaves *destination as it was. The block is found language-neutrally (FindResourceExW with
// language 0, then FindResourceW) and read in the string-table format: block id / 16 + 1, entry
// id % 16, each entry a 16-bit length and that many UTF-16 units. A block shorter than its
// entries claim counts as not found.
bool LoadMessage(WindowsApi& win, std::uint32_t id, std::u16string* destination);

// The text of `id`, or an empty string when the table has no such entry.
std::u16string MessageText(WindowsApi& win, std::uint32_t id);

// Shows a message box without owner window with the texts of the two ids; returns the button.
int ShowMessage(WindowsApi& win, std::uint32_t textId, std::uint32_t captionId,
                std::uint32_t style);

// Writes `value` in decimal (format "%u").
std::u16string DecimalText(std::uint32_t value);

// The text of an installation failure: message `id`, ": ", the code in decimal, ".\n", and then
// "Install log: <logPath>" when logPath is not empty and names a file whose status can be read.
std::u16string InstallFailureText(WindowsApi& win, std::uint32_t id, std::uint32_t code,
                                  const std::u16string& logPath);

}  // namespace vorentil

#endif  // VORENTIL_MESSAGES_H_
