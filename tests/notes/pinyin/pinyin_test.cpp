#include "notes/pinyin/Pinyin.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>

#include <QTemporaryDir>
#include <memory>

#include "notes/pinyin/FindIndex.h"
#include "notes/pinyin/ListOrder.h"
#include "notes/store/DataFile.h"

namespace notes {
namespace {

bool Matches(const QString& name, const QString& typed) {
  PinyinReadings& r = PinyinReadings::shared();
  return r.matches(r.key(name, true), r.pattern(typed));
}

TEST(Pinyin, ReadingsComeFromIcuAndUnihanWithoutTones) {
  PinyinReadings& r = PinyinReadings::shared();
  EXPECT_EQ(r.spelled(u"李明朗"), "li ming lang");
  EXPECT_EQ(r.initials(u"李明朗"), "lml");
  // Every reading of a character with several is kept, the usual one first.
  const QStringList zhong = r.readings(U'重');
  EXPECT_EQ(zhong.value(0), "zhong");
  EXPECT_TRUE(zhong.contains("chong"));
  // ü is typed v or u.
  EXPECT_TRUE(r.readings(U'吕').contains("lv"));
  EXPECT_TRUE(r.readings(U'吕').contains("lu"));
  // Traditional characters have their own readings and fold to the simplified form.
  EXPECT_EQ(r.spelled(u"張偉"), "zhang wei");
  EXPECT_EQ(PinyinReadings::Simplified(U'張'), U'张');
  EXPECT_EQ(PinyinReadings::Strokes(U'李'), 7);
  // Latin letters keep their letters; mixed text keeps both.
  EXPECT_EQ(r.spelled(u"Anna 李"), "anna li");
}

// The usual readings come from a table made while building: they are the ones ICU's own
// Han-Latin transliteration gives at run time (the whole basic CJK block, a sample of the rest).
TEST(Pinyin, UsualReadingsAreIcusHanLatinReadings) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> hanLatin(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
  ASSERT_TRUE(U_SUCCESS(status));
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const auto icuReading = [&](char32_t c) {
    icu::UnicodeString s{UChar32(c)};
    hanLatin->transliterate(s);
    UErrorCode e = U_ZERO_ERROR;
    const icu::UnicodeString d = nfd->normalize(s, e);
    QString out;
    for (int32_t i = 0; i < d.length(); ++i) {
      const char16_t u = d.charAt(i);
      if (u == 0x0308 && out.endsWith(u'u')) out.back() = u'v';
      if (u_getCombiningClass(u) != 0) continue;
      const UChar32 l = u_tolower(u);
      if (l < 'a' || l > 'z') return QString();
      out += QChar(char16_t(l));
    }
    return out;
  };
  PinyinReadings& r = PinyinReadings::shared();
  int compared = 0;
  for (char32_t c = 0x2E80; c <= 0x3FFFF; c += c >= 0x4E00 && c <= 0x9FFF ? 1 : 17) {
    if (!u_hasBinaryProperty(UChar32(c), UCHAR_IDEOGRAPHIC)) continue;
    const QString expected = icuReading(c);
    if (expected.isEmpty()) continue;
    ASSERT_EQ(r.readings(c).value(0), expected) << "U+" << std::hex << unsigned(c);
    ++compared;
  }
  EXPECT_GT(compared, 20000);
}

// Keys made from stored UTF-8 are the keys of the text as the list shows it, also for bytes that
// are not well-formed UTF-8: each such byte one U+FFFD.
TEST(Pinyin, KeysOfStoredBytesAreKeysOfTheirText) {
  PinyinReadings& r = PinyinReadings::shared();
  const QByteArray samples[] = {"\xE6\x9D\x8E\xE6\x98\x8E", "\xE4\xB8", "\xE6" "57", "a\x80\xE6\x9D\x8E",
                                "\xC0\xAF", "\xED\xA0\x80", "\xF0\x9F\x98", "\xF4\x90\x80\x80", "\xF0\xE6\x9D\x8E"};
  for (const QByteArray& s : samples) {
    std::vector<PinyinUnit> fromBytes, fromText;
    r.appendKeyUtf8(std::string_view(s.constData(), size_t(s.size())), true, fromBytes);
    r.appendKey(QString::fromUtf8(s), true, fromText);
    EXPECT_EQ(fromBytes, fromText) << s.toHex().constData();
  }
}

TEST(Pinyin, SurnamesTakeTheirOwnReadingAtTheStartOfAName) {
  PinyinReadings& r = PinyinReadings::shared();
  const struct {
    const char16_t* name;
    const char* spelled;
  } cases[] = {
      {u"单田芳", "shan tian fang"}, {u"曾志伟", "zeng zhi wei"}, {u"解缙", "xie jin"},
      {u"仇英", "qiu ying"},         {u"朴树", "piao shu"},       {u"区永", "ou yong"},
      {u"查良镛", "zha liang yong"}, {u"乐嘉", "yue jia"},        {u"尉迟恭", "yu chi gong"},
      {u"万俟卨", "mo qi xie"},      {u"單田芳", "shan tian fang"},
  };
  for (const auto& c : cases) EXPECT_EQ(r.spelled(QString::fromUtf16(c.name), true), c.spelled) << c.spelled;
  // Only at the start of a name: 简单 is jian dan.
  EXPECT_EQ(r.spelled(u"简单", true), "jian dan");
  EXPECT_EQ(r.spelled(u"单", false), "dan");
}

TEST(Pinyin, TypedTextsAgainstNames) {
  const struct {
    const char16_t* name;
    const char16_t* typed;
    bool match;
  } cases[] = {
      {u"李明朗", u"lml", true},       {u"李明朗", u"liming", true},   {u"李明朗", u"limingl", true},
      {u"李明朗", u"limlang", true},   {u"李明朗", u"LML", true},      {u"黎明", u"liming", true},
      {u"黎明", u"limingl", false},    {u"张伟", u"zhangw", true},     {u"张文", u"zhangw", true},
      {u"张伟", u"zw", true},          {u"张伟", u"zhw", true},        {u"张伟", u"zwx", false},
      {u"重庆", u"chong", true},       {u"重庆", u"zhongq", true},     {u"单田芳", u"shantf", true},
      {u"单田芳", u"dantf", true},     {u"張偉", u"zhangw", true},     {u"張偉", u"张伟", true},
      {u"张伟", u"張", true},          {u"李明朗", u"李m", true},      {u"李明朗", u"李l", false},
      {u"Li Ming", u"liming", true},   {u"Anna", u"ann", true},        {u"Anna", u"nna", false},
      {u"李明朗", u"ml", false},       {u"李明朗", u"*ml", true},      {u"李明朗", u"*lang", true},
      {u"李明朗", u"l?l", true},       {u"李明朗", u"l?m", false},     {u"吕布", u"lvb", true},
      {u"吕布", u"lub", true},         {u"李明朗", u"lm朗", true},     {u"Ｌｉ", u"li", true},
      {u"José", u"jose", true},        {u"李明朗", u"", false},        {u"", u"l", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Matches(QString::fromUtf16(c.name), QString::fromUtf16(c.typed)), c.match)
        << QString::fromUtf16(c.name).toStdString() << " / " << QString::fromUtf16(c.typed).toStdString();
  EXPECT_FALSE(PinyinReadings::shared().pattern(u"*?*").searches());
  EXPECT_TRUE(PinyinReadings::shared().pattern(u"*l").searches());
}

TEST(ListOrder, PinyinAndStrokeKeysOrderNames) {
  ListSortKeys keys;
  auto sorted = [&](QStringList names, ListOrder order) {
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
      return keys.key(a, order) < keys.key(b, order);
    });
    return names;
  };
  // Strokes character by character: 王 4; 阿朱 and 张伟 7, 6 (a tie, settled by pinyin); 李明 7, 8.
  const QStringList names{u"张伟"_qs, u"李明"_qs, u"王芳"_qs, u"阿朱"_qs};
  EXPECT_EQ(sorted(names, ListOrder::Pinyin), (QStringList{u"阿朱"_qs, u"李明"_qs, u"王芳"_qs, u"张伟"_qs}));
  EXPECT_EQ(sorted(names, ListOrder::Strokes), (QStringList{u"王芳"_qs, u"阿朱"_qs, u"张伟"_qs, u"李明"_qs}));
  EXPECT_EQ(ListOrderFromNumber(2), ListOrder::Strokes);
  EXPECT_EQ(ListOrderFromNumber(7), ListOrder::Entered);
}

class FindIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString path = dir.filePath("book.db");
    ASSERT_TRUE(CreateDataFile(path, DefaultLayout()).ok());
    ASSERT_TRUE(db.open(path).ok());
  }
  int add(const QString& name, const QString& nick = {}, const QString& initials = {}) {
    Statement st = db.prepare(QStringLiteral("insert into txl ([F03],[F01],[F06]) values (?,?,?)"));
    st.bindText(1, name).bindText(2, nick).bindText(3, initials);
    EXPECT_TRUE(st.run().ok());
    return int(db.lastInsertId());
  }
  QStringList found(const QString& typed) {
    QStringList out;
    for (const ListItem& i : index.matching(typed)) out << i.text;
    return out;
  }
  QTemporaryDir dir;
  Database db;
  FindIndex index;
};

