#include "notes/shell/LegacyText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QList>

namespace notes {
namespace {

LegacyCodePage& page() {
  static LegacyCodePage p = LegacyCodePage::Gbk;
  return p;
}

// Bytes of one code point; ASCII is the common case and never needs the encoder.
int charBytes(char32_t cp, QStringEncoder& enc) {
  if (cp < 0x80) return 1;
  QString s = QString::fromUcs4(&cp, 1);
  QByteArray b = enc.encode(s);
  if (enc.hasError() || b.isEmpty()) {
    enc.resetState();
    return 2;
  }
  return int(b.size());
}

}  // namespace

LegacyCodePage CurrentCodePage() { return page(); }
void SetCodePage(LegacyCodePage p) { page() = p; }
const char* CodePageName(LegacyCodePage p) { return p == LegacyCodePage::Big5 ? "Big5" : "GBK"; }

int LegacyByteLength(const QString& text) {
  QStringEncoder enc(CodePageName(page()), QStringConverter::Flag::Stateless);
  int total = 0;
  for (char32_t cp : text.toUcs4()) total += charBytes(cp, enc);
  return total;
}

QString LegacyByteCut(const QString& text, int maxBytes) {
  if (maxBytes <= 0) return {};
  // Fast path: a text of n UTF-16 units never takes more than 2n legacy bytes... except
  // surrogate pairs, which are one character of two units and count 2 here as well.
  if (text.size() * 2 <= maxBytes) return text;
  QStringEncoder enc(CodePageName(page()), QStringConverter::Flag::Stateless);
  int total = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    char32_t cp = text.at(i).unicode();
    qsizetype units = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      units = 2;
    }
    int n = charBytes(cp, enc);
    if (total + n > maxBytes) break;
    total += n;
    i += units;
  }
  return text.left(i);
}

QString TrimBlanks(const QString& text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
  while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

QString TrimAndCut(const QString& text, int maxBytes) { return LegacyByteCut(TrimBlanks(text), maxBytes); }

QByteArray ToLegacy(const QString& text) {
  QStringEncoder enc(CodePageName(page()));
  return enc.encode(text);
}

QString FromLegacy(const QByteArray& bytes) {
  QStringDecoder dec(CodePageName(page()));
  return dec.decode(bytes);
}

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString s = dec.decode(bytes);
  return !dec.hasError();
}

}  // namespace notes
