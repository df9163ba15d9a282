#include "notes/exchange/core/VCardMapping.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "notes/exchange/core/NameParts.h"
#include "notes/shell/Language.h"

namespace notes {

namespace {

const char* const kInitials = "X-ORVIK-INITIALS";

bool Named(const QString& fieldName, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (fieldName.contains(QString::fromUtf8(w), Qt::CaseInsensitive)) return true;
  return false;
}

bool IsLunarAltBday(const VCardProperty& p) {
  if (p.name != QLatin1String("X-ALTBDAY")) return false;
  for (const QString& c : p.param(QStringLiteral("CALSCALE")))
    if (c.compare(QLatin1String("chinese"), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool IsSpouse(const VCardProperty& p) {
  static const QStringList names = {QStringLiteral("X-SPOUSE"), QStringLiteral("X-EVOLUTION-SPOUSE"),
                                    QStringLiteral("X-KADDRESSBOOK-X-SPOUSENAME"),
                                    QStringLiteral("X-MS-SPOUSE")};
  if (names.contains(p.name)) return true;
  return p.name == QLatin1String("RELATED") && p.hasType(QStringLiteral("spouse"));
}

QString ImppScheme(const VCardProperty& p) {
  const QString v = p.value.trimmed();
  const qsizetype colon = v.indexOf(u':');
  return colon > 0 ? v.left(colon).toLower() : QString();
}

bool IsQq(const VCardProperty& p) {
  if (p.name == QLatin1String("X-QQ") || p.name == QLatin1String("X-OICQ")) return true;
  if (p.name != QLatin1String("IMPP")) return false;
  const QString s = ImppScheme(p);
  return s == QLatin1String("x-qq") || s == QLatin1String("qq") || s == QLatin1String("tencent") ||
         p.param(QStringLiteral("X-SERVICE-TYPE")).join(u',').contains(QLatin1String("QQ"), Qt::CaseInsensitive);
}

bool IsIcq(const VCardProperty& p) {
  if (p.name == QLatin1String("X-ICQ")) return true;
  if (p.name != QLatin1String("IMPP")) return false;
  return ImppScheme(p) == QLatin1String("icq") ||
         p.param(QStringLiteral("X-SERVICE-TYPE")).join(u',').contains(QLatin1String("ICQ"), Qt::CaseInsensitive);
}

// The value of an IMPP or X- messenger property without its scheme.
QString MessengerId(const VCardProperty& p) {
  QString v = VCardUnescape(p.value).trimmed();
  if (p.name == QLatin1String("IMPP")) {
    const qsizetype colon = v.indexOf(u':');
    if (colon > 0) v = v.mid(colon + 1);
  }
  return v;
}

// A telephone number without a tel: URI's scheme.
QString PhoneText(const VCardProperty& p) {
  QString v = VCardUnescape(p.value).trimmed();
  if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) v = v.mid(4);
  return v;
}

enum Slot {
  kSlotNickname,
  kSlotGroup,
  kSlotFn,
  kSlotN,
  kSlotSex,
  kSlotBday,
  kSlotLunar,
  kSlotInitials,
  kSlotOrg,
  kSlotTitle,
  kSlotWork,
  kSlotFax,
  kSlotAdr,
  kSlotSpouse,
  kSlotHome,
  kSlotQq,
  kSlotMobile,
  kSlotPager,
  kSlotIcq,
  kSlotEmail,
  kSlotUrl,
  kSlotNote,
  kSlotPhoto,
  kSlotCount
};

struct Picks {
  std::array<int, kSlotCount> at;
  Picks() { at.fill(-1); }
};

enum TelType { kTelFax = 1, kTelPager = 2, kTelMobile = 4, kTelWork = 8, kTelHome = 16 };

// v equals the upper-case ASCII word in any letter case, as QString::compare without case
// tells it (a text with other characters is left to that).
bool SameWord(const QString& v, QLatin1String word) {
  if (v.size() != word.size()) return false;  // a case fold keeps the length
  for (qsizetype i = 0; i < v.size(); ++i) {
    char16_t c = v[i].unicode();
    if (c >= 0x80) return v.compare(word, Qt::CaseInsensitive) == 0;
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    if (c != char16_t(word[i].unicode())) return false;  // an ASCII letter folds to ASCII only
  }
  return true;
}

// The types of a TEL that choose its slot, in one pass over its parameters (as hasType reads
// them: TYPE values in any letter case, and 2.1's bare ones).
int TelTypes(const VCardProperty& p) {
  int t = 0;
  for (const VCardParam& param : p.params) {
    if (!param.name.isEmpty() && !SameWord(param.name, QLatin1String("TYPE"))) continue;
    for (const QString& v : param.values) {
      auto is = [&](QLatin1String type) { return SameWord(v, type); };
      if (is(QLatin1String("FAX"))) t |= kTelFax;
      else if (is(QLatin1String("PAGER"))) t |= kTelPager;
      else if (is(QLatin1String("CELL")) || is(QLatin1String("MOBILE")) || is(QLatin1String("IPHONE"))) t |= kTelMobile;
      else if (is(QLatin1String("WORK"))) t |= kTelWork;
      else if (is(QLatin1String("HOME"))) t |= kTelHome;
    }
  }
  return t;
}

// The property names a slot can take, told apart once per property.
enum class Known {
  Other, Nickname, Categories, Fn, N, Gender, Bday, AltBday, Initials, Org, Title, Tel, Adr,
  Spouse, Related, Impp, Qq, Icq, Email, Url, Note, Photo
};

Known KnownName(const QString& n) {
  static const QHash<QString, Known> names = {
      {QStringLiteral("NICKNAME"), Known::Nickname},  {QStringLiteral("CATEGORIES"), Known::Categories},
      {QStringLiteral("FN"), Known::Fn},              {QStringLiteral("N"), Known::N},
      {QStringLiteral("GENDER"), Known::Gender},      {QStringLiteral("X-GENDER"), Known::Gender},
      {QStringLiteral("BDAY"), Known::Bday},          {QStringLiteral("X-ALTBDAY"), Known::AltBday},
      {QString::fromLatin1(kInitials), Known::Initials}, {QStringLiteral("ORG"), Known::Org},
      {QStringLiteral("TITLE"), Known::Title},        {QStringLiteral("TEL"), Known::Tel},
      {QStringLiteral("ADR"), Known::Adr},            {QStringLiteral("X-SPOUSE"), Known::Spouse},
      {QStringLiteral("X-EVOLUTION-SPOUSE"), Known::Spouse},
      {QStringLiteral("X-KADDRESSBOOK-X-SPOUSENAME"), Known::Spouse},
      {QStringLiteral("X-MS-SPOUSE"), Known::Spouse}, {QStringLiteral("RELATED"), Known::Related},
      {QStringLiteral("IMPP"), Known::Impp},          {QStringLiteral("X-QQ"), Known::Qq},
      {QStringLiteral("X-OICQ"), Known::Qq},          {QStringLiteral("X-ICQ"), Known::Icq},
      {QStringLiteral("EMAIL"), Known::Email},        {QStringLiteral("URL"), Known::Url},
      {QStringLiteral("NOTE"), Known::Note},          {QStringLiteral("PHOTO"), Known::Photo}};
  // The names of a file's cards are a few shared strings: the last ones are remembered by
  // their data (held, so it cannot be freed and reused while remembered).
  struct Seen {
    QString name;
    Known known = Known::Other;
  };
  thread_local std::array<Seen, 16> seen;
  thread_local size_t next = 0;
  for (const Seen& s : seen)
    if (s.name.constData() == n.constData() && s.name.size() == n.size() && !n.isNull()) return s.known;
  const Known known = names.value(n, Known::Other);
  seen[next] = {n, known};
  next = (next + 1) % seen.size();
  return known;
}

// Which property each slot takes: the rule both directions share.
Picks Pick(const VCard& card) {
  Picks k;
  auto take = [&](Slot s, int i) {
    if (k.at[s] < 0) {
      k.at[s] = i;
      return true;
    }
    return false;
  };
  int anyAdr = -1;
  for (int i = 0; i < int(card.properties.size()); ++i) {
    const VCardProperty& p = card.properties[size_t(i)];
    switch (KnownName(p.name)) {
      case Known::Nickname: take(kSlotNickname, i); break;
      case Known::Categories: take(kSlotGroup, i); break;
      case Known::Fn: take(kSlotFn, i); break;
      case Known::N: take(kSlotN, i); break;
      case Known::Gender: take(kSlotSex, i); break;
      case Known::Bday: take(kSlotBday, i); break;
      case Known::AltBday:
        if (IsLunarAltBday(p)) take(kSlotLunar, i);
        break;
      case Known::Initials: take(kSlotInitials, i); break;
      case Known::Org: take(kSlotOrg, i); break;
      case Known::Title: take(kSlotTitle, i); break;
      case Known::Tel: {
        const int t = TelTypes(p);
        if (t & kTelFax) take(kSlotFax, i);
        else if (t & kTelPager) take(kSlotPager, i);
        else if (t & kTelMobile) take(kSlotMobile, i);
        else if (t & kTelWork) take(kSlotWork, i);
        else if (t & kTelHome) take(kSlotHome, i);
        break;
      }
      case Known::Adr:
        if (p.hasType(QStringLiteral("HOME"))) take(kSlotAdr, i);
        else if (anyAdr < 0 && p.param(QStringLiteral("TYPE")).isEmpty()) anyAdr = i;
        break;
      case Known::Spouse: take(kSlotSpouse, i); break;
      case Known::Related:
        if (IsSpouse(p)) take(kSlotSpouse, i);
        break;
      case Known::Impp:
        if (IsQq(p)) take(kSlotQq, i);
        else if (IsIcq(p)) take(kSlotIcq, i);
        break;
      case Known::Qq: take(kSlotQq, i); break;
      case Known::Icq: take(kSlotIcq, i); break;
      case Known::Email: take(kSlotEmail, i); break;
      case Known::Url: take(kSlotUrl, i); break;
      case Known::Note: take(kSlotNote, i); break;
      case Known::Photo: take(kSlotPhoto, i); break;
      case Known::Other: break;
    }
  }
  // An address without a type is the home address when the card has no home address.
  if (k.at[kSlotAdr] < 0) k.at[kSlotAdr] = anyAdr;
  return k;
}

// An address as one line: CJK addresses from the country down without blanks, others from
// the street up with commas. The postcode goes to a field of its own.
QString AddressText(const QStringList& c) {
  auto part = [&](int i) { return i < c.size() ? c[i].trimmed() : QString(); };
  // The parts are trimmed: one that is not empty has a character that is not blank.
  QString street;
  for (int i = 0; i < 3; ++i)
    if (const QString s = part(i); !s.isEmpty()) street += street.isEmpty() ? s : u' ' + s;
  if (IsCjkName(c.join(QString()))) {
    // A city that is its own province (北京, 北京) is written once.
    QString out;
    QString last;
    for (const QString& s : {part(6), part(4), part(3), street})
      if (!s.isEmpty() && s != last) out += (last = s);
    return out;
  }
  QStringList parts;
  for (const QString& s : {street, part(3), part(4), part(6)})
    if (!s.isEmpty()) parts << s;
  return parts.join(QStringLiteral(", "));
}

// Android's contacts export writes a nickname as its own data row:
// "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;小张;1;;;...". Read where a card has no
// NICKNAME.
QString AndroidNicknames(const VCard& card) {
  QStringList names;
  for (const VCardProperty& p : card.properties) {
    if (p.name != QLatin1String("X-ANDROID-CUSTOM")) continue;
    const QStringList c = VCardComponents(p.value);
    if (c.value(0).trimmed() == QLatin1String("vnd.android.cursor.item/nickname") && !c.value(1).trimmed().isEmpty())
      names << c.value(1).trimmed();
  }
  return names.join(QStringLiteral(", "));
}

// The name a phone book gave a number of a kind of its own: a grouped label beside it
// ("item1.TEL:..." with "item1.X-ABLabel:Switchboard"; stock labels written "_$!<Main>!$_"),
// or an "X-" type ("TEL;X-Switchboard:..."). Empty for none, and for the stock "Other".
QString CustomPhoneLabel(const VCard& card, const VCardProperty& tel) {
  QString label;
  if (!tel.group.isEmpty()) {
    for (const VCardProperty& p : card.properties) {
      if (p.name != QLatin1String("X-ABLABEL") || p.group.compare(tel.group, Qt::CaseInsensitive) != 0) continue;
      label = VCardUnescape(p.value).trimmed();
      if (label.startsWith(QLatin1String("_$!<")) && label.endsWith(QLatin1String(">!$_")))
        label = label.mid(4, label.size() - 8).trimmed();
      break;
    }
  }
  if (label.isEmpty()) {
    for (const VCardParam& param : tel.params) {
      if (!param.name.isEmpty() && param.name != QLatin1String("TYPE")) continue;
      for (const QString& v : param.values)
        if (v.size() > 2 && v.startsWith(QLatin1String("X-"), Qt::CaseInsensitive) && label.isEmpty())
          label = v.mid(2).trimmed();
    }
  }
  if (label.compare(QLatin1String("Other"), Qt::CaseInsensitive) == 0) label.clear();
  return label;
}

// One of Android's data rows for what vCard 2.1 has no property for:
// "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Li Na;14;;..." is kind "relation", value
// "Li Na", type "14" (Android's number of the kind of relation or event; 0 a label of the
// user's own, which follows).
struct AndroidRow {
  QString kind, value, type, label;
};

std::optional<AndroidRow> ReadAndroidRow(const VCardProperty& p) {
  if (p.name != QLatin1String("X-ANDROID-CUSTOM")) return std::nullopt;
  const QStringList c = VCardComponents(p.value);
  const QString kind = c.value(0).trimmed();
  const QLatin1String prefix("vnd.android.cursor.item/");
  if (!kind.startsWith(prefix)) return std::nullopt;
  return AndroidRow{kind.mid(prefix.size()), c.value(1).trimmed(), c.value(2).trimmed(), c.value(3).trimmed()};
}

// Android's numbers of a spouse among relations, an anniversary and a birthday among events.
constexpr QLatin1String kAndroidSpouse("14"), kAndroidAnniversary("1"), kAndroidBirthday("3"), kAndroidOwnLabel("0");

QString SexFromVCard(const VCardProperty& p) {
  QString v = VCardUnescape(p.value).trimmed();
  if (p.name == QLatin1String("GENDER")) {
    const QStringList c = VCardComponents(p.value);
    const QString sex = c.value(0).trimmed().toUpper();
    const QString text = c.value(1).trimmed();
    const QStringList mf = MaleFemale();
    if (sex == QLatin1String("M")) return mf.value(0);
    if (sex == QLatin1String("F")) return mf.value(1);
    return text.isEmpty() ? sex : text;
  }
  const QStringList mf = MaleFemale();
  if (v.compare(QLatin1String("male"), Qt::CaseInsensitive) == 0 || v == QLatin1String("M") || v == QStringLiteral("男"))
    return mf.value(0);
  if (v.compare(QLatin1String("female"), Qt::CaseInsensitive) == 0 || v == QLatin1String("F") || v == QStringLiteral("女"))
    return mf.value(1);
  return v;
}

// 'M', 'F' or 0 for a stored sex text.
char SexLetter(const QString& stored) {
  const QString s = stored.trimmed();
  const QStringList mf = MaleFemale();
  if (s == mf.value(0) || s.startsWith(QStringLiteral("男")) || s.compare(QLatin1String("male"), Qt::CaseInsensitive) == 0 ||
      s.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
    return 'M';
  if (s == mf.value(1) || s.startsWith(QStringLiteral("女")) || s.compare(QLatin1String("female"), Qt::CaseInsensitive) == 0 ||
      s.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
    return 'F';
  return 0;
}

QString Label(int textId) { return GetText(textId); }

}  // namespace

QStringList MaleFemale() {
  // Asked for every card's sex: kept while the built-in language stays the same.
  thread_local std::optional<BuiltinLanguage> language;
  thread_local QStringList words;
  if (language != CurrentBuiltinLanguage()) {
    language = CurrentBuiltinLanguage();
    words = BuiltinText(11116, *language).split(u'|');
  }
  return words;
}

namespace {

std::array<CardRole, kFieldCount + 1> WorkOutRoles(const FieldLayout& layout) {
  using R = CardRole;
  std::array<CardRole, kFieldCount + 1> r = {
      R::None,   R::Nickname, R::Group,     R::Name,     R::Sex,         R::Birthday,
      R::Initials, R::Company, R::Department, R::Title, R::WorkPhone,    R::Fax,
      R::HomeAddress, R::Spouse, R::HomePhone, R::Postcode, R::Qq,       R::Mobile,
      R::Pager,  R::Icq,      R::Email,     R::Url,      R::Notes};
  const QString& f17 = layout.FieldNames[17];
  const QString& f18 = layout.FieldNames[18];
  if (Named(f17, {"传呼", "傳呼", "ＢＰ", "BP", "pager"}) || Named(f18, {"手机", "手機", "移动", "移動", "行動", "mobile"}))
    std::swap(r[17], r[18]);
  auto moveRole = [&](int field, CardRole role) {
    if (field < 1 || field > kFieldCount || r[size_t(field)] == role) return;
    for (int i = 1; i <= kFieldCount; ++i)
      if (r[size_t(i)] == role) r[size_t(i)] = R::None;
    r[size_t(field)] = role;
  };
  moveRole(layout.EmailField, R::Email);
  moveRole(layout.UrlField, R::Url);
  return r;
}

}  // namespace

std::array<CardRole, kFieldCount + 1> CardRoles(const FieldLayout& layout) {
  // Every card of an import or sync asks for the same layout's roles: the last answer is kept
  // with what it depends on.
  struct Last {
    QString f17, f18;
    int email = -1, url = -1;
    std::array<CardRole, kFieldCount + 1> roles{};
    bool valid = false;
  };
  thread_local Last last;
  if (!last.valid || last.email != layout.EmailField || last.url != layout.UrlField ||
      last.f17 != layout.FieldNames[17] || last.f18 != layout.FieldNames[18]) {
    last.roles = WorkOutRoles(layout);
    last.f17 = layout.FieldNames[17];
    last.f18 = layout.FieldNames[18];
    last.email = layout.EmailField;
    last.url = layout.UrlField;
    last.valid = true;
  }
  return last.roles;
}

namespace {

// The number of the n ASCII digits at v[at], or -1.
int Digits(QStringView v, qsizetype at, int n) {
  if (at + n > v.size()) return -1;
  int x = 0;
  for (int i = 0; i < n; ++i) {
    const char16_t c = v[at + i].unicode();
    if (c < u'0' || c > u'9') return -1;
    x = x * 10 + (c - u'0');
  }
  return x;
}

// Skips one "-" at v[at], if there is one.
qsizetype SkipDash(QStringView v, qsizetype at) { return at < v.size() && v[at] == u'-' ? at + 1 : at; }

// Appends x with at least width digits.
void AppendNumber(QString& out, int x, int width) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = char('0' + x % 10);
    x /= 10;
  } while (x > 0 && n < 8);
  for (int i = n; i < width; ++i) out += u'0';
  while (n > 0) out += QChar(char16_t(digits[--n]));
}

}  // namespace

QString BirthdayFromVCard(const QString& value) {
  const QString trimmed = value.trimmed();
  const QStringView v(trimmed);
  // yyyy[-]mm[-]dd, optionally followed by a time ("T..." on the same line)
  if (const int y = Digits(v, 0, 4); y >= 0) {
    qsizetype at = SkipDash(v, 4);
    const int m = Digits(v, at, 2);
    at = m >= 0 ? SkipDash(v, at + 2) : at;
    const int d = m >= 0 ? Digits(v, at, 2) : -1;
    at += 2;
    if (d >= 0 && (at == v.size() || (v[at] == u'T' && !v.sliced(at).contains(u'\n')))) {
      if (!QDate(y, m, d).isValid()) return {};
      QString out;
      out.reserve(10);
      AppendNumber(out, y, 4);
      out += u'-';
      AppendNumber(out, m, 2);
      out += u'-';
      AppendNumber(out, d, 2);
      return out;
    }
  }
  // --mm[-]dd: no year
  if (v.startsWith(u"--")) {
    const int m = Digits(v, 2, 2);
    const qsizetype at = SkipDash(v, 4);
    const int d = m >= 0 ? Digits(v, at, 2) : -1;
    if (d >= 0 && at + 2 == v.size()) {
      if (!QDate(2000, m, d).isValid()) return {};  // a leap year: 02-29 exists
      QString out;
      AppendNumber(out, m, 2);
      out += u'-';
      AppendNumber(out, d, 2);
      return out;
    }
  }
  return {};
}

std::optional<LunarBirthday> LunarFromVCard(const QString& value) {
  static const QRegularExpression re(QStringLiteral("^(?:(\\d{4})|--)-?(\\d{2})([LlRr])?-?(\\d{2})(?:T.*)?$"));
  const auto m = re.match(value.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  LunarBirthday d;
  d.year = m.captured(1).toInt();
  d.month = m.captured(2).toInt();
  d.leap = !m.captured(3).isEmpty();
  d.day = m.captured(4).toInt();
  if (!LunarBirthdayExists(d)) return std::nullopt;
  return d;
}

QString LunarToVCard(const LunarBirthday& d) {
  const QString md = QStringLiteral("%1%2-%3")
                         .arg(d.month, 2, 10, QChar(u'0'))
                         .arg(d.leap ? QStringLiteral("L") : QString())
                         .arg(d.day, 2, 10, QChar(u'0'));
  return d.year > 0 ? QStringLiteral("%1-").arg(d.year, 4, 10, QChar(u'0')) + md : QStringLiteral("--") + md;
}

namespace {

// The number of the run of one or two ASCII digits at v[at] (its length in *n), or -1.
int ShortNumber(QStringView v, qsizetype at, qsizetype* n) {
  qsizetype end = at;
  while (end < v.size() && v[end] >= u'0' && v[end] <= u'9') ++end;
  *n = end - at;
  if (*n < 1 || *n > 2) return -1;
  return Digits(v, at, int(*n));
}

bool IsDateSeparator(QStringView v, qsizetype at) {
  return at < v.size() && (v[at] == u'-' || v[at] == u'/' || v[at] == u'.');
}

}  // namespace

QString BirthdayToVCard(const QString& stored, VCardVersion version) {
  const QString trimmed = stored.trimmed();
  const QStringView s(trimmed);
  const bool v4 = version == VCardVersion::V40;
  qsizetype n = 0;
  // yyyy-m-d, with "-", "/" or "." between
  if (const int y = Digits(s, 0, 4); y >= 0 && IsDateSeparator(s, 4)) {
    const int m = ShortNumber(s, 5, &n);
    const qsizetype at = 5 + n;
    if (m >= 0 && IsDateSeparator(s, at)) {
      const int d = ShortNumber(s, at + 1, &n);
      if (d >= 0 && at + 1 + n == s.size()) {
        if (!QDate(y, m, d).isValid()) return {};
        QString out;
        AppendNumber(out, y, 4);
        if (!v4) out += u'-';
        AppendNumber(out, m, 2);
        if (!v4) out += u'-';
        AppendNumber(out, d, 2);
        return out;
      }
    }
  }
  // [--]m-d: no year
  const qsizetype from = s.startsWith(u"--") ? 2 : 0;
  const int m = ShortNumber(s, from, &n);
  const qsizetype at = from + n;
  if (m >= 0 && IsDateSeparator(s, at)) {
    const int d = ShortNumber(s, at + 1, &n);
    if (d >= 0 && at + 1 + n == s.size()) {
      if (!QDate(2000, m, d).isValid()) return {};
      QString out = QStringLiteral("--");
      AppendNumber(out, m, 2);
      if (!v4) out += u'-';
      AppendNumber(out, d, 2);
      return out;
    }
  }
  return {};
}

void RecordFromVCard(const VCard& card, const FieldLayout& layout, RecordData& record,
                     const CardToRecordOptions& options, CardReadNotes* notes) {
  const Picks k = Pick(card);
  const auto roles = CardRoles(layout);
  auto prop = [&](Slot s) -> const VCardProperty* {
    return k.at[s] < 0 ? nullptr : &card.properties[size_t(k.at[s])];
  };
  auto text = [&](Slot s) { const VCardProperty* p = prop(s); return p ? VCardUnescape(p->value).trimmed() : QString(); };

  QString fn = text(kSlotFn);
  if (fn.isEmpty() && prop(kSlotN)) {
    const QStringList n = VCardComponents(prop(kSlotN)->value);
    fn = JoinNameParts(n.value(0), n.value(1), n.value(2));
  }
  const QStringList org = prop(kSlotOrg) ? VCardComponents(prop(kSlotOrg)->value) : QStringList();
  const QStringList adr = prop(kSlotAdr) ? VCardComponents(prop(kSlotAdr)->value) : QStringList();
  QString birthday;
  if (prop(kSlotBday)) {
    birthday = BirthdayFromVCard(prop(kSlotBday)->value);
    if (birthday.isEmpty()) birthday = text(kSlotBday);  // a text birthday (4.0 VALUE=text)
  }
  QStringList extras;
  auto extra = [&](int labelId, const QString& value) {
    if (value.trimmed().isEmpty()) return;
    extras << Label(labelId) + QStringLiteral("：") + value.trimmed();
  };
  if (prop(kSlotLunar)) {
    const auto d = LunarFromVCard(prop(kSlotLunar)->value);
    const QString lunar = d ? FormatLunarBirthday(*d) : text(kSlotLunar);
    // The book has one birthday field: a solar date fills it, the lunar one then goes to the
    // remarks; without a solar date the lunar birthday is the birthday.
    // A lunar date that does not exist is kept in the remarks as it was written.
    if (birthday.isEmpty() && d) birthday = lunar;
    else extra(11589, lunar);
  }
  QString remarks = text(kSlotNote);

  // Android's rows of a spouse and a birthday fill those fields when the card has no property
  // of its own for them; every other relation and event goes to the remarks below.
  // The rows are read here once and kept, by the index of their property, for the remarks.
  struct IndexedRow {
    int at;
    AndroidRow row;
  };
  std::vector<IndexedRow> androidRows;
  int androidSpouse = -1, androidBirthday = -1;
  QString androidSpouseName;
  for (int i = 0; i < int(card.properties.size()); ++i) {
    auto row = ReadAndroidRow(card.properties[size_t(i)]);
    if (!row || row->value.isEmpty()) continue;
    if (androidSpouse < 0 && !prop(kSlotSpouse) && row->kind == QLatin1String("relation") && row->type == kAndroidSpouse) {
      androidSpouse = i;
      androidSpouseName = row->value;
    }
    if (androidBirthday < 0 && birthday.isEmpty() && row->kind == QLatin1String("contact_event") &&
        row->type == kAndroidBirthday) {
      if (QString date = BirthdayFromVCard(row->value); !date.isEmpty()) {
        androidBirthday = i;
        birthday = std::move(date);
      }
    }
    if (options.extrasToRemarks) androidRows.push_back({i, std::move(*row)});
  }
  auto androidRowAt = [&](int i) -> const AndroidRow* {
    const auto it = std::lower_bound(androidRows.begin(), androidRows.end(), i,
                                     [](const IndexedRow& r, int at) { return r.at < at; });
    return it != androidRows.end() && it->at == i ? &it->row : nullptr;
  };

  for (int i = 1; i <= kFieldCount; ++i) {
    QString v;
    switch (roles[size_t(i)]) {
      case CardRole::Nickname: v = prop(kSlotNickname) ? VCardList(prop(kSlotNickname)->value).join(QStringLiteral(", ")) : AndroidNicknames(card); break;
      case CardRole::Group: v = prop(kSlotGroup) ? VCardList(prop(kSlotGroup)->value).join(u',') : QString(); break;
      case CardRole::Name: v = fn; break;
      case CardRole::Sex: v = prop(kSlotSex) ? SexFromVCard(*prop(kSlotSex)) : QString(); break;
      case CardRole::Birthday: v = birthday; break;
      case CardRole::Initials: v = text(kSlotInitials); break;
      case CardRole::Company: v = org.value(0).trimmed(); break;
      case CardRole::Department: v = org.mid(1).join(u' ').trimmed(); break;
      case CardRole::Title: v = text(kSlotTitle); break;
      case CardRole::WorkPhone: v = prop(kSlotWork) ? PhoneText(*prop(kSlotWork)) : QString(); break;
      case CardRole::Fax: v = prop(kSlotFax) ? PhoneText(*prop(kSlotFax)) : QString(); break;
      case CardRole::HomeAddress: v = AddressText(adr); break;
      case CardRole::Spouse:
        v = androidSpouse >= 0 ? androidSpouseName : text(kSlotSpouse);
        break;
      case CardRole::HomePhone: v = prop(kSlotHome) ? PhoneText(*prop(kSlotHome)) : QString(); break;
      case CardRole::Postcode: v = adr.value(5).trimmed(); break;
      case CardRole::Qq: v = prop(kSlotQq) ? MessengerId(*prop(kSlotQq)) : QString(); break;
      case CardRole::Mobile: v = prop(kSlotMobile) ? PhoneText(*prop(kSlotMobile)) : QString(); break;
      case CardRole::Pager: v = prop(kSlotPager) ? PhoneText(*prop(kSlotPager)) : QString(); break;
      case CardRole::Icq: v = prop(kSlotIcq) ? MessengerId(*prop(kSlotIcq)) : QString(); break;
      case CardRole::Email: v = text(kSlotEmail); break;
      case CardRole::Url: v = text(kSlotUrl); break;
      case CardRole::Notes: v = remarks; break;
      case CardRole::None: break;
    }
    record.fields[size_t(i)] = v;
  }

  record.photo.clear();
  if (const VCardProperty* p = prop(kSlotPhoto)) {
    bool uri = false;
    record.photo = VCardBinary(*p, &uri);
    if (uri) {
      if (notes) ++notes->photoLinks;
      extra(11588, VCardUnescape(p->value));
    }
  }

  if (options.extrasToRemarks) {
    std::vector<bool> used(card.properties.size());
    for (int s = 0; s < kSlotCount; ++s)
      if (k.at[size_t(s)] >= 0) used[size_t(k.at[size_t(s)])] = true;
    for (int i = 0; i < int(card.properties.size()); ++i) {
      if (used[size_t(i)]) continue;
      const VCardProperty& p = card.properties[size_t(i)];
      const QString& n = p.name;
      if (n == QLatin1String("TEL")) {
        const QString label = CustomPhoneLabel(card, p);
        if (label.isEmpty()) extra(11580, PhoneText(p));
        else if (const QString number = PhoneText(p); !number.isEmpty()) extras << label + QStringLiteral("：") + number;
      }
      else if (n == QLatin1String("EMAIL")) extra(11581, VCardUnescape(p.value));
      else if (n == QLatin1String("ADR")) {
        const QStringList c = VCardComponents(p.value);
        extra(11582, (AddressText(c) + u' ' + c.value(5)).trimmed());
      } else if (n == QLatin1String("URL")) extra(11583, VCardUnescape(p.value));
      else if (n == QLatin1String("IMPP") || IsQq(p) || IsIcq(p)) extra(11584, VCardUnescape(p.value));
      else if (n == QLatin1String("ROLE")) extra(11585, VCardUnescape(p.value));
      else if (n == QLatin1String("ANNIVERSARY")) extra(11586, VCardUnescape(p.value));
      else if (n == QLatin1String("RELATED") || IsSpouse(p)) extra(11587, VCardUnescape(p.value));
      else if (n == QLatin1String("NOTE")) extras << VCardUnescape(p.value).trimmed();
      else if (const AndroidRow* row = androidRowAt(i); row && i != androidSpouse && i != androidBirthday) {
        const bool own = row->type == kAndroidOwnLabel && !row->label.isEmpty();
        // The birthday again beside the card's own says nothing new.
        if (row->type == kAndroidBirthday && !birthday.isEmpty() && BirthdayFromVCard(row->value) == birthday) continue;
        if (row->kind == QLatin1String("relation")) {
          if (own) extras << row->label + QStringLiteral("：") + row->value;
          else extra(11587, row->value);
        } else if (row->kind == QLatin1String("contact_event")) {
          if (own) extras << row->label + QStringLiteral("：") + row->value;
          else extra(row->type == kAndroidAnniversary ? 11586 : 11590, row->value);
        }
      } else if (n == QLatin1String("PHOTO")) {
        bool uri = false;
        VCardBinary(p, &uri);
        if (uri) {
          if (notes) ++notes->photoLinks;
          extra(11588, VCardUnescape(p.value));
        }
      } else if (IsLunarAltBday(p)) {
        extra(11589, VCardUnescape(p.value));
      } else if (n == QLatin1String("BDAY") || n == QLatin1String("ORG") || n == QLatin1String("TITLE") ||
                 n == QLatin1String("NICKNAME") || n == QLatin1String("CATEGORIES")) {
        extra(11590, n + u' ' + VCardUnescape(p.value));
      }
    }
  }
  extras.removeAll(QString());
  if (!extras.isEmpty()) {
    if (notes) notes->extras += int(extras.size());
    const int notesField = [&] {
      for (int i = 1; i <= kFieldCount; ++i)
        if (roles[size_t(i)] == CardRole::Notes) return i;
      return kFieldCount;
    }();
    QString& r = record.fields[size_t(notesField)];
    if (!r.isEmpty()) r += u'\n';
    r += extras.join(u'\n');
  }
}

void UpdateVCard(VCard& card, const RecordData& record, const FieldLayout& layout) {
  const Picks k = Pick(card);
  const auto roles = CardRoles(layout);
  const bool v4 = card.version == VCardVersion::V40;
  std::array<QString, size_t(CardRole::Notes) + 1> byRole;
  for (int i = 1; i <= kFieldCount; ++i)
    if (roles[size_t(i)] != CardRole::None) byRole[size_t(roles[size_t(i)])] = record.fields[size_t(i)].trimmed();
  auto role = [&](CardRole r) -> const QString& { return byRole[size_t(r)]; };

  std::vector<VCardProperty> added;
  std::set<int> removed;
  // Sets slot s to value (already escaped): in place, removed when empty, or added.
  auto put = [&](Slot s, const QString& name, const QString& value, std::vector<VCardParam> params = {}) {
    const int at = k.at[s];
    if (at >= 0) {
      VCardProperty& p = card.properties[size_t(at)];
      if (value.isEmpty()) {
        removed.insert(at);
      } else if (p.value != value || p.name != name) {
        p.name = name;
        p.value = value;
        p.original.clear();
      }
      return;
    }
    if (value.isEmpty()) return;
    VCardProperty p;
    p.name = name;
    p.params = std::move(params);
    p.value = value;
    added.push_back(std::move(p));
  };
  auto esc = [](const QString& s) { return VCardEscape(s); };
  auto type = [&](std::initializer_list<const char*> types) {
    QStringList t;
    for (const char* x : types) t << (v4 ? QString::fromLatin1(x).toLower() : QString::fromLatin1(x));
    return std::vector<VCardParam>{{QStringLiteral("TYPE"), t}};
  };

  // Name: FN, and N for readers that need it (3.0 requires it).
  const QString& name = role(CardRole::Name);
  put(kSlotFn, QStringLiteral("FN"), esc(name));
  {
    QString current;
    if (k.at[kSlotN] >= 0) {
      const QStringList n = VCardComponents(card.properties[size_t(k.at[kSlotN])].value);
      current = JoinNameParts(n.value(0), n.value(1), n.value(2));
    }
    if (current != name || k.at[kSlotN] < 0) {
      const NameParts parts = SplitName(name);
      const QString n = name.isEmpty() ? QString()
                                       : VCardEscape(parts.family, true) + u';' + VCardEscape(parts.given, true) + u';' +
                                             VCardEscape(parts.middle, true) + QStringLiteral(";;");
      put(kSlotN, QStringLiteral("N"), n);
    }
  }
  {
    QStringList nick;
    for (const QString& s : role(CardRole::Nickname).split(QStringLiteral(", "), Qt::SkipEmptyParts)) nick << esc(s);
    const QString cur = k.at[kSlotNickname] >= 0 ? VCardList(card.properties[size_t(k.at[kSlotNickname])].value).join(QStringLiteral(", ")) : QString();
    if (cur != role(CardRole::Nickname)) put(kSlotNickname, QStringLiteral("NICKNAME"), nick.join(u','));
  }
  {
    QStringList groups;
    for (const QString& s : role(CardRole::Group).split(u',', Qt::SkipEmptyParts)) groups << esc(s.trimmed());
    const QString cur = k.at[kSlotGroup] >= 0 ? VCardList(card.properties[size_t(k.at[kSlotGroup])].value).join(u',') : QString();
    if (cur != role(CardRole::Group)) put(kSlotGroup, QStringLiteral("CATEGORIES"), groups.join(u','));
  }
  {
    const QString& sex = role(CardRole::Sex);
    const QString cur = k.at[kSlotSex] >= 0 ? SexFromVCard(card.properties[size_t(k.at[kSlotSex])]) : QString();
    if (cur != sex) {
      const char letter = SexLetter(sex);
      if (v4) put(kSlotSex, QStringLiteral("GENDER"), sex.isEmpty() ? QString() : letter ? QString(QChar(letter)) : QStringLiteral(";") + esc(sex));
      else put(kSlotSex, QStringLiteral("X-GENDER"), sex.isEmpty() ? QString() : letter == 'M' ? QStringLiteral("Male") : letter == 'F' ? QStringLiteral("Female") : esc(sex));
    }
  }
  {
    // A lunar birthday is written as Apple's X-ALTBDAY;CALSCALE=chinese; a solar one as BDAY.
    const QString& b = role(CardRole::Birthday);
    const LunarText parsed = ParseLunarText(b);
    const bool isLunar = parsed.kind == LunarTextKind::Valid;
    const LunarBirthday lunar = parsed.date;
    const QString curSolar = k.at[kSlotBday] >= 0 ? BirthdayFromVCard(card.properties[size_t(k.at[kSlotBday])].value) : QString();
    if (isLunar) {
      put(kSlotLunar, QStringLiteral("X-ALTBDAY"), LunarToVCard(lunar), {{QStringLiteral("CALSCALE"), {QStringLiteral("chinese")}}});
      // A solar birthday would be read in its place: the field now holds the lunar one.
      if (k.at[kSlotBday] >= 0) removed.insert(k.at[kSlotBday]);
    } else if (curSolar != b || b.isEmpty()) {
      const QString v = BirthdayToVCard(b, card.version);
      if (!v.isEmpty() || b.isEmpty()) put(kSlotBday, QStringLiteral("BDAY"), v);
      else put(kSlotBday, QStringLiteral("BDAY"), esc(b), v4 ? std::vector<VCardParam>{{QStringLiteral("VALUE"), {QStringLiteral("text")}}} : std::vector<VCardParam>{});
      if (b.isEmpty() && k.at[kSlotLunar] >= 0) removed.insert(k.at[kSlotLunar]);
    }
  }
  put(kSlotInitials, QString::fromLatin1(kInitials), esc(role(CardRole::Initials)));
  {
    const QString& company = role(CardRole::Company);
    const QString& dept = role(CardRole::Department);
    QStringList cur = k.at[kSlotOrg] >= 0 ? VCardComponents(card.properties[size_t(k.at[kSlotOrg])].value) : QStringList();
    if (cur.value(0).trimmed() != company || cur.mid(1).join(u' ').trimmed() != dept) {
      const QString v = company.isEmpty() && dept.isEmpty() ? QString()
                        : dept.isEmpty()                    ? VCardEscape(company, true)
                                                            : VCardEscape(company, true) + u';' + VCardEscape(dept, true);
      put(kSlotOrg, QStringLiteral("ORG"), v);
    }
  }
  put(kSlotTitle, QStringLiteral("TITLE"), esc(role(CardRole::Title)));
  auto phone = [&](Slot s, CardRole r, std::initializer_list<const char*> types) {
    const QString& v = role(r);
    const int at = k.at[s];
    if (at >= 0 && PhoneText(card.properties[size_t(at)]) == v) return;
    put(s, QStringLiteral("TEL"), esc(v), type(types));
  };
  phone(kSlotMobile, CardRole::Mobile, {"CELL"});
  phone(kSlotWork, CardRole::WorkPhone, {"WORK", "VOICE"});
  phone(kSlotHome, CardRole::HomePhone, {"HOME", "VOICE"});
  phone(kSlotFax, CardRole::Fax, {"FAX"});
  phone(kSlotPager, CardRole::Pager, {"PAGER"});
  {
    const QString& address = role(CardRole::HomeAddress);
    const QString& postcode = role(CardRole::Postcode);
    QStringList cur = k.at[kSlotAdr] >= 0 ? VCardComponents(card.properties[size_t(k.at[kSlotAdr])].value) : QStringList();
    if (AddressText(cur) != address || cur.value(5).trimmed() != postcode) {
      const QString v = address.isEmpty() && postcode.isEmpty()
                            ? QString()
                            : QStringLiteral(";;") + VCardEscape(address, true) + QStringLiteral(";;;") +
                                  VCardEscape(postcode, true) + u';';
      put(kSlotAdr, QStringLiteral("ADR"), v, type({"HOME"}));
    }
  }
  {
    const int at = k.at[kSlotSpouse];
    const QString& spouse = role(CardRole::Spouse);
    if (at < 0 || VCardUnescape(card.properties[size_t(at)].value).trimmed() != spouse) {
      if (at >= 0)
        put(kSlotSpouse, card.properties[size_t(at)].name, esc(spouse));
      else if (v4)
        put(kSlotSpouse, QStringLiteral("RELATED"), esc(spouse),
            {{QStringLiteral("TYPE"), {QStringLiteral("spouse")}}, {QStringLiteral("VALUE"), {QStringLiteral("text")}}});
      else
        put(kSlotSpouse, QStringLiteral("X-SPOUSE"), esc(spouse));
    }
  }
  auto messenger = [&](Slot s, CardRole r, const char* xName, const char* scheme) {
    const int at = k.at[s];
    const QString& v = role(r);
    if (at >= 0) {
      const VCardProperty& p = card.properties[size_t(at)];
      if (MessengerId(p) == v) return;
      if (p.name == QLatin1String("IMPP")) {
        put(s, p.name, v.isEmpty() ? QString() : QString::fromLatin1(scheme) + u':' + esc(v));
        return;
      }
    }
    put(s, QString::fromLatin1(xName), esc(v));
  };
  messenger(kSlotQq, CardRole::Qq, "X-QQ", "x-qq");
  messenger(kSlotIcq, CardRole::Icq, "X-ICQ", "icq");
  {
    const int at = k.at[kSlotEmail];
    if (at < 0 || VCardUnescape(card.properties[size_t(at)].value).trimmed() != role(CardRole::Email))
      put(kSlotEmail, QStringLiteral("EMAIL"), esc(role(CardRole::Email)), v4 ? std::vector<VCardParam>{} : type({"INTERNET"}));
  }
  {
    const int at = k.at[kSlotUrl];
    // URL is a URI: a "," in it is no list separator, so only a "\" or line end is escaped.
    if (at < 0 || VCardUnescape(card.properties[size_t(at)].value).trimmed() != role(CardRole::Url))
      put(kSlotUrl, QStringLiteral("URL"), esc(role(CardRole::Url)));
  }
  {
    const int at = k.at[kSlotNote];
    if (at < 0 || VCardUnescape(card.properties[size_t(at)].value).trimmed() != role(CardRole::Notes))
      put(kSlotNote, QStringLiteral("NOTE"), esc(role(CardRole::Notes)));
  }
  {
    const int at = k.at[kSlotPhoto];
    const bool same = at >= 0 && VCardBinary(card.properties[size_t(at)]) == record.photo;
    if (!same && !(at >= 0 && record.photo.isEmpty() && [&] { bool uri = false; VCardBinary(card.properties[size_t(at)], &uri); return uri; }())) {
      QString image = ImageTypeOf(record.photo);
      if (image.isEmpty()) image = QStringLiteral("JPEG");
      if (record.photo.isEmpty()) {
        put(kSlotPhoto, QStringLiteral("PHOTO"), QString());
      } else if (v4) {
        if (at >= 0) card.properties[size_t(at)].params.clear();
        put(kSlotPhoto, QStringLiteral("PHOTO"),
            QStringLiteral("data:image/") + image.toLower() + QStringLiteral(";base64,") + QString::fromLatin1(record.photo.toBase64()));
      } else {
        std::vector<VCardParam> params{{QStringLiteral("ENCODING"), {QStringLiteral("b")}}, {QStringLiteral("TYPE"), {image}}};
        if (at >= 0) card.properties[size_t(at)].params = params;
        put(kSlotPhoto, QStringLiteral("PHOTO"), QString::fromLatin1(record.photo.toBase64()), params);
      }
    }
  }

  std::vector<VCardProperty> out;
  out.reserve(card.properties.size() + added.size());
  for (int i = 0; i < int(card.properties.size()); ++i)
    if (!removed.count(i)) out.push_back(std::move(card.properties[size_t(i)]));
  for (VCardProperty& p : added) out.push_back(std::move(p));
  card.properties = std::move(out);
}

VCard VCardFromRecord(const RecordData& record, const FieldLayout& layout, VCardVersion version) {
  VCard card;
  card.version = version;
  UpdateVCard(card, record, layout);
  return card;
}

}  // namespace notes
