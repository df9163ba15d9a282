#pragma once
// Recognising the header of a table from another address book (Google Contacts, Outlook in
// English or Chinese, Thunderbird, Yahoo, a spreadsheet with Chinese or English column names, our own export) and mapping
// its columns onto the book's fields. Where a field is made of several columns (name parts, Google's
// typed "Phone 1 - Type" / "Phone 1 - Value" slots, address parts) or a value needs reading
// (Outlook's "0/0/00" birthday), a derived column is added to the table and mapped instead;
// the original columns stay, so the user can still map every one by hand. See
// docs/csv-mapping.md.

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "notes/exchange/core/ImportCore.h"

namespace notes {

enum class HeaderDialect { Unknown, Book, Generic, Google, Outlook, Thunderbird, Yahoo };

struct HeaderRecognition {
  HeaderDialect dialect = HeaderDialect::Unknown;
  FieldMapping mapping;  // empty entries where nothing was recognised
};

// Google's numbered slots of one kind ("Phone 1 - Type", "Phone 1 - Value"), by column.
struct HeaderSlot {
  int type = -1, value = -1, service = -1;
  int formatted = -1, street = -1, city = -1, region = -1, postcode = -1, country = -1, pobox = -1, extended = -1;
};

// What a header was recognised as, worked out once, and the derived values of each row
// computed from it: rows can be read one at a time.
class HeaderPlan {
 public:
  static HeaderPlan make(const std::vector<SourceColumn>& columns, const FieldLayout& layout);
  HeaderDialect dialect = HeaderDialect::Unknown;
  FieldMapping mapping;                     // onto original or derived columns
  std::vector<SourceColumn> derivedColumns;  // appended after the original ones
  // Appends the derived values to a row of the original columns.
  void apply(std::vector<QVariant>& row) const;

 private:
  std::array<int, kFieldCount + 1> column_{};
  std::array<int, 23> fields_{};  // field of each role
  std::vector<int> derivedFields_;
  int family_ = -1, given_ = -1, middle_ = -1, groups_ = -1, photoLink_ = -1;
  std::map<int, HeaderSlot> phoneSlots_, emailSlots_, addressSlots_, webSlots_;
  std::map<int, HeaderSlot> relationSlots_, eventSlots_, imSlots_, customSlots_;
  int homeStreet_ = -1, homeStreet2_ = -1, homeCity_ = -1, homeState_ = -1, homeCountry_ = -1;
  int businessStreet_ = -1, businessStreet2_ = -1, businessCity_ = -1, businessState_ = -1, businessPost_ = -1,
      businessCountry_ = -1;
  int birthYear_ = -1, birthMonth_ = -1, birthDay_ = -1;
  std::vector<std::pair<int, int>> outlookExtras_;  // column, label text
  std::vector<std::pair<int, QString>> namedExtras_;  // column, its own name as the label
  bool hasExtras_ = false;
};

// Recognises table's header for layout, adding derived columns (named "<field>（自动）") to
// table where needed. A header is recognised when the name (or its parts) is; otherwise the
// mapping is empty and the table unchanged.
HeaderRecognition RecogniseHeader(SourceTable& table, const FieldLayout& layout);

// The columns named as the book's fields are (by the field's name or its label, compared as
// header names are), onto those fields; the photo onto a long-binary column named "photo" or
// as field 23 is. Binary columns are left out of the text fields.
FieldMapping MapByFieldNames(const std::vector<SourceColumn>& columns, const FieldLayout& layout);

// The mapping of a database table (Access, 2.x): the columns named as the book's fields, and
// what the header recognition (plan, made for the same columns) maps onto the fields still
// free, with columns not yet taken.
FieldMapping MapTableColumns(const std::vector<SourceColumn>& columns, const FieldLayout& layout,
                             const HeaderPlan& plan);

// A table whose names say nothing but whose columns have the shape of a book's table (the
// text fields with the book's lengths, in the book's order, then the remarks as a memo and
// perhaps the photo), as a book's own xBase export has when its names were lost or read in
// another code page: mapped column by column. Anything else: an empty mapping.
FieldMapping MapByBookShape(const std::vector<SourceColumn>& columns, const FieldLayout& layout);

// The name of a derived column for a field.
QString DerivedColumnName(const FieldLayout& layout, int field);

}  // namespace notes
