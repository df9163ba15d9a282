#pragma once
// The legacy code page: texts are kept as Unicode, but every length limit of the address book
// counts bytes the way the old single/double-byte code page stored them (GBK for simplified
// Chinese, Big5 for traditional Chinese).

#include <QByteArray>
#include <QString>

namespace notes {

enum class LegacyCodePage { Gbk, Big5 };

// The code page that goes with the built-in language (see Language.h); settable for tests.
LegacyCodePage CurrentCodePage();
void SetCodePage(LegacyCodePage page);
const char* CodePageName(LegacyCodePage page);  // "GBK" / "Big5"

// Bytes the text takes in the legacy code page. A character the code page cannot hold counts
// as two bytes (what the old platform's replacement would have cost at most).
int LegacyByteLength(const QString& text);
// The same count for a text held as UTF-8, read straight from the bytes: the length of the
// characters they hold as Qt reads them (a broken sequence as U+FFFD), with a leading U+FEFF
// counted too (QString::fromUtf8 drops it).
int LegacyByteLengthUtf8(QByteArrayView utf8);

// The longest prefix of text that fits into maxBytes bytes; never splits a character
// (neither a double-byte character nor a surrogate pair).
QString LegacyByteCut(const QString& text, int maxBytes);

// Blanks (U+0020) removed at both ends; tabs, line breaks and ideographic spaces stay, so a
// note indented with "　　" or ending in a line break keeps them.
QString TrimBlanks(const QString& text);

// Trim blanks, then cut: the store's rule for every value it writes.
QString TrimAndCut(const QString& text, int maxBytes);

// Encoding and decoding, for files written in the legacy code page.
QByteArray ToLegacy(const QString& text);
QString FromLegacy(const QByteArray& bytes);

// True when bytes are well-formed UTF-8 (used to tell UTF-8 files from legacy ones).
bool IsValidUtf8(const QByteArray& bytes);

}  // namespace notes
