#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/MessageIcons.h"
#include "notes/dialogs/MsgBoxLayout.h"
#include "notes/dialogs/MyMsgbox.h"
#include "notes/shell/InterfaceFont.h"
#include "notes/shell/Language.h"

namespace notes {
namespace {

// Text measurements depend on the face: pin the CJK face the build installs.
void pinFont() {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  QString face = QStringLiteral("WenQuanYi Micro Hei");
  int charset = 134;
  SetInterfaceFont(face, charset);
}

std::vector<int> captions(const MsgBoxGeometry& g) {
  std::vector<int> ids;
  for (const auto& b : g.buttons) ids.push_back(b.captionId);
  return ids;
}
std::vector<int> results(const MsgBoxGeometry& g) {
  std::vector<int> r;
  for (const auto& b : g.buttons) r.push_back(b.result);
  return r;
}

TEST(MsgBoxLayout, ButtonSetsIconsResultsAndDefaultButton) {
  struct Case {
    int style;
    int icon;
    int iconResource;
    std::vector<int> captions;
    std::vector<int> results;
    int defaultButton;
  } cases[] = {
      {0, 0, 0, {11001}, {1}, 0},
      {1, 0, 0, {11001, 11002}, {1, 2}, 0},
      {2, 0, 0, {11001}, {1}, 0},  // not a known set: OK alone
      {3, 0, 0, {11119, 11120, 11002}, {6, 7, 2}, 0},
      {4 + 32, 2, 4, {11119, 11120}, {6, 7}, 0},  // question icon is resource 4
      {16, 1, 3, {11001}, {1}, 0},
      {48 + 1, 3, 5, {11001, 11002}, {1, 2}, 0},
      {64 + 3, 4, 6, {11119, 11120, 11002}, {6, 7, 2}, 0},
      {79, 4, 6, {11001}, {1}, 0},                      // set 15: OK alone, still an icon
      {80, 0, 0, {11001}, {1}, 0},                      // past 79: no icon
      {256 + 4 + 32, 0, 0, {11119, 11120}, {6, 7}, 1},  // a default button lifts the style past 79
      {512 + 3, 0, 0, {11119, 11120, 11002}, {6, 7, 2}, 2},
      {512 + 4, 0, 0, {11119, 11120}, {6, 7}, 0},  // index past the buttons: the first
  };
  for (const Case& c : cases) {
    const MsgBoxGeometry g = LayOutMessageBox(c.style, 600, 180);
    EXPECT_EQ(g.icon, c.icon) << c.style;
    EXPECT_EQ(g.iconResource, c.iconResource) << c.style;
    EXPECT_EQ(captions(g), c.captions) << c.style;
    EXPECT_EQ(results(g), c.results) << c.style;
    EXPECT_EQ(g.defaultButton, c.defaultButton) << c.style;
    for (size_t i = 0; i < c.results.size(); ++i) EXPECT_EQ(MessageBoxResult(c.style, int(i)), c.results[i]);
  }
}

TEST(MsgBoxLayout, LabelAndWindowSizesInTwips) {
  struct Case {
    int style, width, height;
    QRect label;
    bool wrap;
    int clientWidth, clientHeight;
    std::vector<int> buttonLefts;
  } cases[] = {
      // One word: the label is at least 480 high, the window takes the set's minimum width.
      {0, 600, 180, QRect(240, 240, 600, 480), false, 1360, 1350, {180}},
      {1, 600, 180, QRect(240, 240, 600, 480), false, 2540, 1350, {180, 1360}},
      {4, 600, 180, QRect(240, 240, 600, 480), false, 2540, 1350, {190, 1360}},
      {3, 600, 180, QRect(240, 240, 600, 480), false, 3720, 1350, {180, 1360, 2540}},
      // 9000 wide: 4500 wide and floor(9000 / 4500) + 1 = 3 lines of 1.5 line heights.
      {0, 9000, 270, QRect(240, 240, 4500, 1215), true, 4980, 2085, {1990}},
      {1, 4500, 270, QRect(240, 240, 4500, 810), true, 4980, 1680, {1400, 2580}},  // 4500 wraps already
      {0, 4499, 270, QRect(240, 240, 4499, 480), false, 4979, 1350, {1989}},
      // With an icon the label moves right and the window grows by 1200.
      {64, 3000, 270, QRect(960, 240, 3000, 480), false, 4200, 1350, {1600}},
      {36, 600, 180, QRect(960, 240, 600, 480), false, 2540, 1350, {190, 1360}},
  };
  for (const Case& c : cases) {
    const MsgBoxGeometry g = LayOutMessageBox(c.style, c.width, c.height);
    EXPECT_EQ(g.label, c.label) << c.style << "/" << c.width;
    EXPECT_EQ(g.wrap, c.wrap) << c.style << "/" << c.width;
    EXPECT_EQ(g.clientWidth, c.clientWidth) << c.style << "/" << c.width;
    EXPECT_EQ(g.clientHeight, c.clientHeight) << c.style << "/" << c.width;
    ASSERT_EQ(g.buttons.size(), c.buttonLefts.size());
    for (size_t i = 0; i < g.buttons.size(); ++i) {
      EXPECT_EQ(g.buttons[i].rect.left(), c.buttonLefts[i]) << c.style << " button " << i;
      EXPECT_EQ(g.buttons[i].rect.top(), g.label.height() + 360);
    }
  }
  EXPECT_EQ(LayOutMessageBox(16, 600, 180).image, QRect(240, 180, 480, 480));
}

// Presses the named button of the modal box once the event loop runs.
void pressLater(const char* name) {
  QTimer::singleShot(0, [name] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    auto* b = box->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  });
}

TEST(MyMsgboxWidget, ShowsTheLaidOutControlsAndAnEmptyTitleBecomesTheProgramName) {
  pinFont();
  MyMsgbox box(QStringLiteral("删除这条记录吗？"), 4 + 32, QString());
  EXPECT_EQ(box.windowTitle(), "Orvik Notes");
  EXPECT_EQ(box.findChild<QPushButton*>("BTN0")->text(), "是(&Y)");
  EXPECT_EQ(box.findChild<QPushButton*>("BTN1")->text(), "否(&N)");
  EXPECT_EQ(box.findChild<QPushButton*>("BTN2"), nullptr);
  auto* label = box.findChild<QLabel*>("Label1");
  EXPECT_EQ(label->text(), "删除这条记录吗？");
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->font().family(), "WenQuanYi Micro Hei");
  const MsgBoxGeometry& g = box.geometryInTwips();
  EXPECT_EQ(g.iconResource, 4);
  EXPECT_EQ(label->geometry().topLeft(), QPoint(960 / 15, 240 / 15));
  EXPECT_EQ(label->width(), (g.label.width() + 7) / 15);
  EXPECT_EQ(box.size(), QSize((g.clientWidth + 7) / 15, (g.clientHeight + 7) / 15));
  EXPECT_FALSE(box.findChild<QLabel*>("Image1")->isHidden());
  EXPECT_FALSE(box.findChild<QLabel*>("Image1")->pixmap().isNull());
  EXPECT_EQ(box.findChild<QPushButton*>("BTN0")->geometry(),
            QRect(g.buttons[0].rect.x() / 15, g.buttons[0].rect.y() / 15, 67, 25));

