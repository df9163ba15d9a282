#pragma once
// Recognising the header of a table from another address book (Google Contacts, Outlook, a
// spreadsheet with Chinese or English column names, our own export) and mapping its columns
// onto the book's fields. Where a field is made of several columns (name parts, Google's
// typed "Phone 1 - Type" / "Phone 1 - Value" slots, address parts) or a value needs reading
// (Outlook's "0/0/00" birthday), a derived column is added to the table and mapped instead;
// the original columns stay, so the user can still map every one by hand. See
// docs/csv-mapping.md.

#include <QString>
#include <QStringList>

#include "notes/exchange/core/ImportCore.h"

namespace notes {

enum class HeaderDialect { Unknown, Book, Generic, Google, Outlook };

struct HeaderRecognition {
  HeaderDialect dialect = HeaderDialect::Unknown;
  FieldMapping mapping;  // empty entries where nothing was recognised
};

// Recognises table's header for layout, adding derived columns (named "<field>（自动）") to
// table where needed. A header is recognised when the name (or its parts) is; otherwise the
// mapping is empty and the table unchanged.
HeaderRecognition RecogniseHeader(SourceTable& table, const FieldLayout& layout);

// The name of a derived column for a field.
QString DerivedColumnName(const FieldLayout& layout, int field);

}  // namespace notes
