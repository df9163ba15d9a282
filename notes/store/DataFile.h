#pragma once
// The address book's database: tables txl (one row per contact) and Dict (value lists, field
// layout, data version), how a new one is made, and how the layout is read from and written
// to Dict. See docs/file-format.md for the whole file.

#include <QString>
#include <utility>
#include <vector>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/engine/Database.h"

namespace notes {

// Dict row IDs of the layout; 1..22 hold the value list of that field.
enum DictRow : int {
  kDictNames = -1,
  kDictLengths = -2,
  kDictDefaults = -3,
  kDictWebEmail = -4,
  kDictTypes = -5,
  kDictVersion = -9999,
};

// Column name of field i: "F" and two digits ("F00" is the record number).
QString FieldColumn(int field);

// The built-in layout (texts 10001-10003 of the given language); field 23 is "photo".
FieldLayout DefaultLayout(BuiltinLanguage lang = CurrentBuiltinLanguage());
// The field names of a new book, "" then fields 1-22: those of the language file notes speaks
// when it has names of its own (System 10001), else the built-in ones.
QStringList NewBookFieldNames();
// The built-in layout with those names: what a new book is made with.
FieldLayout NewBookLayout();

// "30.0000" for version 3.0 revision 0: major digits, minor digits, ".", revision in 4 digits.
QString DataVersionText();
// The status-line caption for a data version, "Data Version：3.0.0520" for 30.052; empty when
// the version is 10 or less (also for a file without a version row).
QString DataVersionCaption(double dataVersion);
// "ICQ_号码" -> "ICQ 号码:".
QString FieldCaption(const QString& fieldName);
// Appends ".Kp3" unless the name already ends in ".kp3" in any letter case.
QString WithDataFileExtension(const QString& name);

// The Dict texts of a layout: names "|n1|n2...", lengths "|20|20...", defaults, "url|email",
// and the 22 type letters.
struct LayoutTexts {
  QString names, lengths, defaults, webEmail, types;
};
LayoutTexts MakeLayoutTexts(const FieldLayout& layout);

// Applies one Dict row with a negative ID to the layout. Short or broken rows change only the
// fields before the first missing or broken element; other negative IDs are ignored.
void ApplyLayoutRow(FieldLayout& layout, double& dataVersion, int id, const QString& value);

// Makes an empty address book at path (which must not exist): the two tables, the size rule
// for every text column, and the 8 Dict rows built from layout. maleFemale is the value list
// of field 4 (built-in text 11116).
EngineError CreateDataFile(const QString& path, const FieldLayout& layout,
                           const QString& maleFemale = BuiltinText(11116),
                           const QString& versionText = DataVersionText());

// What Dict holds, read in stored order: the layout (starting from start, rows applied) and the
// value lists (ID 1..22, as stored).
struct DictContents {
  FieldLayout layout;
  double dataVersion = 0;
  std::vector<std::pair<int, QString>> valueLists;
};
EngineError LoadDict(Database& db, const FieldLayout& start, DictContents& out);

// The layout editor's rows: names, defaults, web/e-mail and types (never the lengths, which
// belong to the columns made when the file was created).
EngineError SaveLayout(Database& db, const FieldLayout& layout);

// Value list of field 1..22 ("|"-joined items); a field without a row reads as empty.
EngineError ReadValueList(Database& db, int field, QString& items);
EngineError SaveValueList(Database& db, int field, const QString& items);

// Byte sizes of the text columns F01..F21 as the file was created (index = field number;
// 0 for F22, which has no size of its own).
std::array<int, kFieldCount + 1> ColumnSizes(Database& db);

}  // namespace notes
