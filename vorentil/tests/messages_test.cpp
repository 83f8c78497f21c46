// The message table as the program carries it, read through LoadMessage.
#include "messages.h"

#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::SimTest;

// Each test reads through the fixture's simulated machine `win`; its resources hold the program's
// string blocks, keyed by type, block number and language, and LoadMessage takes that machine as
// its first argument.
class MessagesTest : public SimTest {};

TEST_F(MessagesTest, EveryEntryHasItsText) {
  // The ids run from 101 to 152 with gaps: 112 to 115, 120, 130, 132, 135 to 138, 140, 141, 145,
  // 146, 148 and 149. The counting loop below relies on every gap loading nothing.
  const struct {
    std::uint32_t id;
    const char16_t* text;
  } kTable[] = {
      {101, u"Программа должна быть запущена от имени администратора."},
      {102, u"Установить Veltra ЭЦП Browser plug-in и CSP?"},
      {103, u"Установить Veltra ЭЦП Browser plug-in?"},
      {104, u"Veltra ЭЦП Browser plug-in"},
      {105, u"В процессе установки Veltra CSP возникла ошибка"},
      {106, u"В процессе установки или обновления Veltra ЭЦП Browser plug-in возникла ошибка"},
      {107,
       u"Veltra ЭЦП Browser plug-in и CSP успешно установлены.\nДля корректной работы Veltra ЭЦП "
       u"Browser plug-in и CSP необходимо перезагрузить компьютер.\nПроизвести перезагрузку "
       u"сейчас?"},
      {108,
       u"Veltra ЭЦП Browser plug-in успешно установлен.\nДля корректной работы Veltra ЭЦП Browser "
       u"plug-in необходимо перезагрузить компьютер.\nПроизвести перезагрузку сейчас?"},
      {109,
       u"Veltra ЭЦП Browser plug-in и CSP успешно установлены.\nДля корректной работы Veltra ЭЦП "
       u"Browser plug-in и CSP может потребоваться перезапустить браузер."},
      {110,
       u"Veltra ЭЦП Browser plug-in успешно установлен.\nДля корректной работы Veltra ЭЦП Browser "
       u"plug-in может потребоваться перезапустить браузер."},
      {111, u"Не удалось произвести перезагрузку.\nПерезагрузите компьютер вручную."},
      {116, u"Установка продукта не возможна на ОС старше Windows 2000."},
      {117, u"Для установки продукта на Windows 2000 требуется пакет обновлений SP4."},
      {118, u"Для установки продукта на Windows XP требуется пакет обновлений SP2."},
      {119, u"Для установки продукта на Windows 2003 требуется пакет обновлений SP2."},
      {121,
       u"Для установки продукта на Windows Vista или Windows 2008 требуется пакет обновлений SP2."},
      {122, u"Установить Veltra ЭЦП Browser plug-in и УЭК CSP?"},
      {123,
       u"Veltra ЭЦП Browser plug-in и УЭК CSP успешно установлены.\nДля корректной работы Veltra "
       u"ЭЦП Browser plug-in и УЭК CSP необходимо перезагрузить компьютер.\nПроизвести "
       u"перезагрузку сейчас?"},
      {124,
       u"Veltra ЭЦП Browser plug-in и УЭК CSP успешно установлены.\nДля корректной работы Veltra "
       u"ЭЦП Browser plug-in и УЭК CSP может потребоваться перезапустить браузер."},
      {125, u"Установить Veltra ЭЦП Browser plug-in, CSP и УЭК CSP?"},
      {126,
       u"Veltra ЭЦП Browser plug-in, CSP и УЭК CSP успешно установлены.\nДля корректной работы "
       u"Veltra ЭЦП Browser plug-in, CSP и UCSP необходимо перезагрузить компьютер.\nПроизвести "
       u"перезагрузку сейчас?"},
      {127,
       u"Veltra ЭЦП Browser plug-in, CSP и UCSP успешно установлены.\nДля корректной работы Veltra "
       u"ЭЦП Browser plug-in, CSP и УЭК CSP может потребоваться перезапустить браузер."},
      {128, u"Обновление"},
      {129, u"Ошибка"},
      {131, u"Невозможно узнать версию установленного msi-пакета."},
      {133, u"Невозможно открыть новый msi-пакет."},
      {134, u"Невозможно узнать версию нового msi-пакета."},
      {139, u"Невозможно найти msi-пакет."},
      {142, u"Скрыть"},
      {143, u"Опции"},
      {144, u"Невозможно узнать значение переменной окружения."},
      {147, u"Эта версия Veltra ЭЦП Browser plug-in уже установлена. Переустановить?"},
      {150, u"Более новая версия Veltra ЭЦП Browser plug-in уже установлена."},
      {151, u"Невозможно найти ProductCode msi-пакета."},
      {152, u"Невозможно узнать путь системной директории."},
  };
  for (const auto& entry : kTable) {
    // Starting from a non-empty value shows that a successful load replaces the destination
    // instead of appending to it.
    std::u16string text = u"untouched";
    EXPECT_TRUE(LoadMessage(win, entry.id, &text)) << entry.id;
    // Both sides are compared in their UTF-8 form, with the id attached so a failing row names
    // itself.
    EXPECT_EQ(Utf8(text), Utf8(entry.text)) << entry.id;
  }
  // Exactly these ids and no others: the blocks hold nothing between or around them.
  int found = 0;
  // 16 * 12 = 192 covers ids 0 to 191, that is string blocks 1 to 12 of 16 ids each (block = id /
  // 16 + 1). This reaches past the highest id, 152, which lies in block 10 (152 / 16 = 9, plus 1).
  for (std::uint32_t id = 0; id < 16 * 12; ++id) {
    std::u16string text;
    if (LoadMessage(win, id, &text)) ++found;
  }
  // Any id outside the table that loaded would push the count above the table's size.
  EXPECT_EQ(found, static_cast<int>(std::size(kTable)));
}

