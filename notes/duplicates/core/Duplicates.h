#pragma once
// Finding the same person entered twice. Each rule turns a record into keys (a name folded for
// comparison, a phone number reduced to its digits, an address, pinyin with company); records
// sharing a key are joined into one group. Keys go through hash tables, never a comparison of
// every pair, so a book of 100,000 records is scanned in a fraction of a second.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

namespace notes {

// The rules, each one bit; the user may switch any of them off.
enum DuplicateRule : unsigned {
  kRuleExact = 1,    // equal in every field (and the photo)
  kRuleName = 2,     // the same name ignoring case, width, blanks and traditional/simplified form
  kRulePhone = 4,    // the same mobile or telephone number once reduced to its digits (not a
                     // shared office line: one in the office field of three or more records)
  kRuleEmail = 8,    // the same e-mail address ignoring case
  kRulePinyin = 16,  // the same name in pinyin with the same company
};
constexpr unsigned kAllDuplicateRules = kRuleName | kRulePhone | kRuleEmail | kRulePinyin;

// Fields the rules look at, in the built-in layout.
inline constexpr int kNameField = 3;
inline constexpr int kCompanyField = 7;
inline constexpr std::array<int, 3> kPhoneFields = {10, 14, 17};  // office, home, mobile

struct DuplicateMember {
  int id = 0;
  QString text;           // the list text
  unsigned fields = 0;    // bit i: field i is what matched
};

struct DuplicateGroup {
  unsigned rules = 0;  // the rules that joined the group (kRuleExact when all are equal)
  std::vector<DuplicateMember> members;  // in the order they were entered
  bool exact() const { return rules & kRuleExact; }
};

// A name or company as the name rule compares it: full-width forms made plain, lower case,
// every blank removed; traditional characters are made simplified by the caller (OpenCC).
QString FoldNameText(const QString& text);
// A telephone number reduced to its digits: extensions cut off ("ext", "x", "转", "#", ","),
// a leading +86 or 0086 and then one trunk 0 dropped. Empty for fewer than five digits.
QString PhoneDigits(const QString& text);

// Traditional to simplified Chinese through OpenCC, many texts in one call (only those holding a
// character Unihan knows a simplified form of are handed over); texts come back unchanged when
// OpenCC or its data is missing.
class ChineseConverter {
 public:
  ChineseConverter();
  ~ChineseConverter();
  ChineseConverter(const ChineseConverter&) = delete;
  ChineseConverter& operator=(const ChineseConverter&) = delete;
  bool isValid() const { return handle_ != nullptr; }
  QString toSimplified(const QString& text);
  void toSimplified(std::vector<QString>& texts);

 private:
  void* handle_ = nullptr;
};

// One record as the scan reads it.
struct DuplicateRecord {
  int id = 0;
  std::array<QString, kFieldCount + 1> fields;
  qint64 photoBytes = 0;
  std::uint64_t photoHash = 0;
  // Of every field and the photo; 0: made from fields. The scan makes it from the stored bytes
  // and fills in only the fields the rules read.
  std::uint64_t exactHash = 0;
};

// The groups among records under the rules switched on (kAllDuplicateRules and/or kRuleExact),
// strongest first: equal records, then by how many rules joined a group, then by size.
std::vector<DuplicateGroup> GroupDuplicates(const std::vector<DuplicateRecord>& records, unsigned rules,
                                            int emailField = 20);

// Reads every record of the open book and groups them.
EngineError ScanDuplicates(Database& db, const FieldLayout& layout, unsigned rules, std::vector<DuplicateGroup>& out);

// What a merge keeps: one value per field (fields[0] unused), the record whose photo stays
// (-1 none), and whether the remarks of all are joined.
struct MergeChoice {
  std::array<QString, kFieldCount + 1> fields;
  int photoFrom = -1;
  bool joinRemarks = true;
};

// The value of each field preselected for a merge: the fullest (longest) value of the group.
MergeChoice FullestValues(const std::vector<DuplicateRecord>& records);

enum class MergeResult { Done, Duplicate, Failed };

// Merges records (the group, in entered order) into the first of them: its fields become
// choice's, the values not kept are added to its remarks under a dated line, the others are
// deleted, all in one step of the book's undo. Refused (Duplicate) when the merged list text
// belongs to a record outside the group. dated is the date the line shows ("2026-12-25").
struct MergeOutcome {
  MergeResult result = MergeResult::Failed;
  EngineError error;
  int keptId = -1;
};
MergeOutcome MergeDuplicates(Database& db, const FieldLayout& layout, const std::vector<int>& ids,
                             const MergeChoice& choice, const QString& dated);

// Reads the records with these ids (in that order).
EngineError ReadDuplicateRecords(Database& db, const std::vector<int>& ids, std::vector<DuplicateRecord>& out);

// Merges every group of equal records into its first record, in one step of the undo;
// merged receives how many records were removed.
EngineError MergeAllExact(Database& db, const std::vector<DuplicateGroup>& groups, int* removed);

}  // namespace notes
