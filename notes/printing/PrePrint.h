#pragma once
// PrePrint: the print set-up dialog. The user chooses which records, which fields in which
// order, paper, fonts, margins and line spacing; cmdOK composes and prints on the device.
//
// Controls: Frame1 (Option1 current record, Option2 selected records, Option3 all records of
// the list); Frame2 (PList of checkable fields with the field number as item data, mvUp, mvDn,
// Command3 check all, Command4 uncheck all); Frame3 (Tx0 paper width, Tx1 paper height, Tx2
// label font with Command1, Tx3 content font with Command2, Combo1 font size, Tx4 side margin,
// Tx5 top/bottom margin, Tx6 line spacing, Label13 column count); cmdOK, cmdCancel, cmdHelp.

#include <QDialog>
#include <array>

#include "notes/printing/PrintJob.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace notes {

class PrePrint final : public QDialog {
  Q_OBJECT
 public:
  // listCount: the number of entries of the main window's record list.
  PrePrint(PrintDevice& device, const PrintSource& source, int listCount, QWidget* parent = nullptr);

  // Recomputes the column count and the sample height from the paper width, side margin, label
  // font and size; does nothing while the paper width or side margin is empty.
  void SetLabel();
  bool oneColumn() const { return oneColumn_; }
  double sampleHeight() const { return sampleHeight_; }

  // The choices as they stand (PrintOrder from the checked entries, top to bottom).
  PrintChoice choice() const;

  // After exec: true when the pages went to the printer; result() tells what was printed.
  bool Printed() const { return printed_; }
  const PrintResult& result() const { return result_; }

 private:
  void numericChanged(QLineEdit* box);
  void chooseFont(QLineEdit* box);
  void move(int step);
  void checkAll(bool on);
  void updateMoveButtons();
  void startPrinting();

  PrintDevice& device_;
  PrintSource source_;
  std::array<QRadioButton*, 3> option_{};
  QListWidget* pList_ = nullptr;
  QPushButton* mvUp_ = nullptr;
  QPushButton* mvDn_ = nullptr;
  std::array<QLineEdit*, 7> tx_{};
  QComboBox* combo1_ = nullptr;
  QLabel* label13_ = nullptr;
  bool oneColumn_ = true;
  double sampleHeight_ = 0;
  bool printed_ = false;
  PrintResult result_;
};

// True for a text the numeric boxes keep: a finite decimal number, blanks around it allowed.
bool IsNumericText(const QString& text);

}  // namespace notes
