#pragma once
// The book's 22 fields and photo <-> vCard properties (see docs/vcard-mapping.md). Both
// directions pick a card's properties by the same rules, so updating a card that was read
// changes exactly the properties its fields came from and keeps every other one as it was.

#include <QString>
#include <QStringList>
#include <array>

#include "notes/birthdays/core/LunarBirthday.h"
#include "notes/exchange/formats/VCard.h"
#include "notes/shell/AppState.h"
#include "notes/store/Records.h"

namespace notes {

// What a field of the layout stands for in a vCard.
enum class CardRole {
  None,
  Nickname,
  Group,
  Name,
  Sex,
  Birthday,
  Initials,
  Company,
  Department,
  Title,
  WorkPhone,
  Fax,
  HomeAddress,
  Spouse,
  HomePhone,
  Postcode,
  Qq,
  Mobile,
  Pager,
  Icq,
  Email,
  Url,
  Notes,
};

// Role of each field 1..22 (index 0 unused). By field number as the built-in layout has them;
// a layout that lists the pager before the mobile (the traditional one) swaps the two, and the
// layout's e-mail and web-address fields take those roles.
std::array<CardRole, kFieldCount + 1> CardRoles(const FieldLayout& layout);

struct CardToRecordOptions {
  // Values that have no field (a second mobile, a work address, ...) are added to the remarks
  // under a readable label. A caller that keeps the card itself (sync) can turn this off.
  bool extrasToRemarks = true;
};

struct CardReadNotes {
  int photoLinks = 0;  // photos given by URI: not fetched (the address is kept in the remarks)
  int extras = 0;      // values added to the remarks
};

// The record of a card: fields as read (not yet trimmed or cut: the writer does that), photo
// bytes as they were in the card.
void RecordFromVCard(const VCard& card, const FieldLayout& layout, RecordData& record,
                     const CardToRecordOptions& options = {}, CardReadNotes* notes = nullptr);

// Updates the properties of card that the record's fields map onto: a property a field came
// from gets the field's value (keeping its parameters and group) or goes when the field is
// empty; a field without one adds a property. Every other property stays as it was.
void UpdateVCard(VCard& card, const RecordData& record, const FieldLayout& layout);

// A new card of that version for a record.
VCard VCardFromRecord(const RecordData& record, const FieldLayout& layout,
                      VCardVersion version = VCardVersion::V30);

// Birthday texts: "1984-07-19" and "07-19" (no year) for BDAY values of any version
// ("19840719", "--0719", "--07-19", "1984-07-19T00:00:00Z"); empty when it is not a date.
QString BirthdayFromVCard(const QString& value);
// The BDAY value for a stored birthday in the version's form; empty when it is not a date.
QString BirthdayToVCard(const QString& stored, VCardVersion version);

// Apple's lunar birthday, X-ALTBDAY;CALSCALE=chinese: "1985-08-15" or "19850815", "--0815"
// without a year, a leap month marked with "L" after it ("1985-04L-05"). Nothing for a value
// that is no lunar date.
std::optional<LunarBirthday> LunarFromVCard(const QString& value);
QString LunarToVCard(const LunarBirthday& date);

// The book's words for male and female, in the language of the built-in texts.
QStringList MaleFemale();

}  // namespace notes
