#pragma once
// The rules of the field-layout editor, on a working copy of the layout: which names and lengths
// are valid, how a field's kind maps onto its type letter and the web / e-mail roles, what the
// Defaults button restores, and the name check made on OK. No widgets.

#include <QChar>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"

namespace notes {

constexpr int kFieldNameMaxBytes = 20;
constexpr int kMinFieldLength = 2;
constexpr int kMaxFieldLength = 254;

// A field name of 1 to 20 legacy bytes, without control characters or the punctuation
// ! " # $ % & ' ( ) * + , - . / : ; < = > ? @ [ \ ] ^ ` { | } ~ DEL, not starting with a digit.
// Letters, later digits, "_", the blank and every double-byte character are allowed; a
// character the legacy code page cannot hold is not. Uniqueness is checked separately.
bool IsValidFieldName(const QString& name);

// The length box: a whole number from 2 to 254, or nothing.
std::optional<int> ParseFieldLength(const QString& text);

// The kinds offered for a field, in the order of the kind list.
enum class FieldKind { Text = 0, Number = 1, Date = 2, Internet = 3, Email = 4 };

// The dialog's own copy of the layout (index = field number 1..22).
struct WorkingLayout {
  std::array<QString, kFieldCount + 1> names;
  std::array<int, kFieldCount + 1> lengths{};
  std::array<QString, kFieldCount + 1> defaults;
  std::array<QChar, kFieldCount + 1> types{};
  int webField = 0;  // 0: none
  int emailField = 0;
};

WorkingLayout WorkingCopyOf(const FieldLayout& layout);

// Kind shown for a field: web or e-mail role first, else its type letter ("S" and unknown
// letters are plain text).
FieldKind KindOf(const WorkingLayout& w, int field);
// Chooses a kind: plain kinds set the letter and drop the field's roles; Internet and e-mail
// take the role from whichever field held it (that field keeps its letter) and set "S".
void SetKind(WorkingLayout& w, int field, FieldKind kind);

// The Defaults button: built-in names, types, web field 21 and e-mail field 20, empty defaults;
// the built-in lengths only when no file is open (the open file's columns are fixed).
void ResetToDefaults(WorkingLayout& w, bool fileOpen, BuiltinLanguage lang = CurrentBuiltinLanguage());

// List entry of a field: "05  name", with "_" shown as a blank.
QString FieldListEntry(int field, const QString& name);

// One refused name found on OK: the message to show (information icon) and what it is about.
struct NameProblem {
  int field = 0;       // the field that got its old name back
  int otherField = 0;  // the field it duplicated (0: the name itself was invalid or empty)
  int textId = 0;      // 12025 (invalid or empty) or 12027 (duplicate): the text that tells them apart
  QString prompt;      // 12024 + 12025, or 12024 + 12026 + 12027, joined by 12896 / 12897
};

// The check on OK, field 22 first: every name is trimmed and cut to 20 bytes; an empty, invalid
// or duplicate (case ignored) name is replaced by the field's name in current; blanks become "_".
// A name given back this way can itself collide with a new name of a field checked before it;
// such a new name is then given back as well, so the names that leave here are distinct
// whenever the names of current were.
std::vector<NameProblem> CheckNames(WorkingLayout& w, const FieldLayout& current);

// The layout after OK: names, lengths, type letters (an empty one as "S"), web and e-mail field
// from w, defaults trimmed and cut to their field's length (a "|" in one becomes a blank). Types chosen while no file is open
// are kept too, so the next new file is made with them.
FieldLayout CommitLayout(const WorkingLayout& w, const FieldLayout& current);

}  // namespace notes
