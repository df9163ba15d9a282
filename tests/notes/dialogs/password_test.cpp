#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "notes/dialogs/PasswordDialogs.h"
#include "notes/shell/Language.h"
#include "tests/support/ScriptedHost.h"

namespace notes {
namespace {

template <typename T>
T* child(QDialog& d, const char* name) {
  T* w = d.findChild<T*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

TEST(FrmKey, CaptionsMaskAndOkOnlyWithAPassword) {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  FrmKey d;
  EXPECT_EQ(d.objectName(), "frmKey");
  EXPECT_EQ(d.windowTitle(), "需要密码");
  EXPECT_EQ(child<QLabel>(d, "Label1")->text(), "需要获得许可认证，请输入密码：");
  EXPECT_EQ(child<QPushButton>(d, "Command1")->text(), "确定(&O)");
  EXPECT_EQ(child<QPushButton>(d, "Command2")->text(), "取消(&C)");
  EXPECT_EQ(child<QPushButton>(d, "Command3")->text(), "帮助(&H)");
  auto* key = child<QLineEdit>(d, "txtKey");
  auto* ok = child<QPushButton>(d, "Command1");
  EXPECT_EQ(key->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(ok->isEnabled());
  key->setText("s");
  EXPECT_TRUE(ok->isEnabled());
  key->clear();
  EXPECT_FALSE(ok->isEnabled());  // an empty password can never be submitted
  ok->click();
  EXPECT_FALSE(d.Accepted());
}

TEST(FrmKey, AskPasswordReturnsWhatWasTypedOrNothingOnCancel) {
  test::ScriptedHost host;
  host.answerDialog("frmKey", [](QDialog& d) {
    child<QLineEdit>(d, "txtKey")->setText(" Sesame ");
    child<QPushButton>(d, "Command1")->click();
    return d.result();
  });
  host.answerDialog("frmKey", [](QDialog& d) {
    child<QLineEdit>(d, "txtKey")->setText("typed");
    child<QPushButton>(d, "Command2")->click();
    EXPECT_EQ(child<QLineEdit>(d, "txtKey")->text(), "");  // Cancel empties the box
    return d.result();
  });
  EXPECT_EQ(AskPassword(), std::optional<QString>(" Sesame "));  // exactly as typed
  EXPECT_EQ(AskPassword(), std::nullopt);
  for (const auto& a : host.asked()) EXPECT_TRUE(a.prompt.isEmpty());
}

TEST(FrmKey, RealDialogTypedIntoAndConfirmedWithEnter) {
  QTimer::singleShot(0, [] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), "frmKey");
    QTest::keyClicks(d->findChild<QLineEdit*>("txtKey"), "abc");
    QTest::keyClick(d->findChild<QLineEdit*>("txtKey"), Qt::Key_Return);
  });
  EXPECT_EQ(AskPassword(), std::optional<QString>("abc"));
}

TEST(ChKey, DifferentEntriesShowMessage12023EmptyBothAndStayOpen) {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  test::ScriptedHost host;
  host.answerDialog("ChKey", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "更换密码");
    EXPECT_EQ(child<QLabel>(d, "Lab1")->text(), "输入密码：");
    EXPECT_EQ(child<QLabel>(d, "lab2")->text(), "验证密码：");
    EXPECT_EQ(child<QPushButton>(d, "cmdOK")->text(), "确定(&O)");
    EXPECT_EQ(child<QPushButton>(d, "cmdCancel")->text(), "取消(&C)");
    auto* p1 = child<QLineEdit>(d, "Passwd1");
    auto* p2 = child<QLineEdit>(d, "Passwd2");
    EXPECT_EQ(p1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p2->echoMode(), QLineEdit::Password);
    p1->setText("Secret");
    p2->setText("secret");  // letter case counts
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_FALSE(static_cast<ChKey&>(d).Accepted());
    EXPECT_EQ(p1->text(), "");
    EXPECT_EQ(p2->text(), "");
    p1->setText("Secret");
    p2->setText("Secret");
    child<QPushButton>(d, "cmdOK")->click();
    return d.result();
  });
  host.answerMessage(1, 12023);
  EXPECT_EQ(AskNewPassword(), std::optional<QString>("Secret"));
  ASSERT_EQ(host.messageIds(), std::vector<int>{12023});
  EXPECT_EQ(host.asked()[1].style, 16);  // the critical icon
  EXPECT_FALSE(host.asked()[1].prompt.contains("ecret"));
}

TEST(ChKey, EmptyEntriesRemoveThePasswordAndCancelGivesNothing) {
  test::ScriptedHost host;
  host.answerDialog("ChKey", [](QDialog& d) {
    child<QPushButton>(d, "cmdOK")->click();
    return d.result();
  });
  host.answerDialog("ChKey", [](QDialog& d) {
    child<QLineEdit>(d, "Passwd1")->setText("a");
    child<QLineEdit>(d, "Passwd2")->setText("a");
    child<QPushButton>(d, "cmdCancel")->click();
    return d.result();
  });
  EXPECT_EQ(AskNewPassword(), std::optional<QString>(""));
  EXPECT_EQ(AskNewPassword(), std::nullopt);
}

}  // namespace
}  // namespace notes

namespace notes {
namespace {

TEST(PasswordScripts, TheScriptedHostAnswersThroughTheRealControls) {
  test::ScriptedHost host;
  host.answerPassword(QStringLiteral("pw")).answerPassword(std::nullopt);
  host.answerNewPassword({{"a", "b"}, {"c", "c"}}).answerMessage(1, 12023);
  host.answerNewPassword({{"a", "b"}}).answerMessage(1, 12023);
  host.answerNewPassword({});
  EXPECT_EQ(AskPassword(), std::optional<QString>("pw"));
  EXPECT_EQ(AskPassword(), std::nullopt);
  EXPECT_EQ(AskNewPassword(), std::optional<QString>("c"));
  EXPECT_EQ(AskNewPassword(), std::nullopt);  // refused, then cancelled
  EXPECT_EQ(AskNewPassword(), std::nullopt);
  EXPECT_EQ(host.messageIds(), (std::vector<int>{12023, 12023}));
}

// Set ORVIK_SHOT_DIR to keep pictures of both dialogs.
TEST(PasswordScripts, Screenshot) {
  const QString dir = qEnvironmentVariable("ORVIK_SHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "ORVIK_SHOT_DIR not set";
  FrmKey key;
  key.findChild<QLineEdit*>("txtKey")->setText("secret");
  key.show();
  ASSERT_TRUE(key.grab().save(dir + "/frmKey.png"));
  ChKey change;
  change.show();
  ASSERT_TRUE(change.grab().save(dir + "/ChKey.png"));
}

}  // namespace
}  // namespace notes