TEST_F(FindIndexTest, KeysFollowEveryChangeOfTheRecords) {
  add(u"李明朗"_qs);
  const int li = add(u"黎明"_qs, u"阿黎"_qs);
  add(u"张伟"_qs, {}, u"ZW"_qs);
  ASSERT_TRUE(index.attach(db).ok());
  EXPECT_EQ(index.size(), 3);
  EXPECT_EQ(found("liming"), (QStringList{u"李明朗"_qs, u"黎明[阿黎]"_qs}));
  EXPECT_EQ(found("al"), QStringList{u"黎明[阿黎]"_qs});  // the nickname
  EXPECT_EQ(found("zw"), QStringList{u"张伟"_qs});
  // What the index keeps of the connection between two looks holds no read open.
  for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s; s = sqlite3_next_stmt(db.handle(), s))
    EXPECT_FALSE(sqlite3_stmt_busy(s)) << sqlite3_sql(s);

  // Added, changed and deleted behind the index's back: it catches up on the next look.
  add(u"張文"_qs);
  ASSERT_TRUE(db.execute(QStringLiteral("update txl set [F03]='王明' where [F00]=%1").arg(li)).ok());
  EXPECT_EQ(found("zhangw"), (QStringList{u"张伟"_qs, u"張文"_qs}));
  EXPECT_EQ(found("liming"), QStringList{u"李明朗"_qs});
  EXPECT_EQ(found("wangm"), QStringList{u"王明[阿黎]"_qs});
  ASSERT_TRUE(db.execute(QStringLiteral("delete from txl where [F03] like '张*'")).ok());
  EXPECT_EQ(found("zhangw"), QStringList{u"張文"_qs});
  EXPECT_EQ(index.size(), 3);

  // Changes of other fields leave the keys alone; a new connection is followed too.
  ASSERT_TRUE(db.execute(QStringLiteral("update txl set [F12]='x'")).ok());
  EXPECT_EQ(found("zhangw"), QStringList{u"張文"_qs});
  const QString path = db.path();
  db.close();
  ASSERT_TRUE(db.open(path).ok());
  add(u"张三"_qs);
  EXPECT_EQ(found("zhang"), (QStringList{u"張文"_qs, u"张三"_qs}));

  // Nothing of the index is in the file.
  Statement st = db.prepare(QStringLiteral("select count(*) from sqlite_master where name like 'find%'"));
  ASSERT_EQ(st.step(), Statement::Step::Row);
  EXPECT_EQ(st.integer(0), 0);
  index.detach();
  EXPECT_EQ(index.size(), 0);
}

