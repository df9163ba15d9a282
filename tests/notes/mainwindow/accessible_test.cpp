// What a screen reader reads: the names of every input control of the main window and of the
// search, options and import windows, read back through Qt's accessibility interface.

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "notes/dialogs/AccessibleNames.h"
#include "notes/dialogs/Options.h"
#include "notes/exchange/ImportDialogs.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/search/SearchDialog.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

QString accessibleName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name) : QString();
}

// Every input control of the window, with the name a reader gets for it.
std::vector<std::pair<QString, QString>> inputs(QWidget* window) {
  std::vector<std::pair<QString, QString>> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                       qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
    if (!input) continue;
    bool part = false;  // the pop-up list of a pick list is read through the pick list
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      part = part || qobject_cast<QComboBox*>(p);
    if (part) continue;
    out.emplace_back(QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName(), accessibleName(w));
  }
  return out;
}

void expectAllNamed(QWidget* window) {
  const auto all = inputs(window);
  EXPECT_FALSE(all.empty());
  for (const auto& [object, name] : all) EXPECT_FALSE(name.isEmpty()) << object.toStdString();
}

class AccessibleTest : public WindowFixture {};

TEST_F(AccessibleTest, MainWindowBoxesAreNamedByTheirLabels) {
  newBookWith({{QStringLiteral("甲"), {}}});
  expectAllNamed(window.get());
  EXPECT_GE(inputs(window.get()).size(), 26u);  // 22 boxes, 2 pick lists, fast find, list
  const struct {
    const char* object;
    const char* name;
  } cases[] = {
      {"Txt3", "姓名"},      {"Txt1", "昵称"},   {"CTxt2", "组别"},  {"CTxt4", "性别"},
      {"Txt20", "电子邮件"}, {"Txt22", "备注"},  {"FstFind", "魔幻查找"}, {"List", "记录列表"},
      {"PhotoPlan", "相片"},
  };
  for (const auto& c : cases) {
    QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(c.object));
    ASSERT_NE(w, nullptr) << c.object;
    EXPECT_EQ(accessibleName(w), QString::fromUtf8(c.name)) << c.object;
  }
  // The label leads to its box.
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LL3"))->buddy(), window->fieldBox(3));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window->list());
  EXPECT_FALSE(list->text(QAccessible::Description).isEmpty());
  // Toolbar buttons: their caption, and the menu's full text as description.
  for (QAction* a : window->commandBar()->toolBar()->actions()) {
    QWidget* b = window->commandBar()->toolBar()->widgetForAction(a);
    if (!b || !a->isVisible()) continue;
    EXPECT_FALSE(accessibleName(b).isEmpty()) << a->objectName().toStdString();
  }
}

TEST_F(AccessibleTest, SearchOptionsAndImportWindowsNameTheirControls) {
  FSearch search;
  ApplyAccessibleNames(&search);
  expectAllNamed(&search);
  FOption options;
  ApplyAccessibleNames(&options);
  expectAllNamed(&options);
  FImport import(App().layout);
  ApplyAccessibleNames(&import);
  expectAllNamed(&import);
}

TEST(LabelName, DropsMnemonicsColonsAndIdeographicSpacing) {
  EXPECT_EQ(LabelName(QStringLiteral("姓　　名:")), QStringLiteral("姓名"));
  EXPECT_EQ(LabelName(QStringLiteral("缺省打开的数据文件：")), QStringLiteral("缺省打开的数据文件"));
  EXPECT_EQ(LabelName(QStringLiteral("&Name: ")), QStringLiteral("Name"));
}

}  // namespace
}  // namespace notes::test
