#pragma once
// The cards of a CardDAV collection as records of the book, through the book's field <-> vCard
// mapping. A card keeps every property it came with, so writing a record back into it changes
// only the properties its fields map onto.

#include <QByteArray>
#include <QString>
#include <array>

#include "notes/exchange/formats/VCard.h"
#include "notes/shell/AppState.h"
#include "notes/store/Records.h"

namespace notes::sync {

// Fields 1..22 and, in element 23, a hash of the photo (hex; empty for none).
using FieldValues = std::array<QString, kPhotoField + 1>;

struct ParsedCard {
  bool ok = false;
  VCard card;
  RecordData record;  // as the card gives it (not yet trimmed or cut)
  QString uid;
};

ParsedCard ParseCard(const QByteArray& data, const FieldLayout& layout);

// The card's text after the record's fields were written into card (other properties kept).
QByteArray UpdatedCardText(VCard card, const RecordData& record, const FieldLayout& layout);
// A new card for a record, with this UID.
QByteArray NewCardText(const RecordData& record, const FieldLayout& layout, const QString& uid);

// The values as the book would store them: trimmed and cut to the field lengths, an empty name
// as "***"; element 23 is the photo's hash.
FieldValues StoredValues(const RecordData& record, const FieldLayout& layout);
QString PhotoHash(const QByteArray& photo);

// The field that holds the remarks (where conflicts are noted): the mapping's notes field.
int RemarksField(const FieldLayout& layout);

}  // namespace notes::sync
