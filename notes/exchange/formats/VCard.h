#pragma once
// vCard files (2.1, 3.0 = RFC 2426, 4.0 = RFC 6350): cards as lists of properties, read and
// written without losing any. A card keeps every property it was read with, in order, with
// the unfolded line it came from, so properties nobody touched are written back as they were.
// The mapping onto the book's fields lives in core/VCardMapping.h.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <vector>

namespace notes {

enum class VCardVersion { V21, V30, V40 };

struct VCardParam {
  QString name;  // upper case; empty for a bare 2.1 value ("TEL;CELL" is name "" value "CELL")
  QStringList values;
};

struct VCardProperty {
  QString group;  // "item1" of "item1.TEL", else empty
  QString name;   // upper case
  std::vector<VCardParam> params;
  QString value;  // the value text after transfer decoding (quoted-printable and charset),
                  // with its escapes still in place; see Text() and Components()
  QByteArray original;  // the unfolded line as read (UTF-8); empty for a new or changed property

  // All values of a parameter, upper-cased for TYPE; a 2.1 bare value counts as a TYPE.
  QStringList param(const QString& name) const;
  bool hasType(const QString& type) const;  // TYPE=... (any letter case), also 2.1's bare "CELL"
  void setParam(const QString& name, const QStringList& values);
  void removeParam(const QString& name);
};

struct VCard {
  VCardVersion version = VCardVersion::V30;
  std::vector<VCardProperty> properties;

  // The first property of that name, or nullptr.
  const VCardProperty* find(const QString& name) const;
  std::vector<const VCardProperty*> all(const QString& name) const;
};

// One escaped value as plain text: "\n" is a line break, "\," "\;" "\\" the character.
QString VCardUnescape(const QString& value);
// Plain text escaped for a value (in a structured value, also ";").
QString VCardEscape(const QString& text, bool structured = false);
// A structured value (N, ADR, ORG) split at its unescaped ";", each part unescaped.
QStringList VCardComponents(const QString& value);
// A list value (CATEGORIES, NICKNAME) split at its unescaped ",", each part unescaped.
QStringList VCardList(const QString& value);

// Binary content of a property: ENCODING=b / BASE64 (2.1, 3.0) or a data: URI (4.0). Empty
// (and isUri true) for a reference by URI, which we do not fetch.
QByteArray VCardBinary(const VCardProperty& p, bool* isUri = nullptr);

struct VCardReadResult {
  std::vector<VCard> cards;
  int brokenLines = 0;     // lines that were not properties (skipped)
  bool truncated = false;  // the file ended inside a card (the card read so far is kept last)
  QString encoding;        // what the file's text was read as
  int badBytes = 0;        // bytes that were not valid in that encoding (replaced)
};

// Reads every card of a file's bytes. The file's text is UTF-8 or UTF-16 by BOM, else UTF-8
// when valid, else a legacy code page told by how plausible the text reads (GBK, Big5 or
// windows-1252), or forcedEncoding when given; a quoted-printable value is decoded by its
// CHARSET (else the same way).
VCardReadResult ReadVCards(const QByteArray& bytes, const QString& forcedEncoding = {});

// Incremental form of ReadVCards for large files: feed bytes, take cards as they complete.
class VCardReader {
 public:
  explicit VCardReader(const QString& forcedEncoding = {});
  // A reader whose cards are only read, never written back, need not keep each property's
  // original line (VCardProperty::original stays empty).
  void setKeepOriginal(bool keep) { keepOriginal_ = keep; }
  // Appends bytes; complete cards become available through take().
  void feed(const QByteArray& bytes);
  // No more bytes: a card still open is kept (and truncated is set).
  void finish();
  bool hasCard() const { return !ready_.empty(); }
  VCard take();
  int brokenLines() const { return brokenLines_; }
  bool truncated() const { return truncated_; }
  QString encoding() const { return encoding_; }
  int badBytes() const { return badBytes_; }

 private:
  void decideEncoding();
  void append(const QByteArray& bytes);
  // A property's name, group and parameters as read from the bytes before its ":".
  struct Head {
    QByteArray bytes;
    QString group, name;
    std::vector<VCardParam> params;
    QString charset;
    bool qp = false;
  };
  const Head& head(QByteArrayView bytes);
  void line(QByteArrayView raw);
  void property(QByteArray& unfolded);  // may take the bytes (as the original line)
  // knownUtf8: the caller already checked that bytes are valid UTF-8.
  QString decodeText(QByteArrayView bytes, bool knownUtf8);
  QByteArray raw_;     // the first bytes, until the byte-order mark is known
  QByteArray buffer_;  // UTF-8 (or the file's own bytes) not yet split into lines
  QStringDecoder utf16Decoder_;
  QByteArray pending_;  // the logical line being unfolded
  bool pendingQp_ = false;
  bool pendingBase64_ = false;  // the logical line is a base64 value (2.1 may leave it unindented)
  QString forced_;
  QString encoding_;
  QString legacy_;  // the code page of values that are not UTF-8, once one was seen
  bool encodingKnown_ = false;
  bool keepOriginal_ = true;
  // The heads seen so far: every card repeats nearly the same ones, in the same order.
  std::vector<Head> heads_;
  size_t lastHead_ = 0;
  Head oneOff_;  // a head read when the list is full
  bool utf16_ = false;
  bool inCard_ = false;
  VCard card_;
  size_t lastSize_ = 0;  // properties of the card read last
  std::vector<VCard> ready_;
  size_t readyPos_ = 0;
  int brokenLines_ = 0;
  bool truncated_ = false;
  int badBytes_ = 0;
};

// A property line for version, built from its parts (group, name, parameters, value as given:
// escape it first with VCardEscape), without folding.
QByteArray VCardPropertyLine(const VCardProperty& p);

// One card's text: BEGIN, VERSION, the properties (their original line where they have one),
// END; CR LF line ends, lines folded at 75 octets without splitting a character.
QByteArray WriteVCard(const VCard& card);

// A folded line (CR LF ended).
QByteArray VCardFold(const QByteArray& line);

// "JPEG", "PNG", "GIF" by the bytes' signature; empty when unknown.
QString ImageTypeOf(const QByteArray& bytes);

}  // namespace notes
