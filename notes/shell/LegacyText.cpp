#include "notes/shell/LegacyText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QList>
#include <optional>
#include <vector>

#include "notes/shell/Utf8.h"

namespace notes {
namespace {

LegacyCodePage& page() {
  static LegacyCodePage p = LegacyCodePage::Gbk;
  return p;
}

// One converter per thread and code page, made once and kept: building a converter costs more
// than measuring a whole record with it.
struct Converters {
  LegacyCodePage made = LegacyCodePage::Gbk;
  std::optional<QStringEncoder> measure;  // stateless, for byte counts
  std::optional<QStringEncoder> encoder;
  std::optional<QStringDecoder> decoder;
  // Bytes per BMP code point once measured (0: not yet): a book's texts use few characters.
  std::vector<quint8> width;
};

Converters& converters() {
  thread_local Converters c;
  if (!c.measure || c.made != page()) {
    c.made = page();
    c.measure.emplace(CodePageName(c.made), QStringConverter::Flag::Stateless);
    c.encoder.emplace(CodePageName(c.made));
    c.decoder.emplace(CodePageName(c.made));
    c.width.assign(0x10000, 0);
  }
  return c;
}

int measureOne(char32_t cp, QStringEncoder& enc) {
  const QString s = QString::fromUcs4(&cp, 1);
  const QByteArray b = enc.encode(s);
  if (enc.hasError() || b.isEmpty()) {
    enc.resetState();
    return 2;
  }
  return int(b.size());
}

// Bytes of one code point; ASCII is the common case and never needs the encoder.
int charBytes(char32_t cp, Converters& c) {
  if (cp < 0x80) return 1;
  if (cp >= 0x10000) return measureOne(cp, *c.measure);
  quint8& w = c.width[cp];
  if (!w) w = quint8(measureOne(cp, *c.measure));
  return w;
}

}  // namespace

LegacyCodePage CurrentCodePage() { return page(); }
void SetCodePage(LegacyCodePage p) { page() = p; }
const char* CodePageName(LegacyCodePage p) { return p == LegacyCodePage::Big5 ? "Big5" : "GBK"; }

int LegacyByteLength(const QString& text) {
  Converters* c = nullptr;
  int total = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t cp = text.at(i).unicode();
    if (cp < 0x80) {
      ++total;
      continue;
    }
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    }
    if (!c) c = &converters();
    total += charBytes(cp, *c);
  }
  return total;
}

int LegacyByteLengthUtf8(QByteArrayView utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const qsizetype n = utf8.size();
  Converters* c = nullptr;
  int total = 0;
  for (qsizetype i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++total;
      ++i;
      continue;
    }
    // Each character as the bytes hold it, a leading U+FEFF too: it is stored and takes its
    // bytes like any other. A byte that is no part of a well-formed character counts as the
    // U+FFFD Qt reads it as.
    char32_t cp = 0;
    const int bytes = DecodeUtf8(p + i, n - i, cp);
    if (!c) c = &converters();
    total += charBytes(bytes ? cp : kUtf8Replacement, *c);
    i += bytes ? bytes : 1;
  }
  return total;
}

QString LegacyByteCut(const QString& text, int maxBytes) {
  if (maxBytes <= 0) return {};
  // Fast path: a text of n UTF-16 units never takes more than 2n legacy bytes... except
  // surrogate pairs, which are one character of two units and count 2 here as well.
  if (text.size() * 2 <= maxBytes) return text;
  Converters& c = converters();
  int total = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    char32_t cp = text.at(i).unicode();
    qsizetype units = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      units = 2;
    }
    int n = charBytes(cp, c);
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
  QStringEncoder& enc = *converters().encoder;
  enc.resetState();
  return enc.encode(text);
}

QString FromLegacy(const QByteArray& bytes) {
  QStringDecoder& dec = *converters().decoder;
  dec.resetState();
  return dec.decode(bytes);
}

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString s = dec.decode(bytes);
  return !dec.hasError();
}

}  // namespace notes
