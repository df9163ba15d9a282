#include "notes/exchange/core/HeaderMapping.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <set>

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
      {CardRole::WorkPhone, {"办公电话", "工作电话", "公司电话", "單位電話", "辦公電話", "工作電話", "公司電話", "商务电话", "商務電話", "workphone", "businessphone", "officephone", "phonework"}},
      {CardRole::Fax, {"传真", "傳真", "商务传真", "商務傳真", "fax", "businessfax", "workfax", "faxnumber"}},
      {CardRole::HomeAddress, {"地址", "家庭住址", "住址", "家庭地址", "通讯地址", "通訊地址", "address", "homeaddress", "streetaddress"}},
      {CardRole::Spouse, {"配偶", "配偶姓名", "spouse", "spousename"}},
      {CardRole::HomePhone, {"住宅电话", "家庭电话", "家里电话", "住宅電話", "家庭電話", "homephone", "phonehome"}},
      {CardRole::Postcode, {"邮编", "邮政编码", "郵編", "郵遞區號", "郵政編碼", "住宅地址邮政编码", "postcode", "postalcode", "zip", "zipcode", "homepostalcode", "homezipcode"}},
      {CardRole::Qq, {"qq", "oicq", "qq号", "qq号码", "qq號", "qq號碼", "oicq号码", "oicq號碼"}},
      {CardRole::Mobile, {"手机", "手机号", "手机号码", "移动电话", "手機", "手機號", "手機號碼", "行動電話", "移動電話", "mobile", "mobilephone", "cell", "cellphone", "cellular", "mobilenumber", "phonemobile"}},
      {CardRole::Pager, {"传呼", "传呼机", "传呼机号", "bp机", "傳呼", "傳呼機", "寻呼机", "呼叫器", "pager", "pagernumber"}},
      {CardRole::Icq, {"icq", "icq号码", "icq號碼"}},
      {CardRole::Email, {"邮箱", "电子邮件", "电子邮箱", "邮件", "電子郵件", "郵箱", "電郵", "电子邮件地址", "電子郵件地址", "邮件地址", "email", "emailaddress", "mail", "e-mail", "primaryemail"}},
      {CardRole::Url, {"主页", "网址", "个人主页", "网站", "主頁", "網址", "網站", "网页", "個人網頁", "个人网页", "網頁", "website", "webpage", "homepage", "url", "web", "webpage1"}},
      {CardRole::Notes, {"备注", "備註", "备注信息", "說明", "说明", "附注", "附註", "notes", "note", "remarks", "comment", "comments"}},
  };
  return s;
}

const std::initializer_list<const char*> kFamily = {"姓", "姓氏", "lastname", "familyname", "surname"};
const std::initializer_list<const char*> kGiven = {"名", "firstname", "givenname"};
const std::initializer_list<const char*> kMiddle = {"中间名", "中間名", "middlename", "additionalname"};

QString SexText(const QString& v) {
  const QString s = v.trimmed().toLower();
  const QStringList mf = MaleFemale();
  if (s == QLatin1String("male") || s == QLatin1String("m") || s == QStringLiteral("男")) return mf.value(0);
  if (s == QLatin1String("female") || s == QLatin1String("f") || s == QStringLiteral("女")) return mf.value(1);
  if (s == QLatin1String("unspecified") || s == QStringLiteral("未指定")) return {};
  return v.trimmed();
}

