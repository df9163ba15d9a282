#pragma once
// The command buttons of the program's dialogs.

#include <QString>

class QPushButton;
class QWidget;

namespace notes {

// A button named after the control it stands for (tests and maintainers find it by that name),
// captioned from the language tables; it never becomes the default button just by having the
// focus, so Enter always means the dialog's own default.
QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption);
QPushButton* DialogButton(QWidget* parent, const char* name, int textId);

}  // namespace notes
