#pragma once
// ComboEdit: the value-list editor of one field. The user adds, renames, deletes and reorders
// the items of the field's pick list; renaming or deleting an item that records hold rewrites
// those records in the open book at once, after asking. OK stores the list in Dict; the caller
// then rebuilds its pick list from ValueText. Both mark the book modified (App().FileDirty)
// when they change it, so closing asks before the changes could be lost.
//
// Use from the main window, when the last entry of pick list CTxt(f) is chosen:
//   const ValueListOutcome r = EditValueList(*database(), f, itemsBetweenFirstAndLast, this);
//   if (r.Accepted) ComboAdd(f, r.ValueText);
//   pick list: no entry selected; if (r.RecordsChanged) refresh what the panel and list show.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace notes {

class Database;

class ComboEdit final : public QDialog {
  Q_OBJECT
 public:
  // items: the list as the pick list shows it, without its empty first and its command entry.
  ComboEdit(Database& db, int fieldNo, const QStringList& items, QWidget* parent = nullptr);

  const int FieldNo;  // 1..22

  bool Accepted() const { return accepted_; }
  QStringList items() const;
  // The stored text after OK: the items joined with "|", "" for none.
  QString ValueText() const { return valueText_; }
  // Records rewritten by rename and delete (they stay rewritten after Cancel).
  int RecordsChanged() const { return recordsChanged_; }

  // The input box: the text trimmed and cut to the field's length, or "" when cancelled,
  // empty, holding "|" (message 12038) or already listed (message 12020).
  QString MyInputbox(const QString& title, const QString& cap, const QString& defV = {});
  // Records holding oldValue get newValue ("" clears them) once the user agrees. Returns the
  // number rewritten (0 when none held it, without asking), or -2 when the user said No or the
  // update failed (the failure is shown).
  int ChangeFieldValue(const QString& oldValue, const QString& newValue);

 private:
  void add();
  void modify();
  void remove();
  void move(int step);
  void confirm();
  void updateButtons();

  Database& db_;
  QListWidget* list1_ = nullptr;
  QPushButton* cModify_ = nullptr;
  QPushButton* cDel_ = nullptr;
  QPushButton* mvUp_ = nullptr;
  QPushButton* mvDn_ = nullptr;
  bool accepted_ = false;
  QString valueText_;
  QString initialText_;
  int recordsChanged_ = 0;
};

struct ValueListOutcome {
  bool Accepted = false;   // OK: the list is stored in Dict row field
  QString ValueText;       // what to hand to ComboAdd
  int RecordsChanged = 0;  // records rewritten, also when the dialog was cancelled
};

// Shows ComboEdit modally through the dialog host.
ValueListOutcome EditValueList(Database& db, int field, const QStringList& items, QWidget* parent = nullptr);

}  // namespace notes