// Birthdays as the address books write them: Google "1984-07-19" or "--07-19", Outlook and
// Yahoo "7/19/1984", Outlook with "0/0/00" for none.
QString BirthdayText(const QString& v, HeaderDialect dialect) {
  const QString s = v.trimmed();
  static const QRegularExpression none(QStringLiteral("^0{1,2}/0{1,2}/0{2,4}$"));
  if (none.match(s).hasMatch()) return {};
  if (dialect == HeaderDialect::Outlook || dialect == HeaderDialect::Yahoo) {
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

// Google's own type words ("Mobile", "Work Fax", ...), as against a label the user made.
bool IsGoogleType(const QString& label) {
  static const QSet<QString> words = {
      QStringLiteral("mobile"), QStringLiteral("work"), QStringLiteral("home"), QStringLiteral("main"),
      QStringLiteral("other"), QStringLiteral("work fax"), QStringLiteral("home fax"), QStringLiteral("fax"),
      QStringLiteral("pager"), QStringLiteral("work mobile"), QStringLiteral("work pager"),
      QStringLiteral("google voice"), QStringLiteral("iphone"), QStringLiteral("profile"), QStringLiteral("blog"),
      QStringLiteral("home page"), QStringLiteral("homepage"), QStringLiteral("ftp")};
  return words.contains(label.toLower());
}

// A type in the notes: Google's words in lower case, the user's own labels as written.
QString LabelText(const QString& label) { return IsGoogleType(label) ? label.toLower() : label; }

QStringList SplitMulti(const QString& v) {
  QStringList out;
  for (const QString& s : v.split(QStringLiteral(":::")))
    if (!s.trimmed().isEmpty()) out << s.trimmed();
  return out;
}

// Column kinds a text field can take (what the mapping check allows).
bool TextKind(ColumnKind k) { return k != ColumnKind::Binary && k != ColumnKind::Guid && k != ColumnKind::LongBinary; }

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


// Google's numbered slots of a kind ("phone", "email", "address", "website"), by number.
std::map<int, HeaderSlot> Slots(const Header& h, const QString& kind) {
  std::map<int, HeaderSlot> found;
  const QRegularExpression re(QStringLiteral("^") + kind + QStringLiteral("(\\d+)(type|label|value|service|formatted|street|city|region|postalcode|country|pobox|extendedaddress)$"));
  for (size_t i = 0; i < h.names().size(); ++i) {
    const auto m = re.match(h.names()[i]);
    if (!m.hasMatch()) continue;
    HeaderSlot& s = found[m.captured(1).toInt()];
    const QString part = m.captured(2);
    const int c = int(i);
    if (part == QLatin1String("type") || part == QLatin1String("label")) s.type = c;
    else if (part == QLatin1String("value")) s.value = c;
    else if (part == QLatin1String("service")) s.service = c;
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

HeaderPlan HeaderPlan::make(const std::vector<SourceColumn>& columns, const FieldLayout& layout) {
  HeaderPlan plan;
  SourceTable t;
  t.columns = columns;
  const Header h(t);
  const auto roles = CardRoles(layout);
  auto fieldOf = [&](CardRole r) {
    for (int i = 1; i <= kFieldCount; ++i)
      if (roles[size_t(i)] == r) return i;
    return 0;
  };
  plan.fields_.fill(0);
  for (int r = 0; r <= int(CardRole::Notes); ++r) plan.fields_[size_t(r)] = fieldOf(CardRole(r));

  // Our own export (or a table made for this book): the book's field names.
  int own = 0;
  for (int i = 1; i <= kFieldCount; ++i)
    if (const int c = h.find(Norm(layout.FieldNames[size_t(i)])); c >= 0) {
      plan.mapping.at(size_t(i)) = columns[size_t(c)].name;
      ++own;
    }
  // The picture column of our own export is "Photo" in every interface language: the photo,
  // also when the other names are those of another language's book.
  QString photo;
  if (const int c = h.find(Norm(QStringLiteral("Photo"))); c >= 0 && columns[size_t(c)].kind == ColumnKind::LongBinary)
    photo = columns[size_t(c)].name;
  plan.mapping[kPhotoField] = photo;
  plan.phoneSlots_ = Slots(h, QStringLiteral("phone"));
  plan.emailSlots_ = Slots(h, QStringLiteral("email"));
  plan.addressSlots_ = Slots(h, QStringLiteral("address"));
  plan.webSlots_ = Slots(h, QStringLiteral("website"));
  // A header of the book's own names, unless it is Google's: with the English layout many of
  // Google's names ("Name", "Nickname", "Notes") are field names too.
  const bool google = !plan.phoneSlots_.empty() || !plan.emailSlots_.empty();
  if (!google && own >= 3 && own * 2 >= int(columns.size()) && !plan.mapping[3].isEmpty()) {
    plan.dialect = HeaderDialect::Book;
    return plan;
  }
  plan.mapping = {};

  HeaderDialect dialect = HeaderDialect::Generic;
  if (!plan.phoneSlots_.empty() || !plan.emailSlots_.empty() || h.find({"groupmembership"}) >= 0)
    dialect = HeaderDialect::Google;
  else if (h.find({"firstname"}) >= 0 && h.find({"lastname"}) >= 0 &&
           (h.find({"mobilephone"}) >= 0 || h.find({"businessphone"}) >= 0 || h.find({"emailaddress"}) >= 0))
    dialect = HeaderDialect::Outlook;
  // Outlook on a Chinese system names the same columns in Chinese; its middle name column tells
  // it from a spreadsheet that only has a family and a given name.
  else if (h.find({"名"}) >= 0 && h.find({"姓"}) >= 0 && h.find({"中间名", "中間名"}) >= 0 &&
           (h.find({"移动电话", "行動電話"}) >= 0 || h.find({"商务电话", "商務電話"}) >= 0 ||
            h.find({"电子邮件地址", "電子郵件地址"}) >= 0))
    dialect = HeaderDialect::Outlook;
  else if (h.find({"primaryemail"}) >= 0 && (h.find({"displayname"}) >= 0 || h.find({"birthyear"}) >= 0))
    dialect = HeaderDialect::Thunderbird;
  else if (h.find({"first"}) >= 0 && h.find({"last"}) >= 0 &&
           (h.find({"messengerid"}) >= 0 || h.find({"alternateemail1"}) >= 0 || h.find({"yahoophone"}) >= 0 ||
            h.find({"distributionlists"}) >= 0))
    dialect = HeaderDialect::Yahoo;
  // A birthday in parts (Thunderbird's "Birth Year", "Birth Month", "Birth Day"): its "Birth Day"
  // is the day of the month, not the birthday.
  plan.birthYear_ = h.find({"birthyear"});
  plan.birthMonth_ = h.find({"birthmonth"});
  const bool birthdayParts = plan.birthYear_ >= 0 || plan.birthMonth_ >= 0;
  if (birthdayParts) plan.birthDay_ = h.find({"birthday"});

  // Direct columns by their usual names.
  auto& column = plan.column_;
  column.fill(-1);
  for (const Synonym& s : Synonyms()) {
    const int field = fieldOf(s.role);
    if (!field) continue;
    if (s.role == CardRole::Birthday && birthdayParts) continue;
    for (const char* n : s.names) {
      // Outlook's "Title" is the form of address (Mr., Dr.), not the position.
      if (dialect == HeaderDialect::Outlook && qstrcmp(n, "title") == 0) continue;
      if (dialect == HeaderDialect::Google && qstrcmp(n, "title") == 0) continue;
      const int c = h.find(Norm(QString::fromUtf8(n)));
      if (c >= 0 && TextKind(columns[size_t(c)].kind)) {
        column[size_t(field)] = c;
        break;
      }
    }
  }
  plan.family_ = h.find(kFamily);
  plan.given_ = h.find(kGiven);
  plan.middle_ = h.find(kMiddle);
  if (dialect == HeaderDialect::Yahoo) {
    // Yahoo's bare names: "First", "Middle", "Last"; "Home" and "Work" are telephones.
    if (plan.family_ < 0) plan.family_ = h.find({"last"});
    if (plan.given_ < 0) plan.given_ = h.find({"first"});
    if (plan.middle_ < 0) plan.middle_ = h.find({"middle"});
    auto fill = [&](CardRole r, std::initializer_list<const char*> names) {
      const int f = fieldOf(r);
      if (f && column[size_t(f)] < 0)
        if (const int c = h.find(names); c >= 0 && TextKind(columns[size_t(c)].kind)) column[size_t(f)] = c;
    };
    fill(CardRole::HomePhone, {"home"});
    fill(CardRole::WorkPhone, {"work"});
    fill(CardRole::Url, {"personalwebsite"});
    fill(CardRole::Postcode, {"homezip"});
  }
  const bool nameParts = plan.family_ >= 0 || plan.given_ >= 0;
  if (column[3] < 0 && !nameParts) return {};  // no name: not a header we know
  plan.dialect = dialect;

  // Which fields get a derived column.
  std::set<int> derived;
  if (nameParts) derived.insert(3);
  if (const int f = fieldOf(CardRole::Birthday); f && birthdayParts) derived.insert(f);
  if (dialect != HeaderDialect::Generic) {
    for (CardRole r : {CardRole::Birthday, CardRole::Sex})
      if (const int f = fieldOf(r); f && column[size_t(f)] >= 0) derived.insert(f);
  }
  if (dialect == HeaderDialect::Google) {
    plan.groups_ = h.find({"groupmembership", "labels"});
    if (const int f = fieldOf(CardRole::Group); f && plan.groups_ >= 0) derived.insert(f);
    if (!plan.phoneSlots_.empty())
      for (CardRole r : {CardRole::Mobile, CardRole::WorkPhone, CardRole::HomePhone, CardRole::Fax, CardRole::Pager})
        if (const int f = fieldOf(r)) derived.insert(f);
    if (const int f = fieldOf(CardRole::Email); f && !plan.emailSlots_.empty()) derived.insert(f);
    if (const int f = fieldOf(CardRole::Url); f && !plan.webSlots_.empty()) derived.insert(f);
    // Relations, events, messengers and fields of the user's own: a spouse, a QQ or ICQ number
    // fill their fields, the rest goes to the notes.
    plan.relationSlots_ = Slots(h, QStringLiteral("relation"));
    plan.eventSlots_ = Slots(h, QStringLiteral("event"));
    plan.imSlots_ = Slots(h, QStringLiteral("im"));
    plan.customSlots_ = Slots(h, QStringLiteral("customfield"));
    if (const int f = fieldOf(CardRole::Spouse); f && !plan.relationSlots_.empty()) derived.insert(f);
    if (!plan.imSlots_.empty())
      for (CardRole r : {CardRole::Qq, CardRole::Icq})
        if (const int f = fieldOf(r)) derived.insert(f);
    if (!plan.addressSlots_.empty())
      for (CardRole r : {CardRole::HomeAddress, CardRole::Postcode})
        if (const int f = fieldOf(r)) derived.insert(f);
    // Google's "Photo" is the address of the picture, which is not fetched: kept in the notes,
    // as a vCard's photo link is.
    if (const int c = h.find({"photo"}); c >= 0 && columns[size_t(c)].kind != ColumnKind::LongBinary)
      plan.photoLink_ = c;
    plan.hasExtras_ = true;
  }
  if (dialect == HeaderDialect::Outlook) {
    const int fAddr = fieldOf(CardRole::HomeAddress);
    plan.homeStreet_ = h.find({"homestreet", "住宅地址街道"});
    plan.homeStreet2_ = h.find({"homestreet2", "住宅地址街道2"});
    plan.homeCity_ = h.find({"homecity", "住宅地址市县"});
    plan.homeState_ = h.find({"homestate", "住宅地址省市自治区"});
    plan.homeCountry_ = h.find({"homecountryregion", "homecountry", "住宅地址国家地区"});
    if (fAddr && column[size_t(fAddr)] < 0 && (plan.homeStreet_ >= 0 || plan.homeCity_ >= 0)) derived.insert(fAddr);
    static const std::pair<const char*, int> more[] = {
        {"email2address", 11581}, {"email3address", 11581}, {"homephone2", 11580},   {"businessphone2", 11580},
        {"carphone", 11580},      {"otherphone", 11580},    {"primaryphone", 11580}, {"companymainphone", 11580},
        {"homefax", 11580},       {"otherfax", 11580},      {"assistantsphone", 11580}, {"personalwebpage", 11583},
        {"anniversary", 11586},   {"电子邮件2地址", 11581}, {"电子邮件3地址", 11581},  {"住宅电话2", 11580},
        {"商务电话2", 11580},     {"车载电话", 11580},      {"其他电话", 11580},     {"主要电话", 11580},
        {"单位主要电话", 11580},  {"住宅传真", 11580},      {"其他传真", 11580},     {"助理的电话", 11580},
        {"纪念日", 11586}};
    for (const auto& [name, label] : more)
      if (const int c = h.find(Norm(QString::fromUtf8(name))); c >= 0) plan.outlookExtras_.push_back({c, label});
    plan.businessStreet_ = h.find({"businessstreet", "商务地址街道"});
    plan.businessStreet2_ = h.find({"businessstreet2", "商务地址街道2"});
    plan.businessCity_ = h.find({"businesscity", "商务地址市县"});
    plan.businessState_ = h.find({"businessstate", "商务地址省市自治区"});
    plan.businessPost_ = h.find({"businesspostalcode", "商务地址邮政编码"});
    plan.businessCountry_ = h.find({"businesscountryregion", "businesscountry", "商务地址国家地区"});
    plan.hasExtras_ = true;
  }
  if (dialect == HeaderDialect::Thunderbird) {
    // The home address in its parts ("Home Address" is the street); the second e-mail, the
    // second web page and the work address go to the notes.
    plan.homeStreet_ = h.find({"homeaddress"});
    plan.homeStreet2_ = h.find({"homeaddress2"});
    plan.homeCity_ = h.find({"homecity"});
    plan.homeState_ = h.find({"homestate"});
    plan.homeCountry_ = h.find({"homecountry"});
    if (const int f = fieldOf(CardRole::HomeAddress); f && (plan.homeStreet_ >= 0 || plan.homeCity_ >= 0))
      derived.insert(f);
    for (const auto& [name, label] : {std::pair<const char*, int>{"secondaryemail", 11581}, {"webpage2", 11583}})
      if (const int c = h.find(Norm(QString::fromLatin1(name))); c >= 0) plan.outlookExtras_.push_back({c, label});
    plan.businessStreet_ = h.find({"workaddress"});
    plan.businessStreet2_ = h.find({"workaddress2"});
    plan.businessCity_ = h.find({"workcity"});
    plan.businessState_ = h.find({"workstate"});
    plan.businessPost_ = h.find({"workzipcode"});
    plan.businessCountry_ = h.find({"workcountry"});
    plan.hasExtras_ = true;
  }
  if (dialect == HeaderDialect::Yahoo) {
    // The home address in its parts ("Home Address" is the street); the other telephones and
    // e-mails, the messenger, the business web site, the work address and the custom fields go
    // to the notes.
    plan.homeStreet_ = h.find({"homeaddress"});
    plan.homeCity_ = h.find({"homecity"});
    plan.homeState_ = h.find({"homestate"});
    plan.homeCountry_ = h.find({"homecountry"});
    if (const int f = fieldOf(CardRole::HomeAddress); f && (plan.homeStreet_ >= 0 || plan.homeCity_ >= 0))
      derived.insert(f);
    static const std::pair<const char*, int> more[] = {
        {"other", 11580},           {"yahoophone", 11580},      {"primary", 11580},
        {"alternateemail1", 11581}, {"alternateemail2", 11581}, {"businesswebsite", 11583},
        {"messengerid", 11584},     {"anniversary", 11586}};
    for (const auto& [name, label] : more)
      if (const int c = h.find(Norm(QString::fromLatin1(name))); c >= 0) plan.outlookExtras_.push_back({c, label});
    for (const char* name : {"custom1", "custom2", "custom3", "custom4"})
      if (const int c = h.find(Norm(QString::fromLatin1(name))); c >= 0)
        plan.namedExtras_.push_back({c, columns[size_t(c)].name.trimmed()});
    plan.businessStreet_ = h.find({"workaddress"});
    plan.businessCity_ = h.find({"workcity"});
    plan.businessState_ = h.find({"workstate"});
    plan.businessPost_ = h.find({"workzip"});
    plan.businessCountry_ = h.find({"workcountry"});
    plan.hasExtras_ = true;
  }
  if (plan.hasExtras_ && fieldOf(CardRole::Notes)) derived.insert(fieldOf(CardRole::Notes));

  for (int i = 1; i <= kFieldCount; ++i)
    if (column[size_t(i)] >= 0) plan.mapping[size_t(i)] = columns[size_t(column[size_t(i)])].name;
  plan.mapping[kPhotoField] = photo;
  for (int field : derived) {
    const QString name = DerivedColumnName(layout, field);
    plan.derivedFields_.push_back(field);
    plan.derivedColumns.push_back({name, ColumnKind::Text, 0});
    plan.mapping[size_t(field)] = name;
  }
  return plan;
}

void HeaderPlan::apply(std::vector<QVariant>& row) const {
  if (derivedFields_.empty()) return;
  auto cell = [&](int c) { return c < 0 || size_t(c) >= row.size() ? QString() : ValueText(row[size_t(c)]).trimmed(); };
  auto field = [&](CardRole r) { return fields_[size_t(r)]; };
  std::map<int, QString> v;
  QStringList extras;
  auto extra = [&](int labelId, const QString& value) {
    if (!value.trimmed().isEmpty()) extras << GetText(labelId) + QStringLiteral("：") + value.trimmed();
  };
  auto wanted = [&](int f) { return f && std::find(derivedFields_.begin(), derivedFields_.end(), f) != derivedFields_.end(); };

  if (wanted(3)) {
    const QString full = cell(column_[3]);
    v[3] = full.isEmpty() ? JoinNameParts(cell(family_), cell(given_), cell(middle_)) : full;
  }
  if (const int f = field(CardRole::Birthday); wanted(f)) {
    if (birthYear_ >= 0 || birthMonth_ >= 0) {
      // Year, month and day apart; without a year the birthday is "MM-DD", as for a vCard.
      const int year = cell(birthYear_).toInt(), month = cell(birthMonth_).toInt(), day = cell(birthDay_).toInt();
      if (QDate(year ? year : 2000, month, day).isValid())
        v[f] = year ? QDate(year, month, day).toString(Qt::ISODate)
                    : QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
    } else {
      v[f] = BirthdayText(cell(column_[size_t(f)]), dialect);
    }
  }
  if (const int f = field(CardRole::Sex); wanted(f)) v[f] = SexText(cell(column_[size_t(f)]));

  if (dialect == HeaderDialect::Google) {
    if (const int f = field(CardRole::Group); wanted(f)) {
      // "同事 ::: * myContacts": the starred entries are Google's own groups.
      QStringList mine;
      for (const QString& g : SplitMulti(cell(groups_)))
        if (!g.startsWith(u'*')) mine << g;
      v[f] = mine.join(u',');
    }
    // Phones by their type on each row, so a Mobile in any slot lands in the mobile field.
    const int fMobile = field(CardRole::Mobile), fWork = field(CardRole::WorkPhone), fHome = field(CardRole::HomePhone),
              fFax = field(CardRole::Fax), fPager = field(CardRole::Pager);
    for (const auto& [n, s] : phoneSlots_) {
      const QString label = cell(s.type).remove(u'*').trimmed();
      const QString type = label.toLower();
      for (const QString& number : SplitMulti(cell(s.value))) {
        int f = 0;
        if (type.contains(QLatin1String("fax"))) f = fFax;
        else if (type.contains(QLatin1String("pager"))) f = fPager;
        else if (type.contains(QLatin1String("mobile")) || type.contains(QLatin1String("cell"))) f = fMobile;
        else if (type == QLatin1String("work")) f = fWork;
        else if (type == QLatin1String("home")) f = fHome;
        if (wanted(f) && v[f].isEmpty()) v[f] = number;
        else extra(11580, type.isEmpty() ? number : number + QStringLiteral(" (") + LabelText(label) + u')');
      }
    }
    auto firstAndRest = [&](int f, const std::map<int, HeaderSlot>& numbered, int label) {
      if (!wanted(f)) return;
      for (const auto& [n, s] : numbered) {
        // A label of the user's own says what the value is; Google's own words do not.
        const QString own = cell(s.type).remove(u'*').trimmed();
        const QString tail = own.isEmpty() || IsGoogleType(own) ? QString() : QStringLiteral(" (") + own + u')';
        for (const QString& value : SplitMulti(cell(s.value))) {
          if (v[f].isEmpty()) v[f] = value;
          else extra(label, value + tail);
        }
      }
    };
    firstAndRest(field(CardRole::Email), emailSlots_, 11581);
    firstAndRest(field(CardRole::Url), webSlots_, 11583);
    if (const QString link = cell(photoLink_); link.contains(QLatin1String("://"))) extra(11588, link);
    auto labelled = [&](const QString& own, int fallback, const QString& value) {
      if (value.isEmpty()) return;
      extras << (own.isEmpty() ? GetText(fallback) : own) + QStringLiteral("：") + value;
    };
    const int fSpouse = field(CardRole::Spouse);
    for (const auto& [n, s] : relationSlots_) {
      const QString own = cell(s.type).remove(u'*').trimmed();
      for (const QString& value : SplitMulti(cell(s.value))) {
        if (own.compare(QLatin1String("spouse"), Qt::CaseInsensitive) == 0 && wanted(fSpouse) && v[fSpouse].isEmpty())
          v[fSpouse] = value;
        else extra(11587, own.isEmpty() ? value : value + QStringLiteral(" (") + own + u')');
      }
    }
    for (const auto& [n, s] : eventSlots_) {
      const QString own = cell(s.type).remove(u'*').trimmed();
      const bool anniversary = own.isEmpty() || own.compare(QLatin1String("anniversary"), Qt::CaseInsensitive) == 0;
      for (const QString& value : SplitMulti(cell(s.value))) labelled(anniversary ? QString() : own, 11586, value);
    }
    const int fQq = field(CardRole::Qq), fIcq = field(CardRole::Icq);
    for (const auto& [n, s] : imSlots_) {
      const QString service = cell(s.service).remove(u'*').trimmed();
      for (const QString& value : SplitMulti(cell(s.value))) {
        int f = 0;
        if (service.compare(QLatin1String("qq"), Qt::CaseInsensitive) == 0) f = fQq;
        else if (service.compare(QLatin1String("icq"), Qt::CaseInsensitive) == 0) f = fIcq;
        if (wanted(f) && v[f].isEmpty()) v[f] = value;
        else extra(11584, service.isEmpty() ? value : value + QStringLiteral(" (") + service + u')');
      }
    }
    for (const auto& [n, s] : customSlots_)
      for (const QString& value : SplitMulti(cell(s.value))) labelled(cell(s.type), 11590, value);
    if (!addressSlots_.empty()) {
      const int fAddr = field(CardRole::HomeAddress), fPost = field(CardRole::Postcode);
      // The home address fills the fields; without one, the first address does.
      int chosen = -1;
      for (const auto& [n, s] : addressSlots_)
        if (cell(s.type).toLower().remove(u'*').trimmed() == QLatin1String("home")) {
          chosen = n;
          break;
        }
      for (const auto& [n, s] : addressSlots_) {
        QString text = cell(s.formatted);
        if (text.isEmpty())
          text = JoinAddress((cell(s.pobox) + u' ' + cell(s.street) + u' ' + cell(s.extended)).simplified(), cell(s.city),
                             cell(s.region), cell(s.country));
        text.replace(u'\n', u' ');
        const QString post = cell(s.postcode);
        if (text.isEmpty() && post.isEmpty()) continue;
        if (chosen < 0) chosen = n;
        if (n == chosen) {
          if (wanted(fAddr)) v[fAddr] = text.simplified();
          if (wanted(fPost)) v[fPost] = post;
        } else {
          extra(11582, (text + u' ' + post).simplified());
        }
      }
    }
  }

  if (dialect == HeaderDialect::Outlook || dialect == HeaderDialect::Thunderbird || dialect == HeaderDialect::Yahoo) {
    if (const int f = field(CardRole::HomeAddress); wanted(f))
      v[f] = JoinAddress((cell(homeStreet_) + u' ' + cell(homeStreet2_)).simplified(), cell(homeCity_), cell(homeState_),
                         cell(homeCountry_));
    // The rest of what Outlook keeps that the book has no field for.
    for (const auto& [c, label] : outlookExtras_) {
      const QString value = cell(c);
      if (label == 11586 && BirthdayText(value, dialect).isEmpty()) continue;
      extra(label, value);
    }
    for (const auto& [c, name] : namedExtras_)
      if (const QString value = cell(c); !value.isEmpty()) extras << name + QStringLiteral("：") + value;
    if (businessStreet_ >= 0 || businessCity_ >= 0)
      extra(11582, (JoinAddress((cell(businessStreet_) + u' ' + cell(businessStreet2_)).simplified(), cell(businessCity_),
                                cell(businessState_), cell(businessCountry_)) +
                    u' ' + cell(businessPost_))
                       .simplified());
  }

  if (const int f = field(CardRole::Notes); wanted(f)) {
    QStringList parts;
    if (const QString n = cell(column_[size_t(f)]); !n.isEmpty()) parts << n;
    parts << extras;
    v[f] = parts.join(u'\n');
  }

  for (int f : derivedFields_) {
    const QString& value = v[f];
    row.push_back(value.isEmpty() ? QVariant() : QVariant(value));
  }
}

FieldMapping MapByFieldNames(const std::vector<SourceColumn>& columns, const FieldLayout& layout) {
  FieldMapping mapping;
  std::vector<bool> taken(columns.size(), false);
  auto find = [&](const QString& name, auto accept) {
    const QString n = Norm(name);
    if (n.isEmpty()) return -1;
    for (size_t c = 0; c < columns.size(); ++c)
      if (!taken[c] && accept(columns[c].kind) && Norm(columns[c].name) == n) return int(c);
    return -1;
  };
  for (int i = 1; i <= kFieldCount; ++i) {
    // The label is the name as the panel shows it ("ICQ_号码" -> "ICQ 号码"); Norm makes them one.
    const int c = find(layout.FieldNames[size_t(i)], TextKind);
    if (c < 0) continue;
    mapping[size_t(i)] = columns[size_t(c)].name;
    taken[size_t(c)] = true;
  }
  auto binary = [](ColumnKind k) { return k == ColumnKind::LongBinary; };
  for (const QString& name : {layout.FieldNames[kPhotoField], QStringLiteral("photo"), QStringLiteral("相片")})
    if (const int c = find(name, binary); c >= 0) {
      mapping[kPhotoField] = columns[size_t(c)].name;
      break;
    }
  return mapping;
}

FieldMapping MapTableColumns(const std::vector<SourceColumn>& columns, const FieldLayout& layout,
                             const HeaderPlan& plan) {
  FieldMapping mapping = MapByFieldNames(columns, layout);
  QSet<QString> used;
  for (const QString& c : mapping)
    if (!c.isEmpty()) used.insert(c.toCaseFolded());
  auto fits = [&](int field, const QString& name) {
    for (const SourceColumn& c : columns)
      if (c.name == name) return field == kPhotoField ? c.kind == ColumnKind::LongBinary : TextKind(c.kind);
    return true;  // a derived column: text
  };
  for (int i = 1; i <= kPhotoField; ++i) {
    const QString& c = plan.mapping[size_t(i)];
    if (!mapping[size_t(i)].isEmpty() || c.isEmpty() || used.contains(c.toCaseFolded()) || !fits(i, c)) continue;
    mapping[size_t(i)] = c;
    used.insert(c.toCaseFolded());
  }
  return mapping;
}

FieldMapping MapByBookShape(const std::vector<SourceColumn>& columns, const FieldLayout& layout) {
  const size_t n = columns.size();
  if (n != size_t(kFieldCount) && n != size_t(kPhotoField)) return {};
  for (int i = 1; i < kFieldCount; ++i) {
    const SourceColumn& c = columns[size_t(i - 1)];
    if (c.kind != ColumnKind::Text || c.size != layout.FieldLengths[size_t(i)]) return {};
  }
  const ColumnKind remarks = columns[size_t(kFieldCount - 1)].kind;
  if (remarks != ColumnKind::Memo && remarks != ColumnKind::Text) return {};
  if (n == size_t(kPhotoField) && columns.back().kind != ColumnKind::LongBinary) return {};
  FieldMapping mapping;
  for (size_t i = 0; i < n; ++i) mapping[i + 1] = columns[i].name;
  return mapping;
}

HeaderRecognition RecogniseHeader(SourceTable& table, const FieldLayout& layout) {
  const HeaderPlan plan = HeaderPlan::make(table.columns, layout);
  HeaderRecognition out;
  out.dialect = plan.dialect;
  out.mapping = plan.mapping;
  if (plan.derivedColumns.empty()) return out;
  for (const SourceColumn& c : plan.derivedColumns) table.columns.push_back(c);
  for (auto& row : table.rows) plan.apply(row);
  return out;
}

}  // namespace notes
