#pragma once
// The condition rows of the search dialog: what the visible list shows (SList) and the same row
// as SQL (the hidden UList), kept in one place so the two can never drift apart. Within a row
// every condition must hold; a record is selected when any row holds.

#include <QString>
#include <vector>

namespace notes {

// The row that stands for every record, shown in this English word whatever the language.
inline constexpr QLatin1String kAllRowText("All");

struct SearchRow {
  QString text;  // SList: "[name] op 'value' AND ..."; "All"; "" for an empty row
  QString sql;   // UList: "[F03]='v' and ..."; "" for the all-records row and an empty row

  bool isEmpty() const { return text.isEmpty(); }
  bool isAll() const { return text == kAllRowText; }
  bool operator==(const SearchRow&) const = default;
};

class SearchRows {
 public:
  SearchRows() { reset(); }

  const std::vector<SearchRow>& rows() const { return rows_; }
  int size() const { return int(rows_.size()); }
  const SearchRow& row(int i) const { return rows_.at(size_t(i)); }
  const SearchRow& last() const { return rows_.back(); }
  int selected() const { return selected_; }  // -1 for none
  void select(int row) { selected_ = row >= 0 && row < size() ? row : -1; }

  // One empty row, selected (the dialog's state when it opens).
  void reset();

  // Adds a condition to the selected row (to the last row when none is selected, which then
  // becomes selected). Returns the row written, or -1 when nothing was written: the
  // all-records row takes no conditions, and neither does an out-of-range field or operator.
  int addCondition(int field, int op, const QString& value, const QString& fieldName, const QString& opText);

  // Appends an empty row and selects it.
  void addAlternative();

  // Every record: the one row "All", nothing selected.
  void selectAll();

  // With no row selected: reset(). With one: removes it (one empty row, selected, when none
  // is left; otherwise nothing is selected).
  void clear();

  // Submitting is possible when the last row is not empty.
  bool canSubmit() const { return !last().isEmpty(); }

  // "" when the first row is "All"; " where q0" for one row; " where (q0) or (q1) ..." for
  // several. Empty rows take no part.
  QString whereClause() const;

 private:
  std::vector<SearchRow> rows_;
  int selected_ = 0;
};

// Which controls of the dialog are usable, as its timer keeps them.
struct SearchButtons {
  bool oand = false;            // a field and an operator are chosen
  bool oor = false;             // the last row holds conditions
  bool ok = false;              // submit
  bool lockConditions = false;  // the last row is "All": field, operator and value locked
};

// replaceMode: the second group is in use, and then targetChosen / modeChosen say whether its
// field and change mode are chosen.
SearchButtons ComputeSearchButtons(const SearchRows& rows, bool fieldChosen, bool opChosen, bool replaceMode,
                                   bool targetChosen, bool modeChosen);

}  // namespace notes
