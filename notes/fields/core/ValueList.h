#pragma once
// Value lists: the stored "|"-joined text, the test an entered item must pass, and the record
// updates behind renaming and deleting an item. No widgets.

#include <QString>
#include <QStringList>

#include "notes/store/engine/Database.h"

namespace notes {

// "a|b|c" -> {a, b, c}; a blank text is the empty list.
QStringList SplitValueList(const QString& stored);
// The stored form: items joined with "|", "" for none.
QString JoinValueList(const QStringList& items);

enum class ItemCheck {
  Ok,
  Empty,      // nothing entered: nothing happens
  BadChar,    // holds "|": message 12038
  Duplicate,  // equals an item already listed, case ignored: message 12020
};
// item is what the input box gives (already trimmed and cut to the field's length).
ItemCheck CheckItem(const QStringList& items, const QString& item);

// Records whose field holds value (the store's comparison: case ignored).
EngineError CountFieldValue(Database& db, int field, const QString& value, int& count);
// Gives every record whose field holds oldValue the value newValue ("" to clear it); changed
// receives the number of records rewritten.
EngineError ReplaceFieldValue(Database& db, int field, const QString& oldValue, const QString& newValue,
                              int& changed);

}  // namespace notes
