#include "notes/exchange/formats/VCard.h"

#include <QStringDecoder>
#include <array>
#include <cstring>
#include <QStringEncoder>
#include <string_view>
#include <unordered_map>

#include "notes/exchange/formats/TextFile.h"
#include "notes/shell/LegacyText.h"

namespace notes {

namespace {

bool IsQpName(const QString& s) { return s.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0; }

QByteArray DecodeQuotedPrintable(const QByteArray& in) {
  QByteArray out;
  out.reserve(in.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (qsizetype i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c != '=') {
      out += c;
      continue;
    }
    if (i + 2 < in.size() + 0 && hex(in[i + 1]) >= 0 && hex(in[i + 2]) >= 0) {
      out += char(hex(in[i + 1]) * 16 + hex(in[i + 2]));
      i += 2;
    } else if (i + 1 < in.size() && (in[i + 1] == '\r' || in[i + 1] == '\n')) {
      // A soft line break that survived unfolding.
      ++i;
      if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
    } else if (i + 1 == in.size()) {
      // A trailing "=" is a soft break with nothing after it.
    } else {
      out += c;
    }
  }
  return out;
}

// Decodes with a named encoding; counts what the decoder could not take.
QString DecodeNamed(const QByteArray& bytes, const QString& name, int* bad) {
  auto enc = QStringConverter::encodingForName(name.toLatin1().constData());
  if (enc) {
    QStringDecoder d(*enc);
    QString s = d.decode(bytes);
    if (bad) *bad += int(s.count(QChar::ReplacementCharacter));
    return s;
  }
  QStringDecoder d(name.toLatin1().constData());
  if (!d.isValid()) return QString::fromUtf8(bytes);
  QString s = d.decode(bytes);
  if (bad) *bad += int(s.count(QChar(0xF8F5))) + int(s.count(QChar::ReplacementCharacter));
  return s;
}

QString LegacyName() { return QString::fromLatin1(CurrentCodePage() == LegacyCodePage::Big5 ? "Big5" : "GB18030"); }

// Splits a raw (unfolded) line into "group.name;params" and the value at the first ":" that
// is not inside a quoted parameter value.
qsizetype ValueColon(QByteArrayView line) {
  // Most heads have no quoted value: the first ":" is the one.
  const char* const data = line.data();
  const auto* colon = static_cast<const char*>(std::memchr(data, ':', size_t(line.size())));
  if (!colon) return -1;
  if (!std::memchr(data, '"', size_t(colon - data))) return colon - data;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    else if (c == ':' && !quoted) return i;
  }
  return -1;
}

// Calls part(view) for each piece of s between separators outside double quotes.
template <typename Part>
void SplitOutsideQuotes(QByteArrayView s, char sep, Part&& part) {
  bool quoted = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == sep && !quoted) {
      part(s.sliced(start, i - start));
      start = i + 1;
    }
  }
  part(s.sliced(start));
}

// word (upper case) anywhere in s, in any letter case.
bool ContainsWord(QByteArrayView s, QByteArrayView word) {
  const qsizetype n = word.size();
  for (qsizetype i = 0; i + n <= s.size(); ++i) {
    qsizetype j = 0;
    while (j < n) {
      char c = s[i + j];
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      if (c != word[j]) break;
      ++j;
    }
    if (j == n) return true;
  }
  return false;
}

// "QUOTED-PRINTABLE" anywhere in s, in any letter case.
bool ContainsQp(QByteArrayView s) { return ContainsWord(s, "QUOTED-PRINTABLE"); }

// A line that can only be more of a base64 value: base64 letters, no ":" of a property.
bool IsBase64Line(QByteArrayView s) {
  if (s.isEmpty()) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
          c == '='))
      return false;
  return true;
}

bool AllBlank(QByteArrayView s) { return s.trimmed().isEmpty(); }

