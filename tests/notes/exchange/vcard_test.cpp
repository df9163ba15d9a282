// vCard files: reading the versions phones and programs write, the mapping onto the book's
// fields, cards kept whole for writing back, and export -> import round trips.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringEncoder>

#include "notes/exchange/core/ExportCore.h"
#include "notes/exchange/core/ImportCore.h"
#include "notes/exchange/core/NameParts.h"
#include "notes/exchange/core/VCardMapping.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/VCard.h"
#include "tests/notes/exchange/BookFixture.h"

namespace notes::test {
namespace {

QString VcfFixture(const QString& name) { return Fixture(QStringLiteral("vcard/") + name); }

class VCardImport : public BookFixture {
 protected:
  // Reads a fixture through the import's own source, as the windows and notes-cli do.
  std::vector<RecordData> importFile(const QString& path, SourceNotes* notes = nullptr) {
    ImportSource source;
    source.setLayout(layout);
    EXPECT_TRUE(source.open(FormatKind::VCard, path).ok());
    EXPECT_TRUE(source.load(source.tables().value(0)).ok());
    const auto rows = source.rows();
    const ImportStats stats = ImportRows(db(), layout, *rows, source.autoMapping(), {});
    EXPECT_TRUE(stats.error.ok()) << stats.error.text.toStdString();
    if (notes) *notes = stats.notes;
    return all();
  }
};

TEST_F(VCardImport, Version21QuotedPrintableGbkAsPhonesWriteIt) {
  const auto r = importFile(VcfFixture(QStringLiteral("phone-21.vcf")));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].fields[3], QStringLiteral("李小龙"));
  EXPECT_EQ(r[0].fields[17], QStringLiteral("13512345678"));
  EXPECT_EQ(r[0].fields[14], QStringLiteral("020-12345678"));
  EXPECT_EQ(r[0].fields[11], QStringLiteral("020-87654321"));
  EXPECT_EQ(r[0].fields[7], QStringLiteral("功夫电影公司"));
  EXPECT_EQ(r[0].fields[22], QStringLiteral("这是一个很长的备注，").repeated(6));
  EXPECT_EQ(r[1].fields[3], QStringLiteral("Bruce"));
  EXPECT_EQ(r[1].fields[17], QStringLiteral("+852 9123 4567"));
}

TEST_F(VCardImport, Version30PhotosTelsLunarBirthdayAndEscapes) {
  const auto r = importFile(VcfFixture(QStringLiteral("contacts-30.vcf")));
  ASSERT_EQ(r.size(), 2u);
  const RecordData& z = r[0];
  const std::vector<std::pair<int, QString>> expected = {
      {1, QStringLiteral("小张")},          {2, QStringLiteral("同事")},
      {3, QStringLiteral("张伟")},          {4, QStringLiteral("男性 (Male)")},
      {5, QStringLiteral("1984-07-19")},    {7, QStringLiteral("星辰科技")},
      {8, QStringLiteral("研发部")},        {9, QStringLiteral("工程师")},
      {10, QStringLiteral("010-62345678")}, {11, QStringLiteral("010-62345679")},
      {12, QStringLiteral("中国北京中关村大街1号")}, {14, QStringLiteral("010-87654321")},
      {15, QStringLiteral("100080")},       {17, QStringLiteral("13800138000")},
      {20, QStringLiteral("zhangwei@example.cn")}, {21, QStringLiteral("https://example.cn/zw")},
      {22, QStringLiteral("第一行, 带逗号; 分号\n第二行\n农历生日：农历1984年六月廿一\n其他电话：13900001111")},
  };
  for (const auto& [field, value] : expected) EXPECT_EQ(z.fields[size_t(field)], value) << "field " << field;
  EXPECT_EQ(z.photo, FileBytes(Fixture(QStringLiteral("photo-1.jpg"))));
  // A grouped TEL (item1.TEL) is a TEL; a birthday without a year keeps month and day.
  EXPECT_EQ(r[1].fields[3], QStringLiteral("Mary Anne Johnson"));
  EXPECT_EQ(r[1].fields[17], QStringLiteral("+1 555 0100"));
  EXPECT_EQ(r[1].fields[18], QStringLiteral("+1 555 0199"));
  EXPECT_EQ(r[1].fields[5], QStringLiteral("03-08"));
  EXPECT_EQ(r[1].photo, FileBytes(VcfFixture(QStringLiteral("photo.png"))));
}

