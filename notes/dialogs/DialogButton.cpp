#include "notes/dialogs/DialogButton.h"

#include <QPushButton>

#include "notes/shell/Language.h"

namespace notes {

QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

QPushButton* DialogButton(QWidget* parent, const char* name, int textId) {
  return DialogButton(parent, name, GetText(textId));
}

}  // namespace notes