// For example, 104 / 16 = 6, plus 1 gives block 7, the block the loads below must find.
TEST_F(MessagesTest, TheTableIsRussianAndFoundLanguageNeutrally) {
  // Block 7 holds ids 96 to 111.
  EXPECT_EQ(win.resources.count({win::kRtString, 7, win::kLangRussian}), 1u);
  std::u16string text;
  ASSERT_TRUE(LoadMessage(win, 104, &text));
  ASSERT_FALSE(win.resourceCalls.empty());
  // The first lookup asks for type 6, block 7 and language 0. The block is stored under Russian,
  // so the search must find it without naming a language.
  EXPECT_EQ(win.resourceCalls[0], "FindResourceExW 6 7 0");
}

TEST_F(MessagesTest, FallsBackToFindResourceW) {
  // Once the language-specific lookup fails, the load must still succeed through FindResourceW. Id
  // 129 lies in block 9 (129 / 16 = 8, plus 1), and that call records its name, 9, before its
  // type, 6.
  win.findResourceExFails = true;
  std::u16string text;
  ASSERT_TRUE(LoadMessage(win, 129, &text));
  EXPECT_EQ(text, u"Ошибка");
  EXPECT_EQ(win.resourceCalls.back(), "FindResourceW 9 6");
}

TEST_F(MessagesTest, MissingEntriesLeaveTheDestinationAlone) {
  // 100: empty entry of an existing block; 120: gap; 153: past the table; 4000: missing block.
  for (std::uint32_t id : {100u, 112u, 120u, 153u, 4000u}) {
    std::u16string text = u"kept";
    EXPECT_FALSE(LoadMessage(win, id, &text)) << id;
    EXPECT_EQ(text, u"kept") << id;
  }
}

TEST_F(MessagesTest, DamagedBlocksReadAsNotFound) {
  // A block whose lengths run past its end must not be read beyond it.
  auto& block = win.resources[{win::kRtString, 7, win::kLangRussian}];
  // `whole` keeps the original bytes, so each cut starts again from the full block rather than
  // from the previous cut.
  const std::vector<std::uint8_t> whole = block;
  // Each entry is a 16-bit length followed by that many 16-bit units. Reaching 111, the last of
  // the 16 entries, therefore walks the whole block. Cut at 0, at 1 (half a length) or two bytes
  // short of the end, the walk runs out and must report not found.
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{17}, whole.size() - 2}) {
    block.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    std::u16string text = u"kept";
    EXPECT_FALSE(LoadMessage(win, 111, &text)) << cut;
    EXPECT_EQ(text, u"kept");
  }
  // Entry 0 claiming more units than the block holds.
  block = {0xFF, 0xFF, 0x41, 0x00};
  std::u16string text = u"kept";
  EXPECT_FALSE(LoadMessage(win, 96, &text));
  EXPECT_FALSE(LoadMessage(win, 97, &text));
  EXPECT_EQ(text, u"kept");
}

TEST(DecimalTextTest, WritesUnsignedDecimal) {
  EXPECT_EQ(DecimalText(0), u"0");
  EXPECT_EQ(DecimalText(1603), u"1603");
  // 4294967295 is the largest 32-bit unsigned value, the widest output at ten digits.
  EXPECT_EQ(DecimalText(4294967295u), u"4294967295");
}

}  // namespace
}  // namespace vorentil