TEST_F(VCardImport, Version40DataUriPhotoAndPhotoByAddress) {
  SourceNotes notes;
  const auto r = importFile(VcfFixture(QStringLiteral("contacts-40.vcf")), &notes);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].fields[3], QStringLiteral("欧阳娜娜"));
  EXPECT_EQ(r[0].fields[4], QStringLiteral("女性 (Female)"));
  EXPECT_EQ(r[0].fields[5], QStringLiteral("05-08"));
  EXPECT_EQ(r[0].fields[17], QStringLiteral("+86-139-0000-2222"));
  EXPECT_EQ(r[0].fields[10], QStringLiteral("+86-10-6000-1111"));
  EXPECT_EQ(r[0].fields[11], QStringLiteral("+86-10-6000-1112"));
  EXPECT_EQ(r[0].fields[20], QStringLiteral("nana@example.cn"));
  EXPECT_EQ(r[0].photo, FileBytes(VcfFixture(QStringLiteral("photo.gif"))));
  // The linked photo is not fetched, but its address is not dropped either.
  EXPECT_EQ(r[0].fields[22], QStringLiteral("照片链接：https://example.cn/nana.jpg"));
  EXPECT_EQ(notes.photoLinks, 1);
  // A lunar birthday in a leap month, with no solar one beside it, is the birthday.
  EXPECT_EQ(r[1].fields[3], QStringLiteral("陈静"));
  EXPECT_EQ(r[1].fields[5], QStringLiteral("农历2020年闰四月初五"));
  EXPECT_EQ(r[1].fields[17], QStringLiteral("+86-137-0000-3333"));
  EXPECT_EQ(r[1].fields[14], QStringLiteral("+86-10-6000-4444"));
  EXPECT_EQ(r[1].photo, FileBytes(VcfFixture(QStringLiteral("photo.png"))));
}

// 2.1 base64 lines need not be indented: the photo runs to the empty line, and what follows
// is read as usual.
TEST_F(VCardImport, Version21PhotoWithUnindentedBase64Lines) {
  SourceNotes notes;
  const auto r = importFile(VcfFixture(QStringLiteral("photo-unindented-21.vcf")), &notes);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].fields[3], QStringLiteral("Wang Fang"));
  EXPECT_EQ(r[0].photo, FileBytes(Fixture(QStringLiteral("photo-1.jpg"))));
  EXPECT_EQ(r[0].fields[20], QStringLiteral("wf@example.cn"));
  EXPECT_EQ(notes.brokenLines, 0);
}

// 4.0 may quote a list of types: TYPE="voice,cell" is a mobile, not an unknown telephone.
TEST_F(VCardImport, Version40QuotedTypeListsChooseTheField) {
  const auto r = importFile(VcfFixture(QStringLiteral("quoted-types-40.vcf")));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].fields[3], QStringLiteral("张伟明"));
  EXPECT_EQ(r[0].fields[17], QStringLiteral("+86-139-1234-5678"));
  EXPECT_EQ(r[0].fields[10], QStringLiteral("+86-10-6000-1111"));
  EXPECT_EQ(r[0].fields[11], QStringLiteral("+86-10-6000-1112"));
  EXPECT_EQ(r[0].fields[22], QString());  // nothing left over for the remarks
}

