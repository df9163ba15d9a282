#pragma once
// The statements of batch modify: one UPDATE of table txl that changes one field of every row
// the search chose, by one of four change modes.

#include <QString>
#include <optional>

#include "notes/shell/AppState.h"

namespace notes {

// The change modes, in the order the mode list shows them.
enum ChangeMode : int {
  kChangeFixed = 0,   // replace with a fixed value
  kChangePrefix = 1,  // add a prefix
  kChangeSuffix = 2,  // add a suffix
  kChangeMerge = 3,   // merge fields: "[name]+[name]..."
};
inline constexpr int kChangeModeCount = 4;
// Text numbers of the mode names.
inline constexpr int kChangeModeText[kChangeModeCount] = {11024, 11025, 11026, 11108};

// At most this many names in a merge.
inline constexpr int kMaxMergeNames = 5;

// Fields 1 and 3 make up a record's list text and are never changed in a batch.
bool IsBatchField(int field);

// The merge the user wrote, "[name1]+[name3]" (blanks anywhere are ignored; names as the
// layout holds them, letter case counting), as an expression: " [F01] & [F03]", with its
// leading blank. Nothing when the text is not of that form, names more than five fields, or
// names a field the layout does not have.
std::optional<QString> ParseFieldMerge(const QString& text, const FieldLayout& layout);

struct BatchStatement {
  enum class Status { Ok, BadField, BadMode, BadMerge };
  Status status = Status::Ok;
  QString sql;
};

// "UPDATE txl SET [Fnn]=..." + whereClause for target field (IsBatchField), mode and the
// replacement as typed (quoted here; in merge mode it goes through ParseFieldMerge).
BatchStatement BuildBatchStatement(int field, int mode, const QString& replacement,
                                   const QString& whereClause, const FieldLayout& layout);

}  // namespace notes
