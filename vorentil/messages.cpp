/*
 * Reads entries from the program's own string-table resource by walking its blocks by hand,
 * without LoadString. MessageText and ShowMessage build on LoadMessage and yield empty text for a
 * missing entry. DecimalText and InstallFailureText assemble the failure texts shown by the
 * install steps.
 */
#include "messages.h"

namespace vorentil {

bool LoadMessage(WindowsApi& win, std::uint32_t id, std::u16string* destination) {
  const ModuleHandle module = win.GetModuleHandleW(nullptr);
  // Example: id 105 lies in block 105/16+1 = 7, at entry 105%16 = 9.
  const auto block = static_cast<std::uint16_t>(id / 16 + 1);
  // The table exists in one language only, so the neutral search finds it on every system.
  ResourceHandle resource = win.FindResourceExW(module, win::kRtString, block, 0);
  if (resource == ResourceHandle::kNone)
    resource = win.FindResourceW(module, block, win::kRtString);
  if (resource == ResourceHandle::kNone) return false;
  const std::uint32_t size = win.SizeofResource(module, resource);
  const ResourceData data = win.LoadResource(module, resource);
  const auto* bytes = static_cast<const unsigned char*>(win.LockResource(data));
  if (bytes == nullptr) return false;

  // Walk the entries before ours; every length is checked against the block's size so that a
  // damaged block reads as "not found" instead of running past its end.
  std::uint32_t offset = 0;
  auto readLength = [&](std::uint16_t* length) {
    // Testing size < 2 first keeps size - 2 from wrapping around below zero.
    if (size < 2 || offset > size - 2) return false;
    *length = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    offset += 2;
    return true;
  };
  std::uint16_t length = 0;
  for (std::uint32_t entry = 0; entry < id % 16; ++entry) {
    if (!readLength(&length)) return false;
    // Comparing against the remaining bytes halved keeps offset + 2*length within size without
    // overflow.
    if (length > (size - offset) / 2) return false;
    offset += 2u * length;
  }
  // An empty entry counts as missing, leaving *destination untouched.
  if (!readLength(&length) || length == 0 || length > (size - offset) / 2) return false;
  std::u16string text(length, u'\0');
  for (std::uint16_t i = 0; i < length; ++i) {
    // Each unit is stored little-endian, low byte first.
    text[i] = static_cast<char16_t>(bytes[offset + 2u * i] | (bytes[offset + 2u * i + 1] << 8));
  }
  *destination = std::move(text);
  return true;
}

std::u16string MessageText(WindowsApi& win, std::uint32_t id) {
  std::u16string text;
  // The result is ignored: on failure text stays empty.
  LoadMessage(win, id, &text);
  return text;
}

int ShowMessage(WindowsApi& win, std::uint32_t textId, std::uint32_t captionId,
                std::uint32_t style) {
  return win.MessageBoxW(WindowHandle::kNone, MessageText(win, textId), MessageText(win, captionId),
                         style);
}

std::u16string DecimalText(std::uint32_t value) {
  std::u16string digits;
  do {
    // Digits are put in front one by one: 1602 builds "2", "02", "602", "1602"; the do-while makes
    // 0 give "0".
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

std::u16string InstallFailureText(WindowsApi& win, std::uint32_t id, std::uint32_t code,
                                  const std::u16string& logPath) {
  std::u16string text = MessageText(win, id) + u": " + DecimalText(code) + u".\n";
  // A WStat result of 0 means the file's status could be read, taken here as the log existing.
  if (!logPath.empty() && win.WStat(logPath) == 0) text += u"Install log: " + logPath;
  return text;
}

}  // namespace vorentil