// Whatever the format, rows of a source that ends early stay only when the user says so.
TEST_F(VCardImport, ASourceThatEndsEarlyKeepsItsRowsOnlyWhenAsked) {
  QByteArray cut = FileBytes(VcfFixture(QStringLiteral("phone-21.vcf")));
  cut.chop(20);  // inside the last card
  const QString file = path(QStringLiteral("cut.vcf"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(cut);
  f.close();
  for (bool keep : {false, true}) {
    ImportSource source;
    source.setLayout(layout);
    ASSERT_TRUE(source.open(FormatKind::VCard, file).ok());
    ASSERT_TRUE(source.load(source.tables().value(0)).ok());
    int asked = 0;
    const ImportStats stats = ImportRows(db(), layout, *source.rows(), source.autoMapping(), {}, nullptr, {},
                                         [&](const SourceNotes& n, int read) {
                                           ++asked;
                                           EXPECT_TRUE(n.truncated);
                                           EXPECT_EQ(read, 2);
                                           return keep;
                                         });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stats.error.number, keep ? kEngineOk : kEngineCancelled);
    EXPECT_EQ(all().size(), keep ? 2u : 0u);
  }
  // A table whose header promised more (xBase, Access, a 2.x photo file) goes the same way.
  SourceTable t = ReadTextTable("姓名\r\n王芳\r\n");
  SourceNotes promised;
  promised.truncated = true;
  promised.promised = 50;
  TableRows rows(t, promised);
  FieldMapping m;
  m[3] = QStringLiteral("姓名");
  const ImportStats declined = ImportRows(db(), layout, rows, m, {}, nullptr, {}, [](const SourceNotes& n, int read) {
    EXPECT_EQ(n.promised, 50);
    EXPECT_EQ(read, 1);
    return false;
  });
  EXPECT_EQ(declined.error.number, kEngineCancelled);
  EXPECT_EQ(all().size(), 2u);
}

TEST_F(VCardImport, ExportThenImportGivesTheSameRecordsInBothVersions) {
  importFile(VcfFixture(QStringLiteral("contacts-30.vcf")));
  importFile(VcfFixture(QStringLiteral("contacts-40.vcf")));
  importFile(VcfFixture(QStringLiteral("phone-21.vcf")));
  RecordData odd;  // texts that need escaping and a birthday that is no date
  odd.fields[3] = QStringLiteral("O'Neil; Jr, \\x");
  odd.fields[1] = QStringLiteral("a,b");
  odd.fields[5] = QStringLiteral("农历闰四月初五");
  odd.fields[12] = QStringLiteral("12 Main St, Springfield");
  odd.fields[22] = QStringLiteral("行一\n行二");  // a vCard line break is LF: CR LF comes back as LF
  ASSERT_TRUE(WriteRecord(db(), layout, odd).ok());
  const auto before = all();
  for (const QString& format : {kVCardFormat, kVCard4Format}) {
    const QString file = path(format + QStringLiteral(".vcf"));
    const ExportStats out = ExportRecords(db(), layout, {}, format, file);
    ASSERT_TRUE(out.error.ok()) << out.error.text.toStdString();
    ASSERT_EQ(out.written, int(before.size()));

    Book second;
    ASSERT_TRUE(second.create(layout).ok());
    ImportSource source;
    source.setLayout(layout);
    ASSERT_TRUE(source.open(FormatKind::VCard, file).ok());
    ASSERT_TRUE(source.load(source.tables().value(0)).ok());
    const auto rows = source.rows();
    ASSERT_TRUE(ImportRows(second.db(), layout, *rows, source.autoMapping(), {}).error.ok());
    std::vector<ListItem> items;
    ASSERT_TRUE(ListRecords(second.db(), QStringLiteral("Select * from txl order by [F00]"), items).ok());
    ASSERT_EQ(items.size(), before.size());
    for (size_t i = 0; i < items.size(); ++i) {
      RecordData r;
      ASSERT_TRUE(ReadRecord(second.db(), items[i].id, r).ok());
      for (int f = 1; f <= kFieldCount; ++f)
        EXPECT_EQ(r.fields[size_t(f)], before[i].fields[size_t(f)]) << format.toStdString() << " record " << i << " field " << f;
      EXPECT_EQ(r.photo, before[i].photo) << format.toStdString() << " record " << i;
    }
  }
}

TEST_F(VCardImport, ExportedCardsParseWithVobject) {
  importFile(VcfFixture(QStringLiteral("contacts-30.vcf")));
  const QString file = path(QStringLiteral("out.vcf"));
  ASSERT_TRUE(ExportRecords(db(), layout, {}, kVCardFormat, file).error.ok());
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"), QStringLiteral("import sys, vobject\n"
                                                 "for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):\n"
                                                 "    print(c.fn.value, c.n.value.family, len(c.photo.value) if hasattr(c, 'photo') else 0,\n"
                                                 "          sorted(t.value for t in c.contents.get('tel', [])))\n"),
            file});
  ASSERT_TRUE(py.waitForFinished(30000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QString out = QString::fromUtf8(py.readAllStandardOutput());
  EXPECT_EQ(out, QStringLiteral("张伟 张 %1 ['010-62345678', '010-62345679', '010-87654321', '13800138000']\n"
                                "Mary Anne Johnson Johnson %2 ['+1 555 0100', '+1 555 0199']\n")
                     .arg(FileBytes(Fixture(QStringLiteral("photo-1.jpg"))).size())
                     .arg(FileBytes(VcfFixture(QStringLiteral("photo.png"))).size()));
}

TEST(VCardCard, UpdateKeepsEveryPropertyItDoesNotMap) {
  const QByteArray text =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:1234\r\nFN:Old Name\r\nN:Name;Old;;;\r\n"
      "item1.X-ABLabel:_$!<Anniversary>!$_\r\nX-CUSTOM;X-PARAM=\"a:b\":keep\\, this\r\n"
      "TEL;TYPE=CELL;TYPE=PREF:111\r\nTEL;TYPE=CELL:222\r\nEND:VCARD\r\n";
  VCardReadResult read = ReadVCards(text);
  ASSERT_EQ(read.cards.size(), 1u);
  VCard card = read.cards.front();
  FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  RecordData r;
  RecordFromVCard(card, layout, r, {false});
  EXPECT_EQ(r.fields[22], QString());  // extras stay on the card when asked to
  EXPECT_EQ(r.fields[17], QStringLiteral("111"));
  r.fields[17] = QStringLiteral("333");
  r.fields[3] = QStringLiteral("New Name");
  UpdateVCard(card, r, layout);
  const QByteArray out = WriteVCard(card);
  for (const char* kept : {"UID:urn:uuid:1234\r\n", "item1.X-ABLabel:_$!<Anniversary>!$_\r\n",
                           "X-CUSTOM;X-PARAM=\"a:b\":keep\\, this\r\n", "TEL;TYPE=CELL:222\r\n"})
    EXPECT_TRUE(out.contains(kept)) << kept << "\n" << out.toStdString();
  EXPECT_TRUE(out.contains("TEL;TYPE=CELL;TYPE=PREF:333\r\n")) << out.toStdString();
  EXPECT_TRUE(out.contains("FN:New Name\r\n"));
  EXPECT_TRUE(out.contains("N:Name;New;;;\r\n"));
  // Reading the written card gives the record back.
  RecordData again;
  RecordFromVCard(ReadVCards(out).cards.front(), layout, again, {false});
  EXPECT_EQ(again.fields, r.fields);
}

TEST(VCardCard, FoldingUnfoldingAndTruncation) {
  VCardProperty p;
  p.name = QStringLiteral("NOTE");
  p.value = QStringLiteral("汉").repeated(60);
  const QByteArray folded = VCardFold(VCardPropertyLine(p));
  for (const QByteArray& line : folded.split('\n')) {
    EXPECT_LE(line.size(), 76);  // 75 octets and the CR
    EXPECT_TRUE(IsValidUtf8(line.trimmed())) << "a character was split";
  }
  const QByteArray file = "BEGIN:VCARD\r\nVERSION:3.0\r\n" + folded + "END:VCARD\r\nBEGIN:VCARD\nFN:Cut sho";
  const VCardReadResult r = ReadVCards(file);
  ASSERT_EQ(r.cards.size(), 2u);
  EXPECT_EQ(r.cards[0].find(QStringLiteral("NOTE"))->value, p.value);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(r.cards[1].find(QStringLiteral("FN"))->value, QStringLiteral("Cut sho"));
}

TEST(VCardCard, Utf16FilesAndFeedingInPieces) {
  const QString text = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:陈静\r\nEND:VCARD\r\n");
  QByteArray le("\xFF\xFE");
  for (QChar c : text) le += char(c.unicode() & 0xFF), le += char(c.unicode() >> 8);
  VCardReader reader;
  for (qsizetype i = 0; i < le.size(); i += 3) reader.feed(le.mid(i, 3));  // odd splits of units
  reader.finish();
  ASSERT_TRUE(reader.hasCard());
  EXPECT_EQ(reader.take().find(QStringLiteral("FN"))->value, QStringLiteral("陈静"));
  EXPECT_EQ(reader.encoding(), QStringLiteral("UTF-16LE"));
}

TEST(VCardCard, ValuesInALegacyCodePageAreToldApart) {
  // Phones of Taiwan and Hong Kong write Big5 without saying so; a Western one its code page.
  QStringEncoder big5("Big5");
  const QByteArray trad = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:" + QByteArray(big5.encode(QStringLiteral("陳大文"))) +
                          "\r\nORG:" + QByteArray(big5.encode(QStringLiteral("臺灣電腦公司"))) + "\r\nEND:VCARD\r\n";
  VCardReadResult r = ReadVCards(trad);
  ASSERT_EQ(r.cards.size(), 1u);
  EXPECT_EQ(r.cards[0].find(QStringLiteral("FN"))->value, QStringLiteral("陳大文"));
  EXPECT_EQ(r.cards[0].find(QStringLiteral("ORG"))->value, QStringLiteral("臺灣電腦公司"));
  EXPECT_EQ(r.encoding, QStringLiteral("Big5"));
  const QByteArray west = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Jos\xE9 M\xFCller\r\nEND:VCARD\r\n";
  r = ReadVCards(west);
  EXPECT_EQ(r.cards[0].find(QStringLiteral("FN"))->value, QStringLiteral("José Müller"));
}

TEST(VCardCard, ManyCardsReadAsEachAlone) {
  // Cards that repeat their properties' names and parameters, in other orders, and more
  // different ones than any ordinary file has: each card reads as it does on its own.
  QByteArray file;
  std::vector<QByteArray> cards;
  for (int i = 0; i < 90; ++i) {
    QByteArray c = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    if (i % 2) c += "TEL;TYPE=CELL:1" + QByteArray::number(i) + "\r\nFN:A" + QByteArray::number(i) + "\r\n";
    else c += "FN:B" + QByteArray::number(i) + "\r\nTEL;TYPE=WORK,VOICE:2" + QByteArray::number(i) + "\r\n";
    c += "item" + QByteArray::number(i) + ".X-ABLabel;X-P=\"v" + QByteArray::number(i) + ":w\":x\r\n";
    c += "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E6=B1=89\r\nEND:VCARD\r\n";
    cards.push_back(c);
    file += c;
  }
  const VCardReadResult all = ReadVCards(file);
  ASSERT_EQ(all.cards.size(), cards.size());
  for (size_t i = 0; i < cards.size(); ++i) {
    const VCard alone = ReadVCards(cards[i]).cards.at(0);
    const VCard& read = all.cards[i];
    ASSERT_EQ(read.properties.size(), alone.properties.size()) << i;
    for (size_t k = 0; k < read.properties.size(); ++k) {
      const VCardProperty &a = read.properties[k], &b = alone.properties[k];
      EXPECT_EQ(a.group, b.group) << i;
      EXPECT_EQ(a.name, b.name) << i;
      EXPECT_EQ(a.value, b.value) << i;
      EXPECT_EQ(a.original, b.original) << i;
      ASSERT_EQ(a.params.size(), b.params.size()) << i;
      for (size_t n = 0; n < a.params.size(); ++n) {
        EXPECT_EQ(a.params[n].name, b.params[n].name) << i;
        EXPECT_EQ(a.params[n].values, b.params[n].values) << i;
      }
    }
    EXPECT_EQ(read.find(QStringLiteral("NOTE"))->value, QStringLiteral("汉"));
  }
}

TEST(VCardCard, Base64IsReadLeniently) {
  // Blanks, line breaks, padding in the middle and stray characters are passed over.
  for (const char* text : {"aGVsbG8gd29ybGQ=", "aGVs bG8g\td29y\r\nbGQ", "aGVsbA==bG8=", "a*G!V~s", "Zg", "Z",
                           "\xC3\xA9" "aGk=", ""}) {
    VCardProperty p;
    p.name = QStringLiteral("PHOTO");
    p.params = {{QStringLiteral("ENCODING"), {QStringLiteral("b")}}};
    p.value = QString::fromUtf8(text);
    EXPECT_EQ(VCardBinary(p), QByteArray::fromBase64(p.value.toLatin1())) << text;
  }
}

TEST(VCardMappingRules, NamesBirthdaysAndLunarDates) {
  EXPECT_EQ(JoinNameParts(QStringLiteral("张"), QStringLiteral("伟")), QStringLiteral("张伟"));
  EXPECT_EQ(JoinNameParts(QStringLiteral("欧阳"), QStringLiteral("娜娜")), QStringLiteral("欧阳娜娜"));
  EXPECT_EQ(JoinNameParts(QStringLiteral("Johnson"), QStringLiteral("Mary"), QStringLiteral("Anne")),
            QStringLiteral("Mary Anne Johnson"));
  EXPECT_EQ(SplitName(QStringLiteral("欧阳娜娜")).family, QStringLiteral("欧阳"));
  EXPECT_EQ(SplitName(QStringLiteral("张伟")).given, QStringLiteral("伟"));
  EXPECT_EQ(SplitName(QStringLiteral("Mary Anne Johnson")).middle, QStringLiteral("Anne"));

  const std::vector<std::pair<const char*, const char*>> bday = {
      {"1984-07-19", "1984-07-19"}, {"19840719", "1984-07-19"}, {"1984-07-19T00:00:00Z", "1984-07-19"},
      {"--0719", "07-19"},          {"--07-19", "07-19"},       {"--0229", "02-29"},
      {"1984-02-30", ""},           {"sometime", ""}};
  for (const auto& [in, out] : bday) EXPECT_EQ(BirthdayFromVCard(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
  EXPECT_EQ(BirthdayToVCard(QStringLiteral("1984-7-9"), VCardVersion::V40), QStringLiteral("19840709"));
  EXPECT_EQ(BirthdayToVCard(QStringLiteral("07-19"), VCardVersion::V30), QStringLiteral("--07-19"));

  // Apple's lunar birthday in the book's stored form and back.
  const std::vector<std::pair<const char*, const char*>> lunar = {
      {"1985-08-15", "农历1985年八月十五"}, {"--0101", "农历正月初一"}, {"2020-04L-05", "农历2020年闰四月初五"},
      {"--12-30", "农历腊月三十"},        {"--1321", ""},            {"2024-12-30", ""}};
  for (const auto& [in, out] : lunar) {
    const auto d = LunarFromVCard(QString::fromUtf8(in));
    EXPECT_EQ(d ? FormatLunarBirthday(*d) : QString(), QString::fromUtf8(out)) << in;
    if (d) {
      const LunarText back = ParseLunarText(FormatLunarBirthday(*d));
      ASSERT_EQ(back.kind, LunarTextKind::Valid);
      EXPECT_EQ(LunarToVCard(back.date), LunarToVCard(*d));
    }
  }
}

TEST(VCardMappingRules, AndroidNicknameRowsWhereTheCardHasNoNickname) {
  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  const QByteArray android =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:张;伟;;;\r\nFN:张伟\r\n"
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;小张;1;;;;;;;;;;;;;\r\n"
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2010-05-01;1;;;;;;;;;;;;;\r\n"
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Zhang\\, Wei;1;;;;;;;;;;;;;\r\nEND:VCARD\r\n";
  RecordData r;
  RecordFromVCard(ReadVCards(android).cards.at(0), layout, r);
  EXPECT_EQ(r.fields[1], QStringLiteral("小张, Zhang, Wei"));
  EXPECT_EQ(r.fields[3], QStringLiteral("张伟"));
  // A NICKNAME of the card's own comes first.
  const QByteArray both = QByteArray(android).replace("FN:", "NICKNAME:Wei\r\nFN:");
  RecordFromVCard(ReadVCards(both).cards.at(0), layout, r);
  EXPECT_EQ(r.fields[1], QStringLiteral("Wei"));
}

TEST(VCardMappingRules, AndroidRelationAndEventRows) {
  // Android writes relations and events as data rows of its own: a spouse and a birthday fill
  // their fields where the card has none, the rest goes to the remarks, none is dropped.
  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  const QByteArray android =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:张伟\r\n"
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;李娜;14;;;;;;;;;;;;;\r\n"
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;张强;2;;;;;;;;;;;;;\r\n"
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;王老师;0;导师;;;;;;;;;;;;\r\n"
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;1984-07-19;3;;;;;;;;;;;;;\r\n"
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2010-05-01;1;;;;;;;;;;;;;\r\n"
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2015-09-01;0;入职;;;;;;;;;;;;\r\n"
      "END:VCARD\r\n";
  RecordData r;
  RecordFromVCard(ReadVCards(android).cards.at(0), layout, r);
  EXPECT_EQ(r.fields[13], QStringLiteral("李娜"));
  EXPECT_EQ(r.fields[5], QStringLiteral("1984-07-19"));
  EXPECT_EQ(r.fields[22], QStringLiteral("相关人：张强\n导师：王老师\n纪念日：2010-05-01\n入职：2015-09-01"))
      << r.fields[22].toStdString();
  // The card's own spouse and birthday come first; Android's then go to the remarks, the same
  // birthday not twice.
  const QByteArray own = QByteArray(android).replace("FN:", "X-SPOUSE:Lina\r\nBDAY:1984-07-19\r\nFN:");
  RecordFromVCard(ReadVCards(own).cards.at(0), layout, r);
  EXPECT_EQ(r.fields[13], QStringLiteral("Lina"));
  EXPECT_TRUE(r.fields[22].startsWith(QStringLiteral("相关人：李娜\n相关人：张强\n"))) << r.fields[22].toStdString();
  EXPECT_FALSE(r.fields[22].contains(QStringLiteral("1984"))) << r.fields[22].toStdString();
}

TEST(VCardMappingRules, PhonesOfAKindOfTheirOwnKeepTheirLabelInTheRemarks) {
  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  // What phone books write for a number the user named: a grouped label (Apple, Google), its
  // stock labels in "_$!<...>!$_", and an X- type (Android).
  const QByteArray card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张伟\r\nNOTE:老同学\r\n"
      "item1.TEL:010-1111\r\nitem1.X-ABLabel:总机\r\n"
      "item2.X-ABLabel:_$!<Main>!$_\r\nitem2.TEL;type=pref:010-2222\r\n"
      "item3.TEL:010-3333\r\nitem3.X-ABLabel:_$!<Other>!$_\r\n"
      "TEL;X-Switchboard:010-4444\r\n"
      "TEL;TYPE=VOICE:010-5555\r\n"
      "item4.TEL;TYPE=CELL:138-0000\r\nitem4.X-ABLabel:私人手机\r\n"
      "END:VCARD\r\n";
  RecordData r;
  RecordFromVCard(ReadVCards(card).cards.at(0), layout, r);
  EXPECT_EQ(r.fields[17], QStringLiteral("138-0000"));
  EXPECT_EQ(r.fields[22], QStringLiteral("老同学\n总机：010-1111\nMain：010-2222\n其他电话：010-3333\n"
                                         "Switchboard：010-4444\n其他电话：010-5555"))
      << r.fields[22].toStdString();
}

TEST(VCardMappingRules, TraditionalLayoutSwapsMobileAndPager) {
  const auto simplified = CardRoles(DefaultLayout(BuiltinLanguage::Simplified));
  const auto traditional = CardRoles(DefaultLayout(BuiltinLanguage::Traditional));
  EXPECT_EQ(simplified[17], CardRole::Mobile);
  EXPECT_EQ(traditional[17], CardRole::Pager);
  EXPECT_EQ(traditional[18], CardRole::Mobile);
}

}  // namespace
}  // namespace notes::test
