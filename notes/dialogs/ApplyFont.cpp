#include "notes/dialogs/ApplyFont.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "notes/shell/InterfaceFont.h"

namespace notes {

void ApplyInterfaceFont(QWidget* window) {
  if (!window) return;
  const QFont& font = InterfaceFont();
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
        qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
        QByteArray(w->metaObject()->className()) == "QFrame")
      w->setFont(font);
  }
}

}  // namespace notes
