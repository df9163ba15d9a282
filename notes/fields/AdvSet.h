#pragma once
// AdvSet: the advanced settings. Edits the main window's four colours and background picture
// (txl.ini, section AdvanceSetting) and the field layout (names, kinds, lengths, defaults, web
// and e-mail field) on a copy; nothing changes until OK.
//
// Use (from the options dialog's "高级设置..." button, through a hook the main window fills in):
//   const FieldLayoutOutcome r = ShowFieldLayoutDialog(mainWindow.database(), parent);
//   r.LayoutChanged: App().layout is new: re-apply captions (FieldCaption), the type letters
//     of the field boxes and UrlField / EmailField; the open book's Dict already holds it, and
//     App().FileDirty is set when its rows changed.
//   r.ColoursChanged: App().settings' colours or picture are new (and written to txl.ini):
//     repaint when the options dialog is confirmed, as usual.

#include <QDialog>
#include <array>

#include "notes/fields/core/FieldRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace notes {

class Database;

class AdvSet final : public QDialog {
  Q_OBJECT
 public:
  // openBook: the open book's database, or nullptr when no file is open (mode 0).
  explicit AdvSet(Database* openBook, QWidget* parent = nullptr);

  bool Accepted() const { return accepted_; }
  bool SavedToBook() const { return savedToBook_; }
  bool fileOpen() const { return db_ != nullptr; }
  const WorkingLayout& working() const { return w_; }

  // Writes names, defaults, web / e-mail field and types of App().layout into the open book
  // (nothing without one). False when the book could not be written (message 12002 shown).
  bool SaveAdv();
  // Locks the field list and OK while the entry being typed is invalid.
  void NonAble(bool x);

 private:
  void fillList();
  void selectField(int row);
  void nameEdited(const QString& text);
  void lengthEdited(const QString& text);
  void kindChosen(int index);
  void pickColour(int k);
  void browse();
  void defaults();
  void confirm();
  void paintSwatch(int k, const QString& colourText);

  Database* db_ = nullptr;
  WorkingLayout w_;
  int field_ = 0;  // the field shown in the detail controls, 0 for none
  bool eventsActive_ = false;
  bool nameOk_ = true;
  bool lengthOk_ = true;
  bool accepted_ = false;
  bool savedToBook_ = false;

  std::array<QLineEdit*, 5> advTxt_{};
  std::array<QPushButton*, 5> colBtn_{};  // 1..4
  QListWidget* list1_ = nullptr;
  QLabel* lbID_ = nullptr;
  QLabel* lbDefaultName_ = nullptr;
  QLineEdit* txtName_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLineEdit* lbLength_ = nullptr;
  QLineEdit* txtDefault_ = nullptr;
  QPushButton* ok_ = nullptr;
};

struct FieldLayoutOutcome {
  bool Accepted = false;        // OK was pressed
  bool LayoutChanged = false;   // App().layout differs from before
  bool ColoursChanged = false;  // a colour or the background picture of App().settings changed
  bool SavedToBook = false;     // the open book's Dict rows were written
};

// Shows AdvSet modally through the dialog host.
FieldLayoutOutcome ShowFieldLayoutDialog(Database* openBook, QWidget* parent = nullptr);

}  // namespace notes
