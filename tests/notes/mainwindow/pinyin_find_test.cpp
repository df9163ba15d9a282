// Fast find by pinyin, as the user types, and the list's orders, on a small book.

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include "notes/mainwindow/RecordListModel.h"
#include "notes/shell/FindSettings.h"
#include "notes/shell/Settings.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class PinyinFind : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    newBookWith({{u"李明朗"_qs, {}},
                 {u"黎明"_qs, {}},
                 {u"张伟"_qs, {}},
                 {u"张文"_qs, {}},
                 {u"重庆"_qs, {}},
                 {u"单田芳"_qs, {}},
                 {u"張偉"_qs, {}},
                 {u"Anna Li"_qs, u"Lily"_qs},
                 {u"wang li"_qs, {}},
                 {u"Wanda"_qs, {}},
                 {u"li"_qs, {}}});
    ASSERT_TRUE(window->database()->execute(u"update txl set [F10]='13800138000' where [F03]='Wanda'"_qs).ok());
    box = window->findChild<QLineEdit*>(u"FstFind"_qs);
  }
  QStringList listTexts() const {
    QStringList texts;
    for (int i = 0; i < window->listModel()->count(); ++i) texts << window->listModel()->entry(i).text;
    return texts;
  }
  QStringList find(const QString& typed) {
    box->setText(typed);
    window->FastFind();
    return listTexts();
  }
  // The list once the pause after typing is over (at most two seconds).
  QStringList listAfterPause(qsizetype size) {
    QElapsedTimer t;
    t.start();
    while (listTexts().size() != size && t.elapsed() < 2000) QTest::qWait(10);
    return listTexts();
  }
  void setFind(bool asYouType, int order) {
    ASSERT_TRUE(WriteFindSettings({asYouType, order}, SettingsPath()));
    window->applyFindSettings();
  }
  QLineEdit* box = nullptr;
};

TEST_F(PinyinFind, TypedTextsFindNamesByTheirTextFirstThenByPinyin) {
  const struct {
    const char16_t* typed;
    QStringList expected;
  } cases[] = {
      {u"lml", {u"李明朗"_qs}},
      {u"liming", {u"李明朗"_qs, u"黎明"_qs}},
      {u"limingl", {u"李明朗"_qs}},
      {u"zhangw", {u"张伟"_qs, u"张文"_qs, u"張偉"_qs}},
      {u"zw", {u"张伟"_qs, u"张文"_qs, u"張偉"_qs}},
      {u"chong", {u"重庆"_qs}},
      {u"zhongq", {u"重庆"_qs}},
      {u"shantf", {u"单田芳"_qs}},  // the surname's own reading
      {u"張偉", {u"張偉"_qs, u"张伟"_qs}},  // its own text first, then the simplified form
      {u"张", {u"张伟"_qs, u"张文"_qs, u"張偉"_qs}},
      {u"annal", {u"Anna Li[Lily]"_qs}},  // Latin letters, the blank left out
      {u"lil", {u"Anna Li[Lily]"_qs}},  // the nickname, by its text
      {u"李m", {u"李明朗"_qs}},
      {u"13800", {u"Wanda"_qs}},  // digits search the number fields only
      {u"*li", {u"Anna Li[Lily]"_qs, u"wang li"_qs, u"li"_qs, u"李明朗"_qs, u"黎明"_qs}},
      // The plain examples behave as before.
      {u"wang", {u"wang li"_qs}},
      {u"wan", {u"wang li"_qs, u"Wanda"_qs}},
      {u"wang?li", {u"wang li"_qs}},
      {u"o'neil", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(find(QString::fromUtf16(c.typed)), c.expected) << QString::fromUtf16(c.typed).toStdString();
  EXPECT_EQ(find(QString()).size(), 11);
}

TEST_F(PinyinFind, KeysFollowRecordsStoredThroughTheWindow) {
  window->AddRecord();
  window->setFieldText(3, u"吕布"_qs);
  window->UpdateRecord();
  EXPECT_EQ(find(u"lvb"_qs), QStringList{u"吕布"_qs});
  // After an edit the list is rebuilt from the same fast find, pinyin matches included.
  window->list()->setCurrentIndex(window->list()->model()->index(0, 0));
  window->setFieldText(12, u"street"_qs);
  window->UpdateRecord();
  EXPECT_EQ(listTexts(), QStringList{u"吕布"_qs});
}

TEST_F(PinyinFind, TheListNarrowsAsTheUserTypesUnlessTurnedOff) {
  window->show();
  box->setFocus();
  const QStringList all = listTexts();
  QTest::keyClick(box, Qt::Key_L);
  EXPECT_EQ(listTexts(), all);  // not yet: the typing may go on
  EXPECT_EQ(listAfterPause(4), (QStringList{u"Anna Li[Lily]"_qs, u"li"_qs, u"李明朗"_qs, u"黎明"_qs}));
  QTest::keyClick(box, Qt::Key_M);
  EXPECT_EQ(listAfterPause(2), (QStringList{u"李明朗"_qs, u"黎明"_qs}));
  QTest::keyClick(box, Qt::Key_L);
  EXPECT_EQ(listAfterPause(1), QStringList{u"李明朗"_qs});
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(listAfterPause(all.size()), all);  // the empty box lists everything again
  EXPECT_EQ(window->findChild<QLabel*>(u"St1"_qs)->text(), GetText(11062));
  // What a screen reader says of the box follows the option.
  EXPECT_EQ(box->accessibleDescription(), GetText(11817));

  setFind(false, 0);
  EXPECT_EQ(box->accessibleDescription(), GetText(11501));
  QTest::keyClicks(box, u"zw"_qs);
  QTest::qWait(400);
  EXPECT_EQ(listTexts(), all);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(listTexts(), (QStringList{u"张伟"_qs, u"张文"_qs, u"張偉"_qs}));
}

TEST_F(PinyinFind, TheChosenOrderIsKeptAndLeavesTheBookAlone) {
  setFind(true, 1);
  EXPECT_EQ(listTexts().mid(0, 5), (QStringList{u"重庆"_qs, u"单田芳"_qs, u"黎明"_qs, u"李明朗"_qs, u"张伟"_qs}));
  // Matches by text stay ahead of matches by pinyin, each in the chosen order.
  EXPECT_EQ(find(u"*li"_qs), (QStringList{u"Anna Li[Lily]"_qs, u"li"_qs, u"wang li"_qs, u"黎明"_qs, u"李明朗"_qs}));
  setFind(true, 2);
  EXPECT_EQ(find(u"zw"_qs), (QStringList{u"张文"_qs, u"张伟"_qs, u"張偉"_qs}));
  EXPECT_EQ(ReadFindSettings(SettingsPath()).ListOrder, 2);
  setFind(true, 0);
  EXPECT_EQ(find(QString()).front(), u"李明朗"_qs);
}

}  // namespace
}  // namespace notes::test