TEST_F(FindIndexTest, ArrangeSortsWithoutTouchingTheBook) {
  add(u"张伟"_qs);
  add(u"王芳"_qs);
  add(u"Anna"_qs);
  add(u"李明"_qs);
  ASSERT_TRUE(index.attach(db).ok());
  std::vector<ListItem> items;
  ASSERT_TRUE(ListRecords(db, QStringLiteral("txl"), items).ok());
  auto texts = [&] {
    QStringList out;
    for (const ListItem& i : items) out << i.text;
    return out;
  };
  index.arrange(items, ListOrder::Entered);
  EXPECT_EQ(texts(), (QStringList{u"张伟"_qs, u"王芳"_qs, u"Anna"_qs, u"李明"_qs}));
  // Chinese collation puts Han names, in pinyin order, before Latin ones.
  index.arrange(items, ListOrder::Pinyin);
  EXPECT_EQ(texts(), (QStringList{u"李明"_qs, u"王芳"_qs, u"张伟"_qs, u"Anna"_qs}));
  index.arrange(items, ListOrder::Strokes);
  EXPECT_EQ(texts(), (QStringList{u"王芳"_qs, u"张伟"_qs, u"李明"_qs, u"Anna"_qs}));
  std::vector<ListItem> again;
  ASSERT_TRUE(ListRecords(db, QStringLiteral("txl"), again).ok());
  EXPECT_EQ(again.front().text, u"张伟"_qs);
}

}  // namespace
}  // namespace notes
