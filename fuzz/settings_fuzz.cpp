// Input: byte 0 picks section and key, byte 1 the code page, bytes 2..3 the length of the value
// that follows; the rest is the file.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "notes/shell/LegacyText.h"
#include "notes/shell/Settings.h"

namespace {

QString asciiTrimmed(QString s) {
  auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v'; };
  while (!s.isEmpty() && blank(s.back())) s.chop(1);
  while (!s.isEmpty() && blank(s.front())) s.remove(0, 1);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace notes;
  if (size < 4) return 0;
  static const char* const sections[] = {"Default",  "default",     "AdvanceSetting",
                                         "Messages", "RecentFiles", "中文"};
  static const char* const keys[] = {"Font", "LanguageFile", "1", "12001", "GeneralText", "键"};
  const QString section = QString::fromUtf8(sections[data[0] % 6]);
  const QString key = QString::fromUtf8(keys[(data[0] / 6) % 6]);
  SetCodePage(data[1] & 1 ? LegacyCodePage::Big5 : LegacyCodePage::Gbk);
  const size_t valueLength = std::min<size_t>(size - 4, size_t(data[2]) | (size_t(data[3]) << 8));
  const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data + 4), qsizetype(valueLength));
  const QByteArray file(reinterpret_cast<const char*>(data + 4 + valueLength),
                        qsizetype(size - 4 - valueLength));

  (void)IniValueIn(file, section, key, QStringLiteral("d"));
  (void)IniNumber(value);
  (void)IniColour(value);

  const QByteArray written = IniWithKey(file, section, key, value);
  QString expected = value;
  expected.replace(u'\r', u' ').replace(u'\n', u' ');
  expected = LegacyByteCut(asciiTrimmed(expected), kIniValueMaxBytes);
  if (IniValueIn(written, section, key, QStringLiteral("d")) != expected) std::abort();
  return 0;
}
