#pragma once
// The program's own message box: a label for the prompt, an optional icon and one to three
// buttons captioned from the language tables, laid out by LayOutMessageBox. Controls: "Label1",
// "Image1", buttons "BTN0" .. "BTN2". exec() returns the result code (1 OK, 2 Cancel, 6 Yes, 7 No).

#include <QDialog>
#include <QList>

#include "notes/dialogs/MsgBoxLayout.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace notes {

class MyMsgbox final : public QDialog {
  Q_OBJECT
 public:
  // An empty title becomes "Orvik Notes".
  MyMsgbox(const QString& prompt, int style, const QString& title, QWidget* parent = nullptr);

  const MsgBoxGeometry& geometryInTwips() const { return geometry_; }
  // The code of the button pressed; 0 while none was.
  int answer() const { return answer_; }

  // Measures the prompt in the label's font and places every control (done on construction;
  // again after a font change).
  void layOut();

  void reject() override;

 protected:
  // A button's mnemonic letter answers without Alt too, as "Y" and "N" do in a question.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void press(int index);

  QString prompt_;
  int style_ = 0;
  int answer_ = 0;
  MsgBoxGeometry geometry_;
  QLabel* label_ = nullptr;
  QLabel* image_ = nullptr;
  QList<QPushButton*> buttons_;
};

}  // namespace notes
