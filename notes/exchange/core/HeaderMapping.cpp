#include "notes/exchange/core/HeaderMapping.h"

#include <QDate>
#include <QRegularExpression>
#include <map>

#include "notes/exchange/core/NameParts.h"
#include "notes/exchange/core/VCardMapping.h"
#include "notes/shell/Language.h"

namespace notes {

namespace {

// A header name without case, blanks, ideographic blanks and punctuation: "E-mail Address",
// "email address" and "EMAIL_ADDRESS" are one name.
QString Norm(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    if (c.isSpace() || c == QChar(0x3000) || c == u'_' || c == u'-' || c == u'.' || c == u':' || c == QChar(0xFF1A) ||
        c == u'\'' || c == u'/' || c == u'(' || c == u')' || c == QChar(0xFEFF))
      continue;
    out += c;
  }
  return out.toCaseFolded();
}

struct Synonym {
  CardRole role;
  std::vector<const char*> names;
};

// Column names people give to each field, Chinese (both scripts) and English; compared by Norm.
const std::vector<Synonym>& Synonyms() {
  static const std::vector<Synonym> s = {
      {CardRole::Name, {"姓名", "名字", "联系人", "聯絡人", "联系人姓名", "name", "fullname", "displayname", "contactname"}},
      {CardRole::Nickname, {"昵称", "暱稱", "昵稱", "nickname", "nick"}},
      {CardRole::Group, {"分组", "组别", "分組", "組別", "群组", "群組", "类别", "類別", "group", "groups", "category", "categories"}},
      {CardRole::Sex, {"性别", "性別", "gender", "sex"}},
      {CardRole::Birthday, {"生日", "出生日期", "birthday", "dateofbirth", "dob", "birthdate"}},
      {CardRole::Initials, {"姓名缩写", "姓名縮寫", "缩写", "initials"}},
      {CardRole::Company, {"单位", "公司", "工作单位", "公司名称", "單位", "工作單位", "公司名稱", "company", "organization", "organisation", "employer", "organization1name", "organizationname", "companyname"}},
      {CardRole::Department, {"部门", "部門", "department", "organization1department", "organizationdepartment"}},
      {CardRole::Title, {"职务", "职位", "職務", "職位", "头衔", "頭銜", "jobtitle", "position", "title", "organization1title", "organizationtitle"}},
      {CardRole::WorkPhone, {"办公电话", "工作电话", "公司电话", "單位電話", "辦公電話", "工作電話", "公司電話", "workphone", "businessphone", "officephone", "phonework"}},
      {CardRole::Fax, {"传真", "傳真", "fax", "businessfax", "workfax", "faxnumber"}},
      {CardRole::HomeAddress, {"地址", "家庭住址", "住址", "家庭地址", "通讯地址", "通訊地址", "address", "homeaddress", "streetaddress"}},
      {CardRole::Spouse, {"配偶", "配偶姓名", "spouse", "spousename"}},
      {CardRole::HomePhone, {"住宅电话", "家庭电话", "家里电话", "住宅電話", "家庭電話", "homephone", "phonehome"}},
      {CardRole::Postcode, {"邮编", "邮政编码", "郵編", "郵遞區號", "郵政編碼", "postcode", "postalcode", "zip", "zipcode", "homepostalcode"}},
      {CardRole::Qq, {"qq", "oicq", "qq号", "qq号码", "qq號", "qq號碼", "oicq号码", "oicq號碼"}},
      {CardRole::Mobile, {"手机", "手机号", "手机号码", "移动电话", "手機", "手機號", "手機號碼", "行動電話", "移動電話", "mobile", "mobilephone", "cell", "cellphone", "cellular", "mobilenumber", "phonemobile"}},
      {CardRole::Pager, {"传呼", "传呼机", "传呼机号", "bp机", "傳呼", "傳呼機", "pager"}},
      {CardRole::Icq, {"icq", "icq号码", "icq號碼"}},
      {CardRole::Email, {"邮箱", "电子邮件", "电子邮箱", "邮件", "電子郵件", "郵箱", "電郵", "email", "emailaddress", "mail", "e-mail"}},
      {CardRole::Url, {"主页", "网址", "个人主页", "网站", "主頁", "網址", "網站", "website", "webpage", "homepage", "url", "web"}},
      {CardRole::Notes, {"备注", "備註", "备注信息", "說明", "说明", "notes", "note", "remarks", "comment", "comments"}},
  };
  return s;
}

const std::initializer_list<const char*> kFamily = {"姓", "姓氏", "lastname", "familyname", "surname"};
const std::initializer_list<const char*> kGiven = {"名", "firstname", "givenname"};
const std::initializer_list<const char*> kMiddle = {"middlename", "additionalname"};

QStringList MaleFemale() { return BuiltinText(11116).split(u'|'); }

QString SexText(const QString& v) {
  const QString s = v.trimmed().toLower();
  const QStringList mf = MaleFemale();
  if (s == QLatin1String("male") || s == QLatin1String("m") || s == QStringLiteral("男")) return mf.value(0);
  if (s == QLatin1String("female") || s == QLatin1String("f") || s == QStringLiteral("女")) return mf.value(1);
  if (s == QLatin1String("unspecified")) return {};
  return v.trimmed();
}

// Birthdays as the two address books write them: Google "1984-07-19" or "--07-19", Outlook
// "7/19/1984" with "0/0/00" for none.
QString BirthdayText(const QString& v, HeaderDialect dialect) {
  const QString s = v.trimmed();
  static const QRegularExpression none(QStringLiteral("^0{1,2}/0{1,2}/0{2,4}$"));
  if (none.match(s).hasMatch()) return {};
  if (dialect == HeaderDialect::Outlook) {
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s.*)?$"));
    if (const auto m = us.match(s); m.hasMatch()) {
      const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
      if (d.isValid()) return d.toString(Qt::ISODate);
    }
  }
  const QString b = BirthdayFromVCard(s);
  return b.isEmpty() ? s : b;
}

