#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "notes/shell/InterfaceFont.h"

namespace notes {
namespace {

const QString kCjkFace = QStringLiteral("WenQuanYi Micro Hei");

class InterfaceFontTest : public ::testing::Test {
 protected:
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST(InterfaceFontChoice, LocaleIdentifiersAndFacesFollowTheOldTable) {
  auto none = [](QString&) { return false; };
  struct Case {
    const char* locale;
    int lcid;
    const char16_t* face;
    int charset;
  } cases[] = {
      {"zh_CN", 2052, u"宋体", 134},
      {"zh_TW", 1028, u"新細明體", 136},
      {"zh_HK", 3076, u"新細明體", 136},
      {"zh_SG", 4100, u"宋体", 134},
      {"ja_JP", 1041, u"ＭＳ Ｐゴシック", 128},
      {"ko_KR", 1042, u"굴림", 129},
      {"en_US", 1033, u"System", 0},
      {"ru_RU", 1049, u"System", 204},
  };
  for (const Case& c : cases) {
    const QLocale l(c.locale);
    EXPECT_EQ(LocaleId(l), c.lcid) << c.locale;
    const FaceChoice choice = LocaleDefaultFace(LocaleId(l), "caller", none, CharsetForLocale(l));
    EXPECT_EQ(choice.face, QString::fromUtf16(c.face)) << c.locale;
    EXPECT_EQ(choice.charset, c.charset) << c.locale;
  }
  // Korean outside sub-languages 1 and 2 keeps the caller's face.
  EXPECT_EQ(LocaleDefaultFace(0x0C12, "caller", none, 129).face, "caller");
  // A Western system without Tahoma takes Arial.
  auto arialOnly = [](QString& f) { return f == QLatin1String("Arial"); };
  EXPECT_EQ(LocaleDefaultFace(1033, {}, arialOnly, 0).face, "Arial");
  auto both = [](QString&) { return true; };
  EXPECT_EQ(LocaleDefaultFace(1033, {}, both, 0).face, "Tahoma");
  EXPECT_EQ(FontSizeFor(134), 9);
}

TEST_F(InterfaceFontTest, AnInstalledFaceInOtherCaseComesBackAsTheSystemSpellsIt) {
  QString name = QStringLiteral("wenquanyi MICRO hei");
  EXPECT_TRUE(FontInstalled(name));
  EXPECT_EQ(name, kCjkFace);
  QString missing = QStringLiteral("No Such Face 123");
  EXPECT_FALSE(FontInstalled(missing));
  QString empty;
  EXPECT_FALSE(FontInstalled(empty));

  int charset = 134;
  SetInterfaceFont(name, charset);
  EXPECT_EQ(InterfaceFont().family(), kCjkFace);
  EXPECT_EQ(InterfaceFont().pointSize(), 9);
  EXPECT_FALSE(InterfaceFont().bold());
  EXPECT_EQ(charset, 134);
}

TEST_F(InterfaceFontTest, AChineseLocaleGetsAnInstalledFaceHoldingChinese) {
  for (const char* locale : {"zh_CN", "zh_TW"}) {
    QLocale::setDefault(QLocale(locale));
    QString name = QStringLiteral("No Such Face 123");  // stored face not installed
    int charset = 0;
    SetInterfaceFont(name, charset);
    EXPECT_EQ(charset, QLatin1String(locale) == QLatin1String("zh_CN") ? 134 : 136) << locale;
    QString installed = name;
    EXPECT_TRUE(FontInstalled(installed)) << locale << ": " << name.toStdString();
    const auto ws = charset == 134 ? QFontDatabase::SimplifiedChinese : QFontDatabase::TraditionalChinese;
    EXPECT_TRUE(QFontDatabase::writingSystems(name).contains(ws)) << name.toStdString();
    EXPECT_EQ(InterfaceFont().family(), name);
    EXPECT_EQ(InterfaceFont().pointSize(), 9);
    EXPECT_EQ(InterfaceCharSet(), charset);
  }
}

TEST_F(InterfaceFontTest, AWesternLocaleGetsAnInstalledFaceAndItsCharset) {
  QLocale::setDefault(QLocale("ru_RU"));
  EXPECT_EQ(LocaleCharset(), 204);
  QString name;
  int charset = 5;
  SetInterfaceFont(name, charset);
  EXPECT_EQ(charset, 204);
  QString installed = name;
  EXPECT_TRUE(FontInstalled(installed)) << name.toStdString();
}

TEST(SubstituteFace, NamesTheFamilyQtWouldLoadForAMissingFace) {
  // The substitute is asked of fontconfig directly; it must be the family Qt itself loads for a
  // sans-serif font of that name, whatever fonts the machine has.
  for (const char16_t* face : {u"System", u"宋体", u"新細明體", u"ＭＳ Ｐゴシック", u"굴림", u"No Such Face 123",
                               u"Tahoma", u"Times New Roman", u"monospace", u"serif", u"文泉驿微米黑"}) {
    const QString name = QString::fromUtf16(face);
    QFont probe(name);
    probe.setStyleHint(QFont::SansSerif);
    const QString substitute = SubstituteFace(name);
    EXPECT_EQ(substitute, QFontInfo(probe).family()) << name.toStdString();
    QString installed = substitute;
    EXPECT_TRUE(FontInstalled(installed)) << name.toStdString();
  }
}

}  // namespace
}  // namespace notes
