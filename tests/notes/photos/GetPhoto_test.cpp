#include "notes/photos/GetPhoto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "tests/support/ScriptedHost.h"

namespace notes {
namespace {

const QString kPlasma = QStringLiteral(ORVIK_TEST_FIXTURES "/photos/plasma-264x352.jpg");

template <class T>
T* Child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(QLatin1String(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint dialogPx) {
  const QPointF local = dialogPx - w->pos();
  QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A drag with one button on the picture, in dialog pixels.
void DragOn(GetPhoto& d, Qt::MouseButton button, QPoint from, QPoint to) {
  QWidget* canvas = Child<QWidget>(d, "TarI1");
  Mouse(canvas, QEvent::MouseButtonPress, button, button, from);
  Mouse(canvas, QEvent::MouseMove, Qt::NoButton, button, (from + to) / 2);
  Mouse(canvas, QEvent::MouseMove, Qt::NoButton, button, to);
  Mouse(canvas, QEvent::MouseButtonRelease, button, Qt::NoButton, to);
}

void Click(GetPhoto& d, const char* button) { Child<QPushButton>(d, button)->click(); }

TEST(GetPhotoDialog, OpenCropAndHandOver) {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  test::ScriptedHost host;
  host.answerDialog(QStringLiteral("GetPhoto"), [](QDialog& dlg) -> int {
    auto& d = static_cast<GetPhoto&>(dlg);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("添加/删除相片"));
    EXPECT_FALSE(Child<QWidget>(d, "TarI1")->isVisibleTo(&d));
    Click(d, "flOpen");
    // 264 x 352 pixels: 3960 x 5280 twips, shown at natural size, centred at 1200, 540.
    EXPECT_EQ(d.Crop().Display(), QRect(1200, 540, 3960, 5280));
    QWidget* canvas = Child<QWidget>(d, "TarI1");
    EXPECT_TRUE(canvas->isVisibleTo(&d));
    EXPECT_EQ(canvas->geometry(), QRect(80, 36, 264, 352));

    // Right-drag 150 x 100 pixels from (100, 100): within the proportions, kept as drawn.
    DragOn(d, Qt::RightButton, {100, 100}, {250, 200});
    EXPECT_EQ(d.Crop().Frame(), QRect(1500, 1500, 2250, 1500));
    EXPECT_TRUE(Child<QLabel>(d, "TarI2")->isVisibleTo(&d));
    EXPECT_EQ(d.Output().size(), QSize(150, 100));
    EXPECT_EQ(Child<QLabel>(d, "Label1")->text(), QStringLiteral("缩放比例：100.0%"));

    // Left-drag moves it, kept on the picture.
    DragOn(d, Qt::LeftButton, {120, 120}, {500, 120});
    EXPECT_EQ(d.Crop().Frame(), QRect(5160 - 2250, 1500, 2250, 1500));

    // With the box ticked a new frame has equal sides.
    Child<QCheckBox>(d, "Check1")->setChecked(true);
    DragOn(d, Qt::RightButton, {100, 100}, {160, 190});
    EXPECT_EQ(d.Crop().Frame(), QRect(1500, 1500, 1350, 1350));
    EXPECT_EQ(d.Output().size(), QSize(90, 90));
    Click(d, "cOk");
    return int(QDialog::Accepted);
  });
  host.answerFile(kPlasma);

  const PhotoChoice choice = GetPhoto::Ask(QImage());
  EXPECT_TRUE(choice.accepted);
  EXPECT_EQ(choice.picture.size(), QSize(90, 90));
  ASSERT_EQ(host.asked().size(), 2u);
  EXPECT_EQ(host.asked()[1].fileRequest.filter, GetText(13800));
  // The crop is taken from the picture's own pixels: its corner is the source pixel at (20, 64).
  const QImage source(kPlasma);
  const QRgb want = source.pixel(20, 64), got = choice.picture.pixel(0, 0);
  EXPECT_LE(std::abs(qRed(want) - qRed(got)), 40);
  EXPECT_LE(std::abs(qGreen(want) - qGreen(got)), 40);
}

// The zoom read-out speaks the interface language like the rest of the dialog.
TEST(GetPhotoDialog, ZoomReadOutInTheTraditionalTable) {
  SetBuiltinLanguage(BuiltinLanguage::Traditional);
  QImage current(300, 200, QImage::Format_RGB32);
  current.fill(Qt::red);
  test::ScriptedHost host;
  host.answerDialog(QStringLiteral("GetPhoto"), [](QDialog& dlg) -> int {
    auto& d = static_cast<GetPhoto&>(dlg);
    DragOn(d, Qt::RightButton, {70, 120}, {130, 160});
    EXPECT_EQ(Child<QLabel>(d, "Label1")->text(), QStringLiteral("縮放比例：100.0%"));
    Click(d, "cCancel");
    return int(QDialog::Rejected);
  });
  GetPhoto::Ask(current);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
}

TEST(GetPhotoDialog, UnreadableFileLeavesTheDialogAsItWas) {
  QTemporaryDir dir;
  const QString bad = dir.filePath(QStringLiteral("bad.jpg"));
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
  }
  QImage current(300, 200, QImage::Format_RGB32);
  current.fill(Qt::darkCyan);
  test::ScriptedHost host;
  host.answerDialog(QStringLiteral("GetPhoto"), [](QDialog& dlg) -> int {
    auto& d = static_cast<GetPhoto&>(dlg);
    // The record's photo is on the work area to crop again: 4500 x 3000 at 930, 1680.
    EXPECT_EQ(d.Crop().Display(), QRect(930, 1680, 4500, 3000));
    DragOn(d, Qt::RightButton, {70, 120}, {130, 160});
    const QRect frame = d.Crop().Frame();
    EXPECT_FALSE(frame.isEmpty());
    Click(d, "flOpen");  // bad file: message 12003
    Click(d, "flOpen");  // 60000 x 60000 claimed: too big to load, message 12003
    Click(d, "flOpen");  // cancelled: nothing happens
    EXPECT_EQ(d.Crop().Display(), QRect(930, 1680, 4500, 3000));
    EXPECT_EQ(d.Crop().Frame(), frame);
    EXPECT_TRUE(Child<QWidget>(d, "TarI1")->isVisibleTo(&d));
    EXPECT_FALSE(d.Output().isNull());
    Click(d, "cCancel");
    return int(QDialog::Rejected);
  });
  const QString huge = QStringLiteral(ORVIK_TEST_FIXTURES "/photos/huge-60000x60000.jpg");
  host.answerFile(bad).answerMessage(1, 12003).answerFile(huge).answerMessage(1, 12003).answerFile(std::nullopt);
  const PhotoChoice choice = GetPhoto::Ask(current);
  EXPECT_FALSE(choice.accepted);
  EXPECT_TRUE(choice.picture.isNull());
}

TEST(GetPhotoDialog, OkWithoutAFrameKeepsThePhotoShown) {
  QImage current(300, 200, QImage::Format_RGB32);
  current.fill(Qt::red);
  test::ScriptedHost host;
  host.answerDialog(QStringLiteral("GetPhoto"), [](QDialog& dlg) -> int {
    auto& d = static_cast<GetPhoto&>(dlg);
    // A right click without a drag makes no frame either.
    DragOn(d, Qt::RightButton, {100, 150}, {100, 150});
    EXPECT_FALSE(Child<QLabel>(d, "TarI2")->isVisibleTo(&d));
    Click(d, "cOk");
    return int(QDialog::Accepted);
  });
  const PhotoChoice choice = GetPhoto::Ask(current);
  EXPECT_TRUE(choice.accepted);
  EXPECT_FALSE(choice.changed);
  EXPECT_EQ(choice.picture, current);
}

TEST(GetPhotoDialog, OkWithoutAFrameTakesAFileJustOpenedWhole) {
  test::ScriptedHost host;
  host.answerDialog(QStringLiteral("GetPhoto"), [](QDialog& dlg) -> int {
    Click(static_cast<GetPhoto&>(dlg), "flOpen");
    Click(static_cast<GetPhoto&>(dlg), "cOk");
    return int(QDialog::Accepted);
  });
  host.answerFile(kPlasma);
  const PhotoChoice choice = GetPhoto::Ask(QImage());
  EXPECT_TRUE(choice.accepted);
  EXPECT_TRUE(choice.changed);
  // 264 x 352 pixels: no higher than a cropped photo (3564 twips), in proportion.
  EXPECT_EQ(choice.picture.height(), PhotoCrop::kMaxOutputHeight / kTwipsPerPixel);
  EXPECT_NEAR(choice.picture.width(), 264.0 * choice.picture.height() / 352, 1.0);
}

TEST(GetPhotoDialog, HelpOpensItsPage) {
  QTemporaryDir dir;
  const QString before = App().ProgramFolder;
  App().ProgramFolder = dir.path() + QStringLiteral("/");
  qputenv("ORVIK_NO_DESKTOP", "1");
  test::ScriptedHost host;
  host.answerDialog(QStringLiteral("GetPhoto"), [](QDialog& dlg) -> int {
    Click(static_cast<GetPhoto&>(dlg), "cHelp");
    return int(QDialog::Rejected);
  });
  host.answerMessage(1, 12001);  // no help folder here
  EXPECT_FALSE(GetPhoto::Ask(QImage()).accepted);
  ASSERT_EQ(host.asked().size(), 2u);
  EXPECT_TRUE(host.asked()[1].arg.endsWith(QStringLiteral("help/GetPict.htm")));
  qunsetenv("ORVIK_NO_DESKTOP");
  App().ProgramFolder = before;
}

}  // namespace
}  // namespace notes