QString JoinAddress(const QString& street, const QString& city, const QString& region, const QString& country) {
  if (IsCjkName(street + city + region + country)) {
    QString out, last;
    for (const QString& p : {country, region, city, street})
      if (!p.trimmed().isEmpty() && p.trimmed() != last) out += (last = p.trimmed());
    return out;
  }
  QStringList parts;
  for (const QString& p : {street, city, region, country})
    if (!p.trimmed().isEmpty()) parts << p.trimmed();
  return parts.join(QStringLiteral(", "));
}

QStringList SplitMulti(const QString& v) {
  QStringList out;
  for (const QString& s : v.split(QStringLiteral(":::")))
    if (!s.trimmed().isEmpty()) out << s.trimmed();
  return out;
}

class Header {
 public:
  explicit Header(const SourceTable& t) {
    for (size_t i = 0; i < t.columns.size(); ++i) norm_.push_back(Norm(t.columns[i].name));
  }
  int find(const QString& n) const {
    for (size_t i = 0; i < norm_.size(); ++i)
      if (norm_[i] == n) return int(i);
    return -1;
  }
  int find(std::initializer_list<const char*> names) const {
    for (const char* n : names)
      if (int c = find(Norm(QString::fromUtf8(n))); c >= 0) return c;
    return -1;
  }
  const std::vector<QString>& names() const { return norm_; }

 private:
  std::vector<QString> norm_;
};

struct Slot {
  int type = -1, value = -1;
  // Address parts.
  int formatted = -1, street = -1, city = -1, region = -1, postcode = -1, country = -1, pobox = -1, extended = -1;
};

// Google's numbered slots of a kind ("phone", "email", "address", "website"), by number.
std::map<int, Slot> Slots(const Header& h, const QString& kind) {
  std::map<int, Slot> found;
  const QRegularExpression re(QStringLiteral("^") + kind + QStringLiteral("(\\d+)(type|label|value|formatted|street|city|region|postalcode|country|pobox|extendedaddress)$"));
  for (size_t i = 0; i < h.names().size(); ++i) {
    const auto m = re.match(h.names()[i]);
    if (!m.hasMatch()) continue;
    Slot& s = found[m.captured(1).toInt()];
    const QString part = m.captured(2);
    const int c = int(i);
    if (part == QLatin1String("type") || part == QLatin1String("label")) s.type = c;
    else if (part == QLatin1String("value")) s.value = c;
    else if (part == QLatin1String("formatted")) s.formatted = c;
    else if (part == QLatin1String("street")) s.street = c;
    else if (part == QLatin1String("city")) s.city = c;
    else if (part == QLatin1String("region")) s.region = c;
    else if (part == QLatin1String("postalcode")) s.postcode = c;
    else if (part == QLatin1String("country")) s.country = c;
    else if (part == QLatin1String("pobox")) s.pobox = c;
    else if (part == QLatin1String("extendedaddress")) s.extended = c;
  }
  return found;
}

}  // namespace

