#pragma once
// What a book's database may hold, and the check that it holds nothing else.
//
// A book can come from anyone, so before the window sees one its stored schema (sqlite_master)
// is compared with the schema this program creates: tables, columns, triggers and indexes, by
// their exact SQL. A book whose schema differs goes to Repair, which never runs stored schema
// text: it creates the known schema itself and copies the readable rows column by column.
//
// The store knows its own objects (txl, Dict, the two size triggers of txl). Other parts of
// the program that keep objects of their own in a book's working copy (state tables of a
// sync, undo history, ...) register each one here, by type, name and the exact SQL they create
// it with, before the first book is opened (at start-up, e.g. from the module's own init):
//
//   RegisterSchemaObject({"table", "sync_state", "CREATE TABLE sync_state (href TEXT, etag TEXT)"});
//
// and then create it with exactly that SQL. A registered object is accepted when its stored
// SQL matches, is recreated by Repair (with its readable rows) when the book had it, and is not
// required: a book without it is fine. Registering the same name twice with another SQL keeps
// the first and returns false.

#include <QString>
#include <array>
#include <vector>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

namespace notes {

struct SchemaObject {
  QString type;  // "table", "index" or "trigger"
  QString name;
  QString sql;  // exactly as given to CREATE (SQLite stores it as written)
};

bool RegisterSchemaObject(const SchemaObject& object);
std::vector<SchemaObject> RegisteredSchemaObjects();

// Byte sizes of the text columns F01..F21 (index = field number; [0] and [22] unused).
using ColumnSizeArray = std::array<int, kFieldCount + 1>;

// The forms of the store's objects that books were written with.
struct BookSchemaForm {
  bool nullableColumns = false;     // the earliest books: text columns without NOT NULL
  bool singleUpdateTrigger = false;  // books before the per-column update triggers
};
// The store's own objects for these column sizes, tables first, in the order they are made
// (the current form unless another is asked for).
std::vector<SchemaObject> BookSchema(const ColumnSizeArray& sizes, BookSchemaForm form = {});
// The schema version of BookSchema (PRAGMA user_version).
constexpr int kBookSchemaVersion = 1;

enum class SchemaVerdict {
  Ok,
  MissingTable,  // txl or Dict is not there: not a book (3078)
  Differs,       // an object differs, is missing, or was never made by us: Repair
};

struct SchemaCheck {
  SchemaVerdict verdict = SchemaVerdict::Differs;
  QString detail;           // which object, for diagnostics
  bool sizesKnown = false;  // the sizes below were read from a txl definition of ours
  ColumnSizeArray sizes{};
};

// Compares the stored schema of db with BookSchema and the registered objects.
SchemaCheck CheckBookSchema(Database& db);

}  // namespace notes