  // A long prompt wraps inside a 300-pixel label.
  MyMsgbox wide(QString(60, QChar(0x6587)), 0, QStringLiteral("t"));
  EXPECT_TRUE(wide.findChild<QLabel*>("Label1")->wordWrap());
  EXPECT_EQ(wide.findChild<QLabel*>("Label1")->width(), 300);
  EXPECT_TRUE(wide.findChild<QLabel*>("Image1")->isHidden());
  EXPECT_EQ(wide.windowTitle(), "t");
}

TEST(MyMsgboxWidget, AWordWiderThanTheLabelWrapsInsteadOfBeingCutOff) {
  pinFont();
  const QString path =
      QStringLiteral("/home/someone/Documents/addressbooksfamilyandfriends2026backupoldarchive.kp3");
  // Accented letters (a base and a combining mark) stay whole.
  const QString accents = QString(QStringLiteral("e\u0301")).repeated(80);
  for (const QString& prompt : {GetText(12001, path), path + QStringLiteral(" ") + path, accents}) {
    MyMsgbox box(prompt, 16, {});
    auto* label = box.findChild<QLabel*>("Label1");
    ASSERT_TRUE(label->wordWrap());
    QString shown = label->text();
    EXPECT_EQ(shown.remove(QChar(0x200B)), prompt);  // only invisible break points were added
    const QRect laidOut =
        QFontMetrics(label->font())
            .boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
    EXPECT_LE(laidOut.width(), label->width()) << prompt.toStdString();
    EXPECT_LE(laidOut.height(), label->height()) << prompt.toStdString();
    EXPECT_FALSE(label->text().contains(QStringLiteral("\u200B\u0301")));
  }
  // Words that fit keep their text as it is.
  MyMsgbox plain(QString(60, QChar(0x6587)), 0, {});
  EXPECT_EQ(plain.findChild<QLabel*>("Label1")->text(), QString(60, QChar(0x6587)));
}