// The property names, parameter names and parameter values nearly every card repeats, each one
// string shared by every line that has it, instead of a new string per line.
const QString* KnownWord(QByteArrayView bytes) {
  static const auto words = [] {
    std::unordered_map<std::string_view, QString> w;
    for (const char* s :
         {"BEGIN", "END", "VERSION", "FN", "N", "NICKNAME", "PHOTO", "BDAY", "ADR", "LABEL", "TEL", "EMAIL",
          "MAILER", "TZ", "GEO", "TITLE", "ROLE", "LOGO", "AGENT", "ORG", "CATEGORIES", "NOTE", "PRODID", "REV",
          "SORT-STRING", "SOUND", "UID", "URL", "CLASS", "KEY", "GENDER", "KIND", "LANG", "IMPP", "RELATED",
          "ANNIVERSARY", "X-GENDER", "X-QQ", "X-OICQ", "X-ICQ", "X-SPOUSE", "X-ALTBDAY", "X-ORVIK-INITIALS",
          "TYPE", "ENCODING", "CHARSET", "VALUE", "PREF", "LANGUAGE", "CALSCALE", "X-SERVICE-TYPE", "CELL",
          "WORK", "HOME", "VOICE", "FAX", "PAGER", "INTERNET", "JPEG", "PNG", "GIF", "b", "B", "BASE64",
          "QUOTED-PRINTABLE", "UTF-8", "cell", "work", "home", "voice", "fax", "pager", "internet", "pref",
          "jpeg", "png", "uri", "text", "chinese", "1"})
      w.emplace(std::string_view(s), QString::fromLatin1(s));
    return w;
  }();
  const auto it = words.find(std::string_view(bytes.data(), size_t(bytes.size())));
  return it == words.end() ? nullptr : &it->second;
}

// A parameter value (or a 2.1 bare one) as text.
QString WordText(QByteArrayView bytes) {
  if (const QString* known = KnownWord(bytes)) return *known;
  return QString::fromUtf8(bytes);
}

// A property or parameter name, upper-cased.
QString NameText(QByteArrayView bytes) {
  char upper[24];
  if (bytes.size() <= qsizetype(sizeof upper)) {
    bool ascii = true;
    for (qsizetype i = 0; i < bytes.size() && ascii; ++i) {
      const char c = bytes[i];
      ascii = (c & 0x80) == 0;
      upper[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    // An ASCII name upper-cases letter by letter, as QString::toUpper does it.
    if (ascii)
      if (const QString* known = KnownWord(QByteArrayView(upper, bytes.size()))) return *known;
  }
  return QString::fromUtf8(bytes).toUpper();
}

// Base64 text as bytes, read leniently: whatever is not a base64 letter (blanks, line breaks,
// "=" padding) is passed over, and bits left at the end are dropped.
QByteArray Base64Bytes(QStringView text) {
  static const auto table = [] {
    std::array<signed char, 128> t;
    t.fill(-1);
    for (int i = 0; i < 26; ++i) {
      t[size_t('A' + i)] = char(i);
      t[size_t('a' + i)] = char(26 + i);
    }
    for (int i = 0; i < 10; ++i) t[size_t('0' + i)] = char(52 + i);
    t[size_t('+')] = 62;
    t[size_t('/')] = 63;
    return t;
  }();
  auto letter = [&](char16_t u) { return u < 128 ? int(table[u]) : -1; };
  QByteArray out(text.size() * 3 / 4 + 3, Qt::Uninitialized);
  char* o = out.data();
  const char16_t* at = text.utf16();
  const char16_t* const end = at + text.size();
  unsigned buf = 0;
  int bits = 0;
  while (at < end) {
    // Four letters in a row make three bytes; anything else goes one character at a time.
    if (bits == 0 && end - at >= 4) {
      const int a = letter(at[0]), b = letter(at[1]), c = letter(at[2]), d = letter(at[3]);
      if ((a | b | c | d) >= 0) {
        const unsigned v = unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6 | unsigned(d);
        *o++ = char(v >> 16);
        *o++ = char(v >> 8);
        *o++ = char(v);
        at += 4;
        continue;
      }
    }
    const int v = letter(*at++);
    if (v < 0) continue;
    buf = (buf << 6) | unsigned(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *o++ = char(buf >> bits);
      buf &= (1u << bits) - 1;
    }
  }
  out.truncate(o - out.constData());
  return out;
}

QString Unquote(QString v) {
  if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) return v.mid(1, v.size() - 2);
  return v;
}

}  // namespace

QStringList VCardProperty::param(const QString& pname) const {
  QStringList out;
  const bool type = pname.compare(QLatin1String("TYPE"), Qt::CaseInsensitive) == 0;
  for (const VCardParam& p : params) {
    if (p.name.compare(pname, Qt::CaseInsensitive) == 0 || (type && p.name.isEmpty()))
      out << p.values;
  }
  return out;
}

