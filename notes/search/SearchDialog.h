#pragma once
// fSearch: the user builds condition rows (fields, operators, values) and, for batch modify, the
// change to make. The caller creates one per use, sets the caption and ReplaceMode, shows it
// through the dialog host, then reads Accepted() and WhereClause() (and, in replace mode, the
// second group).

#include <QDialog>
#include <QListWidget>

#include "notes/search/query/SearchRows.h"
#include "notes/shell/AppState.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace notes {

// A list box whose horizontal scroll range is set from outside, as wide as the widest row
// text measured so far.
class ExtentList final : public QListWidget {
  Q_OBJECT
 public:
  using QListWidget::QListWidget;
  void setHorizontalExtent(int pixels);
  int horizontalExtent() const { return extent_; }

 protected:
  void updateGeometries() override;

 private:
  int extent_ = 0;
};

class FSearch final : public QDialog {
  Q_OBJECT
 public:
  explicit FSearch(const FieldLayout& layout = App().layout, QWidget* parent = nullptr);

  // In, before showing: enables the second group (replace with the following).
  void setReplaceMode(bool on);
  bool ReplaceMode() const { return replaceMode_; }

  // Out: true after submit; false after cancel or the close box.
  bool Accepted() const { return accepted_; }
  // Out: " where ..." or "" for all records.
  const QString& WhereClause() const { return whereClause_; }

  // Out, replace mode: the field to change (its number, from the item data of CName2; 0 for
  // none), the change mode (index of COP2, -1 for none) and the replacement as typed (VL2).
  int targetField() const;
  int changeMode() const;
  QString replacement() const;

  const SearchRows& rows() const { return rows_; }
  int widestWidth() const { return widest_; }

  void reject() override;  // Cancel, Escape and the close box

  // The button states the timer keeps; public so a caller or test need not wait for a tick.
  void updateButtons();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void addCondition();
  void addAlternative();
  void selectAll();
  void clearRows();
  void submit();
  void applyReplaceMode();
  void showRows();
  void setWidest(int pixels);
  int textWidth(const QString& text) const;

  FieldLayout layout_;
  SearchRows rows_;
  bool replaceMode_ = false;
  bool accepted_ = false;
  QString whereClause_;
  int widest_ = 450;

  QGroupBox* frame3_ = nullptr;
  QComboBox* cName_ = nullptr;
  QComboBox* cOp_ = nullptr;
  QLineEdit* vl_ = nullptr;
  ExtentList* sList_ = nullptr;
  QListWidget* uList_ = nullptr;
  QPushButton* oand_ = nullptr;
  QPushButton* oor_ = nullptr;
  QPushButton* all_ = nullptr;
  QPushButton* clear_ = nullptr;
  QComboBox* cName2_ = nullptr;
  QComboBox* cOp2_ = nullptr;
  QLineEdit* vl2_ = nullptr;
  QLabel* label4_ = nullptr;
  QLabel* label5_ = nullptr;
  QLabel* label6_ = nullptr;
  QPushButton* ok_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace notes