TEST(MyMsgboxWidget, ClickingTheRealButtonsReturnsTheirCodes) {
  pinFont();
  struct Case {
    int style;
    const char* button;
    int expected;
  } cases[] = {
      {4 + 32, "BTN1", 7}, {4 + 32, "BTN0", 6}, {3 + 48, "BTN2", 2}, {3, "BTN1", 7},
      {1 + 16, "BTN0", 1}, {1, "BTN1", 2},      {2, "BTN0", 1},      {64, "BTN0", 1},
  };
  for (const Case& c : cases) {
    pressLater(c.button);
    // Through the production host: the program's message box, not the platform's.
    EXPECT_EQ(MessageBox(QStringLiteral("继续吗？"), c.style), c.expected) << c.style << " " << c.button;
  }
}

// Keys typed into the box once it is shown, through the production host.
int answerWithKey(int style, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTimer::singleShot(0, [key, mods] {
    QWidget* box = QApplication::activeModalWidget();
    QTest::keyClick(box, key, mods);
    // A key that answered nothing gives -1 instead of leaving the test waiting.
    if (auto* d = qobject_cast<QDialog*>(box); d && d->isVisible()) d->done(-1);
  });
  return MessageBox(QStringLiteral("继续吗？"), style);
}

TEST(MyMsgboxWidget, KeysAnswerAsTheButtonsDo) {
  pinFont();
  struct Case {
    int style;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int expected;
  } cases[] = {
      // Escape: Cancel where there is one, No in a plain question, OK where it is alone.
      {1, Qt::Key_Escape, {}, 2},
      {3, Qt::Key_Escape, {}, 2},
      {4 + 32, Qt::Key_Escape, {}, 7},
      {0, Qt::Key_Escape, {}, 1},
      // The captions' letters, without Alt, small or capital, and with Alt as before.
      {4 + 32, Qt::Key_Y, {}, 6},
      {4 + 32, Qt::Key_N, {}, 7},
      {4 + 32, Qt::Key_N, Qt::ShiftModifier, 7},
      {4 + 32, Qt::Key_Y, Qt::AltModifier, 6},
      {3 + 48, Qt::Key_N, {}, 7},
      {3 + 48, Qt::Key_C, {}, 2},
      {1, Qt::Key_O, {}, 1},
      {1, Qt::Key_C, {}, 2},
      // Enter presses the default button.
      {512 + 3, Qt::Key_Return, {}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(answerWithKey(c.style, c.key, c.mods), c.expected) << c.style << " " << c.key;

  // A letter no button carries, or one with Ctrl, answers nothing.
  MyMsgbox box(QStringLiteral("x"), 4, {});
  QTest::keyClick(&box, Qt::Key_X);
  QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(box.answer(), 0);
}

TEST(MessageIcons, FourIconsOfTheirOwn) {
  for (int i = 1; i <= 4; ++i) {
    const QImage img = MessageIcon(i, 32).toImage();
    ASSERT_EQ(img.size(), QSize(32, 32));
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0) << i;      // transparent corner
    EXPECT_GT(img.pixelColor(16, 27).alpha(), 200) << i;  // painted body
  }
  EXPECT_NE(MessageIcon(1).toImage(), MessageIcon(4).toImage());
  EXPECT_NE(MessageIcon(2).toImage(), MessageIcon(4).toImage());
  EXPECT_TRUE(MessageIcon(5).isNull());
  EXPECT_TRUE(MessageIcon(0).isNull());
  EXPECT_EQ(MessageIcon(3, 32, 2.0).toImage().size(), QSize(64, 64));
}

// Set ORVIK_SHOT_DIR to keep a picture of a message box with an icon and three buttons.
TEST(MyMsgboxWidget, Screenshot) {
  const QString dir = qEnvironmentVariable("ORVIK_SHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "ORVIK_SHOT_DIR not set";
  pinFont();
  ASSERT_TRUE(QDir().mkpath(dir));
  MyMsgbox box(GetText(12022), 3 + 48, {});
  box.show();
  ASSERT_TRUE(box.grab().save(QDir(dir).filePath("msgbox.png")));
  MyMsgbox wide(GetText(12036) + GetText(12002), 1 + 16, {});
  wide.show();
  ASSERT_TRUE(wide.grab().save(QDir(dir).filePath("msgbox-wide.png")));
}

}  // namespace
}  // namespace notes