bool VCardProperty::hasType(const QString& type) const {
  for (const VCardParam& p : params) {
    if (!p.name.isEmpty() && p.name.compare(QLatin1String("TYPE"), Qt::CaseInsensitive) != 0) continue;
    for (const QString& v : p.values)
      if (v.compare(type, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

void VCardProperty::setParam(const QString& pname, const QStringList& values) {
  removeParam(pname);
  if (!values.isEmpty()) params.push_back({pname.toUpper(), values});
  original.clear();
}

void VCardProperty::removeParam(const QString& pname) {
  const bool type = pname.compare(QLatin1String("TYPE"), Qt::CaseInsensitive) == 0;
  std::erase_if(params, [&](const VCardParam& p) {
    return p.name.compare(pname, Qt::CaseInsensitive) == 0 || (type && p.name.isEmpty());
  });
  original.clear();
}

const VCardProperty* VCard::find(const QString& name) const {
  for (const VCardProperty& p : properties)
    if (p.name == name) return &p;
  return nullptr;
}

std::vector<const VCardProperty*> VCard::all(const QString& name) const {
  std::vector<const VCardProperty*> out;
  for (const VCardProperty& p : properties)
    if (p.name == name) out.push_back(&p);
  return out;
}

QString VCardUnescape(const QString& value) {
  if (!value.contains(u'\\')) return value;
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c == u'\\' && i + 1 < value.size()) {
      const QChar n = value[++i];
      if (n == u'n' || n == u'N')
        out += u'\n';
      else
        out += n;
    } else {
      out += c;
    }
  }
  return out;
}

QString VCardEscape(const QString& text, bool structured) {
  // Most values have nothing to escape.
  const auto special = [](QChar c) { return c == u'\\' || c == u',' || c == u';' || c == u'\r' || c == u'\n'; };
  qsizetype first = 0;
  while (first < text.size() && !special(text[first])) ++first;
  if (first == text.size()) return text;
  QString out;
  out.reserve(text.size() + 8);
  out.append(text.constData(), first);
  for (qsizetype i = first; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\') out += QLatin1String("\\\\");
    else if (c == u',') out += QLatin1String("\\,");
    else if (c == u';' && structured) out += QLatin1String("\\;");
    else if (c == u';') out += QLatin1String("\\;");
    else if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += QLatin1String("\\n");
    } else if (c == u'\n') out += QLatin1String("\\n");
    else out += c;
  }
  return out;
}

static QStringList SplitEscaped(const QString& value, QChar sep) {
  QStringList parts;
  parts.reserve(8);  // an address has seven parts
  qsizetype start = 0;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c == u'\\' && i + 1 < value.size()) {
      ++i;  // the escaped character is never a separator
    } else if (c == sep) {
      parts << VCardUnescape(value.mid(start, i - start));
      start = i + 1;
    }
  }
  parts << VCardUnescape(start == 0 ? value : value.mid(start));
  return parts;
}

QStringList VCardComponents(const QString& value) { return SplitEscaped(value, u';'); }
QStringList VCardList(const QString& value) {
  QStringList out;
  for (const QString& s : SplitEscaped(value, u','))
    if (!s.trimmed().isEmpty()) out << s.trimmed();
  return out;
}

QByteArray VCardBinary(const VCardProperty& p, bool* isUri) {
  if (isUri) *isUri = false;
  // Some writers escape the "," and ";" of a data: URI as if it were text.
  const QString v = VCardUnescape(p.value).trimmed();
  if (v.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
    const qsizetype comma = v.indexOf(u',');
    if (comma < 0) return {};
    const QString head = v.left(comma);
    const QByteArray data = v.mid(comma + 1).toLatin1();
    if (head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) return QByteArray::fromBase64(data);
    return QByteArray::fromPercentEncoding(data);
  }
  QStringList enc = p.param(QStringLiteral("ENCODING"));
  for (const VCardParam& bare : p.params)
    if (bare.name.isEmpty())
      for (const QString& b : bare.values)
        if (b.compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0) enc << b;
  for (const QString& e : enc)
    if (e.compare(QLatin1String("b"), Qt::CaseInsensitive) == 0 ||
        e.compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0)
      return Base64Bytes(v);
  // VALUE=uri, or a bare address: a reference we do not follow.
  if (isUri) *isUri = !v.isEmpty();
  return {};
}

// ---------------------------------------------------------------- reading

VCardReader::VCardReader(const QString& forcedEncoding) : forced_(forcedEncoding) {}

void VCardReader::append(const QByteArray& bytes) {
  if (utf16_)
    buffer_ += QString(utf16Decoder_.decode(bytes)).toUtf8();  // stateful: split units wait
  else
    buffer_ += bytes;
}

