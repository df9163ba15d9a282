#pragma once
// fDuplicates: the records that are likely the same person, group by group, with why; and
// fMerge: one group side by side, field by field, merged into one record.

#include <QDialog>
#include <vector>

#include "notes/duplicates/core/Duplicates.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class QTreeWidget;

namespace notes {

class FMerge final : public QDialog {
  Q_OBJECT
 public:
  // Controls: Fields (a row per field: each record's value, then the kept value's pick list),
  // CoPhoto (the photo to keep), CkJoinRemarks, cmdOK, cmdCancel.
  FMerge(const std::vector<DuplicateRecord>& records, const FieldLayout& layout, QWidget* parent = nullptr);
  MergeChoice choice() const;

 private:
  std::vector<QComboBox*> kept_;  // by field (index 0 unused)
  QComboBox* photo_ = nullptr;
  QCheckBox* joinRemarks_ = nullptr;
};

class FDuplicates final : public QDialog {
  Q_OBJECT
 public:
  // Controls: CkName, CkPhone, CkEmail, CkPinyin (the rules), cmdScan, Groups (a tree: one
  // entry per group, its records below, matching fields in bold), lblCount, cmdMerge,
  // cmdMergeAll, cmdClose.
  FDuplicates(Database& db, const FieldLayout& layout, QWidget* parent = nullptr);

  // Groups again with the rules ticked.
  void scan();
  // Merges the chosen group through fMerge; merges every group of equal records after asking.
  void mergeChosen();
  void mergeAllExact();

  bool Changed() const { return changed_; }
  const std::vector<DuplicateGroup>& groups() const { return groups_; }

 private:
  unsigned rules() const;
  void fill();

  Database& db_;
  const FieldLayout& layout_;
  QCheckBox* name_ = nullptr;
  QCheckBox* phone_ = nullptr;
  QCheckBox* email_ = nullptr;
  QCheckBox* pinyin_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLabel* count_ = nullptr;
  std::vector<DuplicateGroup> groups_;
  bool changed_ = false;
};

// The Tools menu's find-duplicates command: shows fDuplicates modally through the dialog host;
// true when records were merged.
bool ShowDuplicates(Database& db, const FieldLayout& layout, QWidget* parent = nullptr);

// Texts of the rules a group was joined by, as the window lists them.
QString RuleTexts(unsigned rules);

}  // namespace notes
