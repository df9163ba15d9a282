#include "notes/dialogs/ApplyFont.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QWidget>

#include "notes/shell/InterfaceFont.h"

namespace notes {
namespace {

// The toolbar and menu component takes the font on its own terms (the main window hands it
// over when it applies the language): leave everything inside it alone.
bool insideBar(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w; p && p != window; p = p->parentWidget())
    if (qobject_cast<const QToolBar*>(p) || qobject_cast<const QMenuBar*>(p)) return true;
  return false;
}

bool takesFont(QWidget* w) {
  return qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
         qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
         qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) ||
         w->metaObject() == &QFrame::staticMetaObject;  // a plain frame: the picture box
}

}  // namespace

void ApplyInterfaceFont(QWidget* window) {
  if (!window) return;
  const QFont& font = InterfaceFont();
  for (QWidget* w : window->findChildren<QWidget*>())
    // A control that already shows the font (from its window) is left as it is: setting it
    // again would have it lay out its text anew for nothing.
    if (w->font() != font && takesFont(w) && !insideBar(w, window)) w->setFont(font);
}

}  // namespace notes