void VCardReader::decideEncoding() {
  encodingKnown_ = true;
  if (raw_.startsWith("\xEF\xBB\xBF")) {
    raw_.remove(0, 3);
    encoding_ = QStringLiteral("UTF-8");
  } else if (raw_.startsWith("\xFF\xFE") || raw_.startsWith("\xFE\xFF")) {
    utf16_ = true;
    const bool be = raw_.startsWith("\xFE\xFF");
    utf16Decoder_ = QStringDecoder(be ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    raw_.remove(0, 2);
    encoding_ = be ? QStringLiteral("UTF-16BE") : QStringLiteral("UTF-16LE");
  } else if (!forced_.isEmpty()) {
    encoding_ = forced_;
  }
}

void VCardReader::feed(const QByteArray& bytes) {
  if (!encodingKnown_) {
    raw_ += bytes;
    if (raw_.size() < 3) return;
    decideEncoding();
    const QByteArray first = std::exchange(raw_, {});
    append(first);
  } else {
    append(bytes);
  }
  qsizetype start = 0;
  for (;;) {
    const qsizetype nl = buffer_.indexOf('\n', start);
    if (nl < 0) break;
    QByteArrayView raw(buffer_.constData() + start, nl - start);
    if (raw.endsWith('\r')) raw.chop(1);
    line(raw);
    start = nl + 1;
  }
  buffer_.remove(0, start);
}

void VCardReader::finish() {
  if (!encodingKnown_) {
    decideEncoding();
    append(std::exchange(raw_, {}));
  }
  if (!buffer_.isEmpty()) {
    const QByteArray rest = std::exchange(buffer_, {});
    QByteArrayView raw(rest);
    if (raw.endsWith('\r')) raw.chop(1);
    line(raw);
  }
  if (!pending_.isEmpty()) {
    property(pending_);
    pending_.clear();
  }
  if (inCard_) {
    truncated_ = true;
    ready_.push_back(std::move(card_));
    card_ = {};
    inCard_ = false;
  }
}

VCard VCardReader::take() {
  VCard c = std::move(ready_[readyPos_++]);
  if (readyPos_ == ready_.size()) {
    ready_.clear();
    readyPos_ = 0;
  }
  return c;
}

void VCardReader::line(QByteArrayView raw) {
  // Folding: a line that starts with a blank or tab continues the logical line.
  if (!raw.isEmpty() && (raw[0] == ' ' || raw[0] == '\t') && !pending_.isEmpty()) {
    if (pendingQp_ && pending_.endsWith('=')) pending_.chop(1);
    pending_.append(raw.sliced(1));
    return;
  }
  // 2.1 quoted-printable: a value ending in "=" continues on the next line, indented or not.
  if (pendingQp_ && pending_.endsWith('=') && !raw.isEmpty()) {
    pending_.chop(1);
    pending_.append(raw);
    return;
  }
  // 2.1 base64 (a photo): its lines need not be indented; an empty line ends the value.
  if (pendingBase64_ && IsBase64Line(raw)) {
    pending_.append(raw);
    return;
  }
  if (!pending_.isEmpty()) property(pending_);
  // The buffer is reused from line to line unless the property took it.
  pending_.resize(0);
  pending_.append(raw);
  pendingQp_ = pendingBase64_ = false;
  const qsizetype colon = ValueColon(raw);
  if (colon > 0) {
    pendingQp_ = ContainsQp(raw.first(colon));
    pendingBase64_ = ContainsWord(raw.first(colon), "BASE64");
  }
}

QString VCardReader::decodeText(QByteArrayView bytes, bool knownUtf8) {
  if (utf16_) return QString::fromUtf8(bytes);
  if (!forced_.isEmpty()) return DecodeNamed(bytes.toByteArray(), forced_, &badBytes_);
  if (knownUtf8 || bytes.isValidUtf8()) {
    if (encoding_.isEmpty()) encoding_ = QStringLiteral("UTF-8");
    return QString::fromUtf8(bytes);
  }
  // A value that is not UTF-8: a legacy code page, as phones of the region wrote it. The first
  // such value decides which (GBK, Big5 or a Western one, by how plausible it reads), so every
  // value of the file is read the same way.
  if (legacy_.isEmpty()) {
    legacy_ = DecodeText(bytes.toByteArray()).encoding;
    if (legacy_.startsWith(QLatin1String("UTF"))) legacy_ = LegacyName();
  }
  if (encoding_.isEmpty() || encoding_ == QLatin1String("UTF-8")) encoding_ = legacy_;
  return DecodeNamed(bytes.toByteArray(), legacy_, &badBytes_);
}

const VCardReader::Head& VCardReader::head(QByteArrayView bytes) {
  // The next card most likely has the same property next: the search starts after the last one.
  const size_t n = heads_.size();
  for (size_t k = 1; k <= n; ++k) {
    const size_t i = (lastHead_ + k) % n;
    if (heads_[i].bytes.size() == bytes.size() && QByteArrayView(heads_[i].bytes) == bytes) {
      lastHead_ = i;
      return heads_[i];
    }
  }
  Head h;
  h.bytes = bytes.toByteArray();
  bool first = true;
  SplitOutsideQuotes(bytes, ';', [&](QByteArrayView raw) {
    if (first) {
      // group.name
      first = false;
      QByteArrayView nameBytes = raw.trimmed();
      const qsizetype dot = nameBytes.lastIndexOf('.');
      if (dot >= 0) {
        h.group = QString::fromUtf8(nameBytes.first(dot));
        nameBytes = nameBytes.sliced(dot + 1);
      }
      h.name = NameText(nameBytes);
      return;
    }
    if (h.name.isEmpty()) return;
    const qsizetype eq = raw.indexOf('=');
    VCardParam param;
    if (eq < 0) {
      param.values << WordText(raw.trimmed());
      if (IsQpName(param.values.front())) h.qp = true;
    } else {
      param.name = NameText(raw.first(eq).trimmed());
      SplitOutsideQuotes(raw.sliced(eq + 1), ',', [&](QByteArrayView v) { param.values << Unquote(WordText(v.trimmed())); });
      // 4.0 may quote a list of types as one value: TYPE="voice,cell" is two types.
      if (param.name == QLatin1String("TYPE")) {
        QStringList types;
        for (const QString& v : param.values)
          for (const QString& t : v.split(u',', Qt::SkipEmptyParts)) types << t.trimmed();
        param.values = types;
      }
      if (param.name == QLatin1String("ENCODING") && !param.values.isEmpty() && IsQpName(param.values.front()))
        h.qp = true;
      if (param.name == QLatin1String("CHARSET") && !param.values.isEmpty()) h.charset = param.values.front();
    }
    h.params.push_back(std::move(param));
  });
  // Enough for the heads of any ordinary card; a file of ever new ones reads them one by one.
  constexpr size_t kKeptHeads = 64;
  if (n >= kKeptHeads) {
    oneOff_ = std::move(h);
    return oneOff_;
  }
  heads_.push_back(std::move(h));
  lastHead_ = n;
  return heads_.back();
}

void VCardReader::property(QByteArray& line) {
  while (line.endsWith('\r') || line.endsWith('\n')) line.chop(1);
  if (AllBlank(line)) return;
  const qsizetype colon = ValueColon(line);
  if (colon <= 0) {
    ++brokenLines_;
    return;
  }
  const QByteArrayView view(line);
  const QByteArrayView headBytes = view.first(colon);
  const Head& h = head(headBytes);
  if (h.name.isEmpty()) {
    ++brokenLines_;
    return;
  }
  VCardProperty p;
  p.group = h.group;
  p.name = h.name;
  p.params = h.params;
  const QString& charset = h.charset;
  const bool qp = h.qp;
  const QByteArrayView valueBytes = view.sliced(colon + 1);

  if (p.name == QLatin1String("BEGIN")) {
    if (QString::fromLatin1(valueBytes).trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
      if (inCard_) {
        // A card that never ended: keep it and start the next.
        truncated_ = true;
        ready_.push_back(std::move(card_));
      }
      card_ = {};
      card_.properties.reserve(lastSize_);  // cards of a file are much alike
      inCard_ = true;
    }
    return;
  }
  if (p.name == QLatin1String("END")) {
    if (inCard_) {
      lastSize_ = card_.properties.size();
      ready_.push_back(std::move(card_));
      card_ = {};
      inCard_ = false;
    }
    return;
  }
  if (!inCard_) return;
  if (p.name == QLatin1String("VERSION")) {
    const QString v = QString::fromLatin1(valueBytes).trimmed();
    card_.version = v.startsWith(QLatin1String("2")) ? VCardVersion::V21
                    : v.startsWith(QLatin1String("4")) ? VCardVersion::V40
                                                       : VCardVersion::V30;
    return;
  }
  // The value after the ASCII ":" of a valid UTF-8 line is valid UTF-8 itself.
  const bool lineUtf8 = view.isValidUtf8();
  if (qp) {
    const QByteArray bytes = DecodeQuotedPrintable(valueBytes.toByteArray());
    if (!charset.isEmpty() && charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
      QString name = charset;
      // GB2312 files routinely hold GBK characters; GB18030 reads both.
      if (name.compare(QLatin1String("GB2312"), Qt::CaseInsensitive) == 0 ||
          name.compare(QLatin1String("GBK"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("GB18030");
      p.value = DecodeNamed(bytes, name, &badBytes_);
    } else {
      p.value = decodeText(bytes, false);
    }
  } else if (!charset.isEmpty() && !utf16_ && !(lineUtf8 || valueBytes.isValidUtf8())) {
    p.value = DecodeNamed(valueBytes.toByteArray(), charset, &badBytes_);
  } else {
    p.value = decodeText(valueBytes, lineUtf8);
  }
  // The original line, in UTF-8, so it can be written back unchanged; a quoted-printable one is
  // rewritten in the target version's own form.
  if (!qp && keepOriginal_)
    p.original = lineUtf8 ? std::move(line) : (QString::fromUtf8(headBytes).toUtf8() + ':' + p.value.toUtf8());
  card_.properties.push_back(std::move(p));
}

VCardReadResult ReadVCards(const QByteArray& bytes, const QString& forcedEncoding) {
  VCardReader reader(forcedEncoding);
  reader.feed(bytes);
  reader.finish();
  VCardReadResult r;
  while (reader.hasCard()) r.cards.push_back(reader.take());
  r.brokenLines = reader.brokenLines();
  r.truncated = reader.truncated();
  r.encoding = reader.encoding().isEmpty() ? QStringLiteral("UTF-8") : reader.encoding();
  r.badBytes = reader.badBytes();
  return r;
}

// ---------------------------------------------------------------- writing

QByteArray VCardPropertyLine(const VCardProperty& p) {
  qsizetype size = p.group.size() + p.name.size() + p.value.size() + 2;
  for (const VCardParam& param : p.params) {
    size += param.name.size() + 2;
    for (const QString& v : param.values) size += v.size() + 3;
  }
  QString line;
  line.reserve(size);
  if (!p.group.isEmpty()) line += p.group + u'.';
  line += p.name;
  for (const VCardParam& param : p.params) {
    line += u';';
    if (!param.name.isEmpty()) line += param.name + u'=';
    bool firstValue = true;
    for (const QString& v : param.values) {
      if (!std::exchange(firstValue, false)) line += u',';
      const bool quote = v.contains(u':') || v.contains(u';') || v.contains(u',');
      if (quote) line += u'"';
      line += v;
      if (quote) line += u'"';
    }
  }
  line += u':';
  line += p.value;
  return line.toUtf8();
}

QByteArray VCardFold(const QByteArray& line) {
  if (line.size() <= 75) return line + "\r\n";  // most lines: nothing to fold
  QByteArray out;
  out.reserve(line.size() + line.size() / 70 * 3 + 2);
  qsizetype col = 0;
  qsizetype start = 0;  // the part not yet copied
  for (qsizetype i = 0; i < line.size();) {
    // One whole UTF-8 sequence at a time, so no character is split.
    qsizetype len = 1;
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    if (i + len > line.size()) len = line.size() - i;
    if (col + len > 75) {
      out.append(line.constData() + start, i - start);
      out += "\r\n ";
      start = i;
      col = 1;
    }
    col += len;
    i += len;
  }
  out.append(line.constData() + start, line.size() - start);
  out += "\r\n";
  return out;
}

QByteArray WriteVCard(const VCard& card) {
  QByteArray out = "BEGIN:VCARD\r\n";
  out += card.version == VCardVersion::V40 ? "VERSION:4.0\r\n"
         : card.version == VCardVersion::V21 ? "VERSION:2.1\r\n"
                                             : "VERSION:3.0\r\n";
  for (const VCardProperty& p : card.properties)
    out += VCardFold(p.original.isEmpty() ? VCardPropertyLine(p) : p.original);
  out += "END:VCARD\r\n";
  return out;
}

QString ImageTypeOf(const QByteArray& b) {
  if (b.startsWith("\xFF\xD8\xFF")) return QStringLiteral("JPEG");
  if (b.startsWith("\x89PNG\r\n\x1A\n")) return QStringLiteral("PNG");
  if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) return QStringLiteral("GIF");
  if (b.startsWith("BM")) return QStringLiteral("BMP");
  return {};
}

}  // namespace notes
