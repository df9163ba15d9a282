#include "notes/mainwindow/FieldValues.h"

#include <gtest/gtest.h>

namespace notes {
namespace {

struct NormaliseCase {
  const char* type;
  QString in;
  QString out;
};

TEST(NormaliseValue, Table) {
  const NormaliseCase cases[] = {
      // Numbers and telephone numbers.
      {"N", "12 34 56", "123456"},
      {"N", "(010)6234", "(010)6234"},
      {"N", "(010)6234-56", "(010)6234-56"},
      {"N", "(010) 6234-56", "(010)6234-56"},
      {"N", "010-62--56", ""},
      {"N", "tel 123", ""},
      {"N", "-12.5", "-12.5"},
      {"N", "13800138000", "13800138000"},
      {"N", "2002-5-20", "2002-5-20"},
      {"N", "(010)()62", ""},  // "()" as typed
      {"N", "( )62", "()62"},  // only the text as typed is tested for "()"
      {"N", "(010)(62)", "(010)(62)"},
      {"N", "010)62(", ""},  // parentheses that enclose nothing
      {"N", "(010", ""},
      {"N", "+86 10", "+8610"},
      {"N", "", ""},
      {"n", "1 2", "12"},  // the letter without regard to case
      // Dates.
      {"D", "75", "1975"},
      {"D", "05", "2005"},
      {"D", "00", "2000"},
      {"D", "30", "2030"},
      {"D", "31", "1931"},
      {"D", "1899", ""},
      {"D", "1900", ""},
      {"D", "1901", "1901"},
      {"D", "2069", "2069"},
      {"D", "2070", ""},
      {"D", "5", ""},
      {"D", "123", ""},
      {"D", "-5", ""},
      {"D", "2002.5.20", "2002 - 5 - 20"},
      {"D", "75.3.4", "1975 - 3 - 4"},
      {"D", "abc", ""},
      {"D", "", ""},
      {"D", "75-3-4", "1975-3-4"},
      {"D", "3/4/75", "3/4/1975"},
      {"D", "2002/5/20", "2002/5/20"},
      {"D", "2002  -  5-20", "2002 - 5-20"},
      {"D", "20-5-20", "2020-5-20"},  // only the year is widened, not every "20"
      {"D", "1975-3", "1975-3"},
      {"D", "75年3月4日", "1975年3月4日"},
      {"D", "2002-2-30", ""},
      {"D", "2002-13-1", ""},
      {"D", "16.12.1984", "16 - 12 - 1984"},
      {"D", "5-20", "5-20"},  // a birthday without a year stays as typed
      {"D", "5/20", "5/20"},
      {"D", "20/5", "20/5"},
      {"D", "5.20", "5.20"},
      {"D", "5月20日", "5月20日"},
      {"D", "2-29", "2-29"},
      {"D", "2-30", ""},
      {"D", "13-13", ""},
      {"D", "5月", ""},
      {"D", "2002-5-20x", ""},
      {"d", "75", "1975"},
      // Text, and any other letter: unchanged.
      {"S", " tel 12--3 ", " tel 12--3 "},
      {"0", "abc", "abc"},
      {"", "12 34", "12 34"},
  };
  for (const NormaliseCase& c : cases) {
    const QChar type = *c.type ? QChar(c.type[0]) : QChar();
    EXPECT_EQ(NormaliseValue(c.in, type), c.out) << c.type << " '" << c.in.toStdString() << "'";
  }
}

TEST(FieldSyntax, NumbersAndDates) {
  for (const char* yes : {"0", "13800", " 12 ", "+5", "-5", "1.5", ".5", "5.", "1e5", "2E-3"})
    EXPECT_TRUE(IsNumberText(QString(yes))) << yes;
  for (const char* no : {"", " ", "-", ".", "1.2.3", "1e", "1 2", "0x10", "1,000", "12a", "--5", "e5"})
    EXPECT_FALSE(IsNumberText(QString(no))) << no;

  struct DateCase {
    const char* text;
    QDate date;
    qsizetype yearPos;
  };
  for (const DateCase& c : {DateCase{"2002-5-20", {2002, 5, 20}, 0},
                            {"29-1-2", {2029, 1, 2}, 0},
                            {"30-1-2", {1930, 1, 2}, 0},
                            {"3-4-75", {1975, 3, 4}, 4},
                            {"13-4-75", {1975, 4, 13}, 5},  // day-month-year when month-day cannot be
                            {"12/31/2002", {2002, 12, 31}, 6},
                            {" 2002 . 5 . 20 ", {2002, 5, 20}, 1},
                            {"5-2002", {2002, 5, 1}, 2},
                            {"2002年5月", {2002, 5, 1}, 0},
                            {"2004-2-29", {2004, 2, 29}, 0}}) {
    const auto d = ParseDateText(QString::fromUtf8(c.text));
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->date, c.date) << c.text;
    EXPECT_EQ(d->yearPos, c.yearPos) << c.text;
  }
  for (const char* no : {"", "2002", "13800", "2003-2-29", "5-20", "2002-5-20-1", "2002--5-20", "02002-5-20",
                         "5-4-3", "2002-5-20 10:30", "0050-1-1", "2002年5月20日1"})
    EXPECT_FALSE(IsDateText(QString::fromUtf8(no))) << no;
}

TEST(FieldSyntax, YearlessDates) {
  struct Case {
    const char* text;
    int month, day;
  };
  for (const Case& c : {Case{"5-20", 5, 20}, {"20-5", 5, 20}, {"12/1", 12, 1}, {" 5 . 20 ", 5, 20}, {"5月20日", 5, 20},
                        {"5月20", 5, 20}, {"2-29", 2, 29}}) {
    const auto md = ParseYearlessDate(QString::fromUtf8(c.text));
    ASSERT_TRUE(md) << c.text;
    EXPECT_EQ(md->month, c.month) << c.text;
    EXPECT_EQ(md->day, c.day) << c.text;
  }
  for (const char* no : {"", "5", "2002-5", "5-20-2002", "0-5", "5-0", "2-30", "123-4", "5年20日", "5月20日1"})
    EXPECT_FALSE(ParseYearlessDate(QString::fromUtf8(no))) << no;
}

TEST(ContentPatterns, InternetAndEmail) {
  for (const char* yes : {"www.orvik.cn", "a.b", "http://www.orvik.cn/x?y", "9.9", "HTTP://X.Y"})
    EXPECT_TRUE(IsInternetAddress(QString(yes))) << yes;
  for (const char* no : {"", "orvik", ".com", "a.", "-a.b", "a. b", "a.-b", "王.cn"})
    EXPECT_FALSE(IsInternetAddress(QString::fromUtf8(no))) << no;

  for (const char* yes : {"li@orvik.cn", "a@b.c", "王@orvik.cn", "x.y@mail.orvik.cn", "@@a.b"})
    EXPECT_TRUE(IsEmailAddress(QString::fromUtf8(yes))) << yes;
  for (const char* no : {"", "@orvik.cn", "li@orvik", "li@.cn", "li@orvik.", "li@-o.cn", "li orvik.cn"})
    EXPECT_FALSE(IsEmailAddress(QString::fromUtf8(no))) << no;
}

TEST(ContentPatterns, SimpleSyntax) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  for (const Case& c : {Case{"abc", "abc", true},
                        {"abc", "ABC", false},  // case-sensitive
                        {"abc", "a?c", true},
                        {"ac", "a?c", false},
                        {"ac", "a*c", true},
                        {"abbbc", "a**c", true},
                        {"a5", "a#", true},
                        {"ax", "a#", false},
                        {"b", "[a-c]", true},
                        {"b", "[!a-c]", false},
                        {"-", "[a-]", true},
                        {"x", "[abc", false},  // an unclosed set matches nothing
                        {"a.b", "a.b", true},
                        {"axb", "a.b", false},  // "." is a plain dot
                        {"王", "?", true},
                        {"😀", "?", true},  // one character, though two UTF-16 units
                        {"mississippi", "*sip*", true},
                        {"mississippi", "m*iss*ppi", true},
                        {"mississippi", "m*x*", false}}) {
    EXPECT_EQ(MatchesSimplePattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match)
        << c.text << " ~ " << c.pattern;
  }
}

