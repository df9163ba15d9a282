#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "notes/dialogs/CommDlg.h"
#include "notes/shell/Language.h"
#include "tests/support/ScriptedHost.h"

namespace notes {
namespace {

TEST(CommDlgFilter, OldFilterTextsBecomeQtNameFilters) {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  struct Case {
    QString old;
    QStringList expected;
  } cases[] = {
      {GetText(13001), {"Orvik Notes 文件 (*.kp3)"}},
      {GetText(13002),
       {"所有图形文件 (*.bmp *.jpg *.gif)", "BitMap位图文件 (*.bmp)", "JEPG图形文件 (*.jpg)",
        "GIF图形文件 (*.gif)"}},
      {GetText(13800),
       {"所有图片 (*.jpg *.jpeg *.png *.bmp *.gif)", "JPEG 图片 (*.jpg *.jpeg)", "PNG 图片 (*.png)",
        "BMP 位图 (*.bmp)", "GIF 图片 (*.gif)"}},
      {"Text|*.txt|", {"Text (*.txt)"}},        // a closing bar
      {"Text|*.txt|Orphan", {"Text (*.txt)"}},  // a description without pattern
      {"Access (*.mdb) |*.mdb; *.mde", {"Access (*.mdb *.mde)"}},
      {"Orvik Notes (old)|*.txl", {"Orvik Notes (old) (*.txl)"}},  // not a pattern list: kept
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(QtNameFilters(c.old), c.expected) << c.old.toStdString();
}

TEST(CommDlg, OpenAndSaveGoThroughTheHostWithTheirFlags) {
  test::ScriptedHost host;
  host.answerFile(QStringLiteral("/books/a.Kp3")).answerFile(QStringLiteral("/books/new"));
  EXPECT_EQ(ShowOpenDialog(GetText(13001), "kp3"), "/books/a.Kp3");
  EXPECT_EQ(ShowSaveDialog("/books", GetText(13001), "kp3"), "/books/new.kp3");  // default extension added
  ASSERT_EQ(host.asked().size(), 2u);
  const FileRequest& open = host.asked()[0].fileRequest;
  EXPECT_EQ(open.kind, FileRequest::Kind::Open);
  EXPECT_EQ(open.flags, 0x1004);
  EXPECT_EQ(open.filter, GetText(13001));
  EXPECT_EQ(open.defaultExt, "kp3");
  const FileRequest& save = host.asked()[1].fileRequest;
  EXPECT_EQ(save.kind, FileRequest::Kind::Save);
  EXPECT_EQ(save.flags, 0x88806);
  EXPECT_EQ(save.initialDir, "/books");
  EXPECT_EQ(save.fileName, "");
}

TEST(CommDlg, CancellingIsAnOutcomeAndLeavesThePropertiesAlone) {
  test::ScriptedHost host;
  host.answerFile(std::nullopt).answerFile(std::nullopt).answerColor(std::nullopt).answerFont(std::nullopt);
  EXPECT_EQ(ShowOpenDialog("x|*.x", ""), "");
  CommDlg d;
  d.FileName = "keep";
  d.FileTitle = "title";
  EXPECT_EQ(d.Action(CommDlg::kSave), DialogOutcome::Cancelled);
  EXPECT_EQ(d.FileName, "keep");
  EXPECT_EQ(d.FileTitle, "title");
  EXPECT_EQ(ShowColorDialog(0xFF0000), std::nullopt);
  d.FontName = "A";
  EXPECT_EQ(d.Action(CommDlg::kFont), DialogOutcome::Cancelled);
  EXPECT_EQ(d.FontName, "A");
  EXPECT_EQ(d.Action(CommDlg::kPrinter), DialogOutcome::Unavailable);
  EXPECT_EQ(d.Action(99), DialogOutcome::Unavailable);
}

TEST(CommDlg, DefaultExtensionFileTitleColourAndFont) {
  QTemporaryDir dir;
  QFile(dir.filePath("plain")).open(QIODevice::WriteOnly);  // exists without extension
  test::ScriptedHost host;
  host.answerFile(dir.filePath("plain")).answerFile(dir.filePath("other")).answerFile(dir.filePath("b.kp3"));
  host.answerColor(QColor(Qt::green)).answerFont(QFont("WenQuanYi Micro Hei", 12));
  CommDlg d;
  d.DefaultExt = ".kp3";
  ASSERT_EQ(d.Action(CommDlg::kOpen), DialogOutcome::Done);
  EXPECT_EQ(d.FileName, dir.filePath("plain"));  // an existing typed name stays
  ASSERT_EQ(d.Action(CommDlg::kOpen), DialogOutcome::Done);
  EXPECT_EQ(d.FileName, dir.filePath("other.kp3"));
  EXPECT_EQ(d.FileTitle, "other.kp3");
  ASSERT_EQ(d.Action(CommDlg::kSave), DialogOutcome::Done);
  EXPECT_EQ(d.FileName, dir.filePath("b.kp3"));

  EXPECT_EQ(ShowColorDialog(0xFF), std::optional<uint32_t>(0x00FF00));
  d.FontName = "x";
  d.Bold = true;
  ASSERT_EQ(d.Action(CommDlg::kFont), DialogOutcome::Done);
  EXPECT_EQ(d.FontName, "WenQuanYi Micro Hei");
  EXPECT_EQ(d.FontSize, 12);
  EXPECT_FALSE(d.Bold);
}

// The production host shows Qt's own file dialog with the translated filters, and a cancelled
// dialog gives an empty result.
TEST(CommDlgProduction, TheFileDialogListsPatternsWithoutRegardToCase) {
  QTemporaryDir dir;
  QFile(dir.filePath("Sample.Kp3")).open(QIODevice::WriteOnly);
  QString seenFilter;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    seenFilter = dlg->selectedNameFilter();
    EXPECT_FALSE(dlg->filter() & QDir::CaseSensitive);
    EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFile);
    dlg->selectFile(QStringLiteral("Sample.Kp3"));
    static_cast<QDialog*>(dlg)->accept();  // QFileDialog::accept checks the choice
  });
  CommDlg d;
  d.Filter = GetText(13001);
  d.InitDir = dir.path();
  d.flags = 0x1004;
  ASSERT_EQ(d.Action(CommDlg::kOpen), DialogOutcome::Done);
  EXPECT_EQ(seenFilter, "Orvik Notes 文件 (*.kp3)");
  EXPECT_EQ(d.FileTitle, "Sample.Kp3");

  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dlg->defaultSuffix(), "kp3");
    EXPECT_FALSE(dlg->testOption(QFileDialog::DontConfirmOverwrite));
    dlg->close();
  });
  EXPECT_EQ(ShowSaveDialog(dir.path(), GetText(13001), "kp3"), "");
}

}  // namespace
}  // namespace notes
