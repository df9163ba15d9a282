// The English language file that ships with the program: every entry of both built-in tables
// is there, in the right section, with the same placeholders; notes reads it as it should.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"

namespace notes {
namespace {

const QString kSourceRoot = QStringLiteral(ORVIK_TEST_FIXTURES "/../..");

QString shippedFile() { return qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/English.lng"); }

// Number and simplified text of every entry of a built-in table.
std::vector<std::pair<int, QString>> tableEntries(const QString& path) {
  std::vector<std::pair<int, QString>> out;
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
    if (line.startsWith(u'#') || line.trimmed().isEmpty()) continue;
    const QStringList cols = line.split(u'\t');
    bool ok = false;
    const int number = cols.value(0).toInt(&ok);
    if (ok) out.emplace_back(number, cols.value(1));
  }
  return out;
}

QString sectionOf(int number) {
  if (number < 11000) return QStringLiteral("System");
  if (number < 12000) return QStringLiteral("Captions");
  if (number < 13000) return QStringLiteral("Messages");
  if (number < 14000) return QStringLiteral("Dialogs");
  return QStringLiteral("Menu");
}

void expectComplete(const QString& table, const std::function<QString(int)>& section) {
  QStringList missing, wrong;
  for (const auto& [number, chinese] : tableEntries(table)) {
    const QString english = ReadIniKey(section(number), QString::number(number), {}, shippedFile());
    if (english.isEmpty()) {
      missing << QString::number(number);
      continue;
    }
    // The program puts its argument where the text has "%1"; a filter keeps its patterns.
    if (english.count(QStringLiteral("%1")) != chinese.count(QStringLiteral("%1")) ||
        (number >= 13000 && number < 14000 && english.count(u'|') != chinese.count(u'|')))
      wrong << QString::number(number);
  }
  EXPECT_TRUE(missing.isEmpty()) << "English.lng has no English for " << missing.join(u' ').toStdString();
  EXPECT_TRUE(wrong.isEmpty()) << "English.lng differs in its placeholders or patterns for "
                               << wrong.join(u' ').toStdString();
}

TEST(EnglishFile, HoldsEveryEntryOfTheNotesTable) {
  ASSERT_TRUE(QFile::exists(shippedFile()));
  expectComplete(kSourceRoot + QStringLiteral("/resources/notes/strings.txt"), sectionOf);
}

TEST(EnglishFile, HoldsEveryEntryOfTheCalendarTable) {
  expectComplete(kSourceRoot + QStringLiteral("/resources/calendar/strings.txt"),
                 [](int) { return QStringLiteral("Calendar"); });
}

// A count put before a plural noun reads "1 records" for one: counts stand after a label
// ("Records: %1") instead. The "In" column's days are shown from two on ("tomorrow" for one).
TEST(EnglishFile, CountsReadWellForOne) {
  const QRegularExpression plural(QStringLiteral(
      "%[1-9] (\\w+ )?(records|rows|values|bytes|photos|lines|characters|days|seconds|groups|duplicates|"
      "birthdays|items|fields|files|contacts|entries|books|changes|conflicts)\\b"));
  QFile f(shippedFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList found;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
    if (plural.match(line).hasMatch() && !line.startsWith(QLatin1String("11685="))) found << line;
  EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

TEST(EnglishFile, IsReadAsTheInterfaceLanguage) {
  App().ProgramFolder = qEnvironmentVariable("ORVIK_BIN_DIR") + u'/';
  App().settings.LanguageFile = QStringLiteral("english.lng");  // any letter case
  EXPECT_EQ(ReadIniKey(QStringLiteral("System"), QStringLiteral("Language"), {}, shippedFile()), QStringLiteral("English"));
  EXPECT_EQ(GetText(11011), QStringLiteral("Quick find"));
  EXPECT_EQ(GetText(11072, QStringLiteral("12")), QStringLiteral("Records: 12"));
  EXPECT_EQ(GetText(12001, QStringLiteral("/x.Kp3")), QStringLiteral("The file \"/x.Kp3\" was not found or does not exist."));
  EXPECT_EQ(GetMenu(20101), QStringLiteral("&File"));
  EXPECT_EQ(JoinedList({QStringLiteral("name"), QStringLiteral("e-mail")}), QStringLiteral("name, e-mail"));
  EXPECT_EQ(QtTextsLocale(), QStringLiteral("en"));  // Qt's print and file dialogs in English too
  App().settings.LanguageFile.clear();
  EXPECT_EQ(JoinedList({QStringLiteral("姓名"), QStringLiteral("电话")}), QStringLiteral("姓名、电话"));
}

}  // namespace
}  // namespace notes