QString DerivedColumnName(const FieldLayout& layout, int field) {
  return GetText(11591, RemarkLabel(layout, field));
}

HeaderRecognition RecogniseHeader(SourceTable& table, const FieldLayout& layout) {
  HeaderRecognition out;
  const Header h(table);
  const auto roles = CardRoles(layout);
  auto fieldOf = [&](CardRole r) {
    for (int i = 1; i <= kFieldCount; ++i)
      if (roles[size_t(i)] == r) return i;
    return 0;
  };

  // Our own export (or a table made for this book): the book's field names.
  int own = 0;
  for (int i = 1; i <= kFieldCount; ++i)
    if (const int c = h.find(Norm(layout.FieldNames[size_t(i)])); c >= 0) {
      out.mapping[size_t(i)] = table.columns[size_t(c)].name;
      ++own;
    }
  if (const int c = h.find(Norm(QStringLiteral("Photo"))); c >= 0 && table.columns[size_t(c)].kind == ColumnKind::LongBinary)
    out.mapping[kPhotoField] = table.columns[size_t(c)].name;
  if (own >= 3 && !out.mapping[3].isEmpty()) {
    out.dialect = HeaderDialect::Book;
    return out;
  }
  out.mapping = {};

  const auto phoneSlots = Slots(h, QStringLiteral("phone"));
  const auto emailSlots = Slots(h, QStringLiteral("email"));
  const auto addressSlots = Slots(h, QStringLiteral("address"));
  const auto webSlots = Slots(h, QStringLiteral("website"));
  HeaderDialect dialect = HeaderDialect::Generic;
  if (!phoneSlots.empty() || !emailSlots.empty() || h.find({"groupmembership"}) >= 0)
    dialect = HeaderDialect::Google;
  else if (h.find({"firstname"}) >= 0 && h.find({"lastname"}) >= 0 &&
           (h.find({"mobilephone"}) >= 0 || h.find({"businessphone"}) >= 0 || h.find({"emailaddress"}) >= 0))
    dialect = HeaderDialect::Outlook;

  // Direct columns by their usual names.
  std::array<int, kFieldCount + 1> column;
  column.fill(-1);
  for (const Synonym& s : Synonyms()) {
    const int field = fieldOf(s.role);
    if (!field) continue;
    for (const char* n : s.names) {
      // Outlook's "Title" is the form of address (Mr., Dr.), not the position.
      if (dialect == HeaderDialect::Outlook && qstrcmp(n, "title") == 0) continue;
      if (dialect == HeaderDialect::Google && qstrcmp(n, "title") == 0) continue;
      const int c = h.find(Norm(QString::fromUtf8(n)));
      if (c >= 0 && table.columns[size_t(c)].kind != ColumnKind::LongBinary) {
        column[size_t(field)] = c;
        break;
      }
    }
  }
  const int family = h.find(kFamily), given = h.find(kGiven), middle = h.find(kMiddle);
  const bool nameParts = family >= 0 || given >= 0;
  if (column[3] < 0 && !nameParts) return {};  // no name: not a header we know

  const size_t rows = table.rows.size();
  std::map<int, std::vector<QString>> derived;  // field -> value per row
  auto cell = [&](size_t row, int c) { return c < 0 ? QString() : ValueText(table.rows[row][size_t(c)]).trimmed(); };
  auto derive = [&](int field) -> std::vector<QString>& {
    auto& v = derived[field];
    v.resize(rows);
    return v;
  };
  const int notesField = fieldOf(CardRole::Notes);
  std::vector<QStringList> extras(rows);
  auto extra = [&](size_t row, int labelId, const QString& value) {
    if (!value.trimmed().isEmpty()) extras[row] << GetText(labelId) + QStringLiteral("：") + value.trimmed();
  };

  if (nameParts) {
    auto& v = derive(3);
    for (size_t r = 0; r < rows; ++r) {
      const QString full = cell(r, column[3]);
      v[r] = full.isEmpty() ? JoinNameParts(cell(r, family), cell(r, given), cell(r, middle)) : full;
    }
  }
  if (dialect != HeaderDialect::Generic) {
    if (const int f = fieldOf(CardRole::Birthday); f && column[size_t(f)] >= 0) {
      auto& v = derive(f);
      for (size_t r = 0; r < rows; ++r) v[r] = BirthdayText(cell(r, column[size_t(f)]), dialect);
    }
    if (const int f = fieldOf(CardRole::Sex); f && column[size_t(f)] >= 0) {
      auto& v = derive(f);
      for (size_t r = 0; r < rows; ++r) v[r] = SexText(cell(r, column[size_t(f)]));
    }
  }

  if (dialect == HeaderDialect::Google) {
    const int groups = h.find({"groupmembership", "labels"});
    if (const int f = fieldOf(CardRole::Group); f && groups >= 0) {
      // "同事 ::: * myContacts": the starred entries are Google's own groups.
      auto& v = derive(f);
      for (size_t r = 0; r < rows; ++r) {
        QStringList mine;
        for (const QString& g : SplitMulti(cell(r, groups)))
          if (!g.startsWith(u'*')) mine << g;
        v[r] = mine.join(u',');
      }
    }
    // Phones by their type on each row, so a Mobile in any slot lands in the mobile field.
    const int fMobile = fieldOf(CardRole::Mobile), fWork = fieldOf(CardRole::WorkPhone),
              fHome = fieldOf(CardRole::HomePhone), fFax = fieldOf(CardRole::Fax), fPager = fieldOf(CardRole::Pager);
    for (int f : {fMobile, fWork, fHome, fFax, fPager})
      if (f) derive(f);
    for (size_t r = 0; r < rows; ++r)
      for (const auto& [n, s] : phoneSlots) {
        const QString type = cell(r, s.type).toLower().remove(u'*').trimmed();
        for (const QString& number : SplitMulti(cell(r, s.value))) {
          int f = 0;
          if (type.contains(QLatin1String("fax"))) f = fFax;
          else if (type.contains(QLatin1String("pager"))) f = fPager;
          else if (type.contains(QLatin1String("mobile")) || type.contains(QLatin1String("cell"))) f = fMobile;
          else if (type == QLatin1String("work")) f = fWork;
          else if (type == QLatin1String("home")) f = fHome;
          if (f && derived[f][r].isEmpty()) derived[f][r] = number;
          else extra(r, 11580, type.isEmpty() ? number : number + QStringLiteral(" (") + type + u')');
        }
      }
    if (const int f = fieldOf(CardRole::Email); f && !emailSlots.empty()) {
      auto& v = derive(f);
      for (size_t r = 0; r < rows; ++r)
        for (const auto& [n, s] : emailSlots)
          for (const QString& mail : SplitMulti(cell(r, s.value))) {
            if (v[r].isEmpty()) v[r] = mail;
            else extra(r, 11581, mail);
          }
    }
    if (const int f = fieldOf(CardRole::Url); f && !webSlots.empty()) {
      auto& v = derive(f);
      for (size_t r = 0; r < rows; ++r)
        for (const auto& [n, s] : webSlots)
          for (const QString& url : SplitMulti(cell(r, s.value))) {
            if (v[r].isEmpty()) v[r] = url;
            else extra(r, 11583, url);
          }
    }
    if (!addressSlots.empty()) {
      const int fAddr = fieldOf(CardRole::HomeAddress), fPost = fieldOf(CardRole::Postcode);
      if (fAddr) derive(fAddr);
      if (fPost) derive(fPost);
      for (size_t r = 0; r < rows; ++r) {
        // The home address fills the fields; without one, the first address does.
        int chosen = -1;
        for (const auto& [n, s] : addressSlots)
          if (cell(r, s.type).toLower().remove(u'*').trimmed() == QLatin1String("home")) {
            chosen = n;
            break;
          }
        for (const auto& [n, s] : addressSlots) {
          QString text = cell(r, s.formatted);
          if (text.isEmpty())
            text = JoinAddress((cell(r, s.pobox) + u' ' + cell(r, s.street) + u' ' + cell(r, s.extended)).simplified(),
                               cell(r, s.city), cell(r, s.region), cell(r, s.country));
          text.replace(u'\n', u' ');
          const QString post = cell(r, s.postcode);
          if (text.isEmpty() && post.isEmpty()) continue;
          if (chosen < 0) chosen = n;
          if (n == chosen) {
            if (fAddr) derived[fAddr][r] = text.simplified();
            if (fPost) derived[fPost][r] = post;
          } else {
            extra(r, 11582, (text + u' ' + post).simplified());
          }
        }
      }
    }
  }

  if (dialect == HeaderDialect::Outlook) {
    const int fAddr = fieldOf(CardRole::HomeAddress);
    if (fAddr && column[size_t(fAddr)] < 0) {
      const int street = h.find({"homestreet"}), street2 = h.find({"homestreet2"}), city = h.find({"homecity"}),
                state = h.find({"homestate"}), country = h.find({"homecountryregion", "homecountry"});
      if (street >= 0 || city >= 0) {
        auto& v = derive(fAddr);
        for (size_t r = 0; r < rows; ++r)
          v[r] = JoinAddress((cell(r, street) + u' ' + cell(r, street2)).simplified(), cell(r, city), cell(r, state),
                             cell(r, country));
      }
    }
    // The rest of what Outlook keeps that the book has no field for.
    struct Extra {
      const char* column;
      int label;
    };
    static const Extra more[] = {
        {"email2address", 11581}, {"email3address", 11581}, {"homephone2", 11580},   {"businessphone2", 11580},
        {"carphone", 11580},      {"otherphone", 11580},    {"primaryphone", 11580}, {"companymainphone", 11580},
        {"homefax", 11580},       {"otherfax", 11580},      {"assistantsphone", 11580}, {"personalwebpage", 11583},
        {"anniversary", 11586}};
    for (const Extra& e : more) {
      const int c = h.find(Norm(QString::fromLatin1(e.column)));
      if (c < 0) continue;
      for (size_t r = 0; r < rows; ++r) {
        QString v = cell(r, c);
        if (e.label == 11586 && BirthdayText(v, dialect).isEmpty()) continue;
        extra(r, e.label, v);
      }
    }
    const int bStreet = h.find({"businessstreet"}), bCity = h.find({"businesscity"}), bState = h.find({"businessstate"}),
              bPost = h.find({"businesspostalcode"}), bCountry = h.find({"businesscountryregion", "businesscountry"});
    if (bStreet >= 0 || bCity >= 0)
      for (size_t r = 0; r < rows; ++r)
        extra(r, 11582, (JoinAddress(cell(r, bStreet), cell(r, bCity), cell(r, bState), cell(r, bCountry)) + u' ' +
                         cell(r, bPost)).simplified());
  }

  if (notesField && std::any_of(extras.begin(), extras.end(), [](const QStringList& l) { return !l.isEmpty(); })) {
    auto& v = derive(notesField);
    const int c = column[size_t(notesField)];
    for (size_t r = 0; r < rows; ++r) {
      QStringList parts;
      if (const QString n = cell(r, c); !n.isEmpty()) parts << n;
      parts << extras[r];
      v[r] = parts.join(u'\n');
    }
  }

  for (int i = 1; i <= kFieldCount; ++i)
    if (column[size_t(i)] >= 0) out.mapping[size_t(i)] = table.columns[size_t(column[size_t(i)])].name;
  for (auto& [field, values] : derived) {
    const QString name = DerivedColumnName(layout, field);
    table.columns.push_back({name, ColumnKind::Text, 0});
    for (size_t r = 0; r < rows; ++r)
      table.rows[r].push_back(values[r].isEmpty() ? QVariant() : QVariant(values[r]));
    out.mapping[size_t(field)] = name;
  }
  out.dialect = dialect;
  return out;
}

}  // namespace notes
