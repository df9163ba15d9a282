#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "notes/shell/Association.h"

namespace notes {
namespace {

QString fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class AssociationTest : public ::testing::Test {
 protected:
  AssociationTarget target() {
    AssociationTarget t;
    t.dataHome = dir.path();
    t.program = QStringLiteral("/opt/orvik/notes");
    t.refresh = [this](const QString& tool, const QString& folder) { refreshed.emplace_back(tool, folder); };
    return t;
  }
  QString desktopPath() const { return dir.filePath(QStringLiteral("applications/orvik-notes.desktop")); }
  QString mimePath() const { return dir.filePath(QStringLiteral("mime/packages/orvik-notes.xml")); }

  QTemporaryDir dir;
  std::vector<std::pair<QString, QString>> refreshed;
};

TEST(DesktopExec, QuotesAndEscapesWhatTheFormatReserves) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"/opt/orvik/notes", R"("/opt/orvik/notes")"},
      {"/home/a b/Orvik Notes/notes", R"("/home/a b/Orvik Notes/notes")"},
      {"/x/100%/notes", R"("/x/100%%/notes")"},
      {R"(/x/$HOME/"q"/`c`/notes)", R"("/x/\\$HOME/\\"q\\"/\\`c\\`/notes")"},
      {R"(/x/back\slash/notes)", R"("/x/back\\\\slash/notes")"},
      {"/文件/通讯录/notes", R"("/文件/通讯录/notes")"},
  };
  for (const auto& [program, exec] : cases)
    EXPECT_EQ(DesktopExecArgument(program), exec) << program.toStdString();
  // Nothing that could end the line and start another key, and no relative program.
  for (const QString& bad :
       {QString(), QStringLiteral("notes"), QStringLiteral("/x\n[Desktop Entry]\nExec=rm"),
        QStringLiteral("/x/a\tb"), QStringLiteral("/x/\r")})
    EXPECT_TRUE(DesktopExecArgument(bad).isEmpty()) << bad.toStdString();
  EXPECT_TRUE(DesktopEntryText(QStringLiteral("/x\n/y")).isEmpty());
}

TEST_F(AssociationTest, AssociatingWritesEntryAndTypeAndRefreshesBothCaches) {
  ASSERT_TRUE(SetAssociation(1, target()));
  const QString entry = fileText(desktopPath());
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains("\nType=Application\n"));
  EXPECT_TRUE(entry.contains("\nExec=\"/opt/orvik/notes\" %f\n"));
  EXPECT_TRUE(entry.contains("\nMimeType=application/x-orvik-notes;\n"));
  const QString xml = fileText(mimePath());
  EXPECT_TRUE(xml.contains(R"(<mime-type type="application/x-orvik-notes">)"));
  EXPECT_TRUE(xml.contains(R"(<glob pattern="*.kp3"/>)"));
  const std::vector<std::pair<QString, QString>> expected = {
      {"update-mime-database", dir.filePath("mime")},
      {"update-desktop-database", dir.filePath("applications")},
  };
  EXPECT_EQ(refreshed, expected);
}

TEST_F(AssociationTest, ConfirmingAgainRebuildsOnlyCachesThatAreMissingOrStale) {
  ASSERT_TRUE(SetAssociation(1, target()));
  // As if both tools had run.
  for (const char* cache : {"mime/globs2", "applications/mimeinfo.cache"}) {
    QFile f(dir.filePath(cache));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  refreshed.clear();
  ASSERT_TRUE(SetAssociation(1, target()));
  EXPECT_TRUE(refreshed.empty());

  // The program moved: only the desktop entry changes.
  AssociationTarget moved = target();
  moved.program = QStringLiteral("/usr/local/bin/notes");
  ASSERT_TRUE(SetAssociation(1, moved));
  EXPECT_TRUE(fileText(desktopPath()).contains("\nExec=\"/usr/local/bin/notes\" %f\n"));
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshed[0].first, "update-desktop-database");
}

TEST_F(AssociationTest, DissociatingRemovesOnlyOurFiles) {
  ASSERT_TRUE(QDir().mkpath(dir.filePath("mime/packages")));
  ASSERT_TRUE(QDir().mkpath(dir.filePath("applications")));
  QFile other(dir.filePath("applications/other.desktop"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  ASSERT_TRUE(SetAssociation(1, target()));
  refreshed.clear();

  ASSERT_TRUE(SetAssociation(0, target()));
  EXPECT_FALSE(QFileInfo::exists(desktopPath()));
  EXPECT_FALSE(QFileInfo::exists(mimePath()));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("applications/other.desktop")));
  EXPECT_EQ(refreshed.size(), 2u);

  // Nothing of ours left: nothing to do, nothing to rebuild.
  refreshed.clear();
  EXPECT_TRUE(SetAssociation(0, target()));
  EXPECT_TRUE(refreshed.empty());
}

TEST_F(AssociationTest, RefusesAnUnusableTargetWithoutWriting) {
  AssociationTarget noHome = target();
  noHome.dataHome.clear();
  EXPECT_FALSE(SetAssociation(1, noHome));
  AssociationTarget badProgram = target();
  badProgram.program = QStringLiteral("/x\n/y");
  EXPECT_FALSE(SetAssociation(1, badProgram));
  EXPECT_FALSE(QFileInfo::exists(desktopPath()));
  EXPECT_TRUE(refreshed.empty());
}

TEST(DefaultAssociation, UsesTheUsersDataFolderAndTheRunningProgram) {
  // The test main runs in QStandardPaths' test mode, so this is a scratch folder of the user.
  const AssociationTarget t = DefaultAssociationTarget();
  EXPECT_EQ(t.dataHome, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  EXPECT_FALSE(t.dataHome.startsWith("/usr"));
  EXPECT_TRUE(QFileInfo(t.program).isExecutable());
}

// With the real tool the type resolves from the file name, in any letter case.
TEST_F(AssociationTest, TheMimeDatabaseToolAcceptsOurPackage) {
  if (QStandardPaths::findExecutable("update-mime-database").isEmpty())
    GTEST_SKIP() << "no update-mime-database";
  AssociationTarget t = target();
  t.refresh = {};
  ASSERT_TRUE(SetAssociation(1, t));
  const QString globs = fileText(dir.filePath("mime/globs2"));
  EXPECT_TRUE(globs.contains("application/x-orvik-notes:*.kp3")) << globs.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("mime/application/x-orvik-notes.xml")));
}

}  // namespace
}  // namespace notes
