// What a screen reader says about the main window: every box is named by its field label (the
// label's buddy, so its text moves the focus there too), the list, the fast-find box, the photo
// and the toolbar carry names and descriptions in the interface language.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QAction>

#include "notes/dialogs/AccessibleNames.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/shell/Language.h"

namespace notes {

void MainWindow::applyAccessibleNames() {
  for (int i = 1; i <= kFieldCount; ++i) {
    QLabel* label = ll_[size_t(i)];
    QWidget* box = fieldBox(i);
    // Fields 2 and 4 are chosen in their pick lists; the hidden boxes behind them share the name.
    QWidget* shown = i == 2 ? static_cast<QWidget*>(cTxt2_) : i == 4 ? static_cast<QWidget*>(cTxt4_) : box;
    NameByLabel(label, shown);
    if (box != shown) box->setAccessibleName(shown->accessibleName());
  }
  NameByLabel(l0_, fstFind_);
  describeFastFind();
  list_->setAccessibleName(GetText(11816));
  list_->setAccessibleDescription(GetText(11818));
  photoPlan_->setAccessibleName(GetText(11819));
  photoPlan_->setAccessibleDescription(GetText(11820));
  photoTag_->setAccessibleName(GetText(11819));
  split_->setAccessibleName(GetText(11822));
  QToolBar* tools = bar_->toolBar();
  tools->setAccessibleName(GetText(11821));
  for (QAction* a : tools->actions())
    if (auto* b = qobject_cast<QToolButton*>(tools->widgetForAction(a))) nameToolButton(b, a);
}

void MainWindow::nameToolButton(QToolButton* button, QAction* action) {
  button->setAccessibleName(LabelName(action->iconText()));
  button->setAccessibleDescription(LabelName(action->text()));
}

void MainWindow::describeFastFind() {
  // The box narrows the list as the user types, unless the options asked for Enter alone.
  fstFind_->setAccessibleDescription(GetText(asYouType_ ? 11817 : 11501));
}

}  // namespace notes
