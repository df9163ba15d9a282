#pragma once
// A one-line input box in the shape of the enter-password dialog (objectName "frmKey", prompt
// Label1, box txtKey, OK Command1, Cancel Command2, help Command3 hidden), but with the text
// shown as typed. Shown through the dialog host.

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace notes {

class InputBox final : public QDialog {
  Q_OBJECT
 public:
  InputBox(const QString& prompt, const QString& caption, const QString& text, QWidget* parent = nullptr);
  bool Accepted() const { return accepted_; }
  QString text() const;

 private:
  bool accepted_ = false;
  QLineEdit* txtKey_ = nullptr;
};

// The typed text, or nothing when the user cancelled.
std::optional<QString> AskText(const QString& prompt, const QString& caption, const QString& text = {},
                               QWidget* parent = nullptr);

}  // namespace notes