TEST(AddressCommands, InternetPrefixRule) {
  struct Case {
    const char* field;
    const char* newField;
    const char* url;
  };
  for (const Case& c :
       {Case{"www.orvik.cn", "www.orvik.cn", "http://www.orvik.cn"},
        {"WWW.orvik.cn", "WWW.orvik.cn", "http://www.orvik.cn"},
        {"orvik.cn", "http://orvik.cn", "http://orvik.cn"},
        {"HTTP://orvik.cn/a", "HTTP://orvik.cn/a", "http://orvik.cn/a"},
        {"https://orvik.cn", "https://orvik.cn", "https://orvik.cn"},
        {"ftp://files.orvik.cn", "ftp://files.orvik.cn", "ftp://files.orvik.cn"},
        // Another scheme after the prefix is only part of an http address, or no address at all.
        {"file:///etc/passwd", "http://file:///etc/passwd", "http://file///etc/passwd"},
        {"httpx:evil", "httpx:evil", ""},
        {"mailto:a@b.c", "http://mailto:a@b.c", "http://mailto:a@b.c"},
        {"javascript:alert(1)", "http://javascript:alert(1)", ""}}) {
    const InternetTarget t = InternetCommandTarget(QString(c.field));
    EXPECT_EQ(t.fieldText, QString(c.newField)) << c.field;
    EXPECT_EQ(t.fieldChanged, t.fieldText != QString(c.field)) << c.field;
    EXPECT_EQ(t.url.toString().toStdString(), c.url) << c.field;
    EXPECT_EQ(t.url.isValid(), *c.url != 0) << c.field;
  }
}

TEST(AddressCommands, MailtoCarriesOnlyTheAddress) {
  EXPECT_EQ(EmailCommandUrl("li@orvik.cn").toString(QUrl::FullyEncoded), "mailto:li@orvik.cn");
  EXPECT_EQ(EmailCommandUrl(" li@orvik.cn ").toString(QUrl::FullyEncoded), "mailto:li@orvik.cn");
  const QUrl evil = EmailCommandUrl("li@orvik.cn?attach=/home/li/.ssh/id_rsa&body=x#y");
  EXPECT_FALSE(evil.hasQuery());
  EXPECT_FALSE(evil.hasFragment());
  EXPECT_EQ(evil.path(), "li@orvik.cn?attach=/home/li/.ssh/id_rsa&body=x#y");
  EXPECT_TRUE(evil.toString(QUrl::FullyEncoded).startsWith("mailto:li@orvik.cn%3Fattach="));
}

}  // namespace
}  // namespace notes
