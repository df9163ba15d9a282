#include "notes/sync/CardCodec.h"

#include <QCryptographicHash>

#include "notes/exchange/core/VCardMapping.h"
#include "notes/shell/LegacyText.h"

namespace notes::sync {

ParsedCard ParseCard(const QByteArray& data, const FieldLayout& layout) {
  ParsedCard out;
  VCardReadResult read = ReadVCards(data);
  if (read.cards.empty()) return out;
  out.card = std::move(read.cards.front());
  CardToRecordOptions options;
  options.extrasToRemarks = false;  // the card itself keeps what has no field
  RecordFromVCard(out.card, layout, out.record, options);
  if (const VCardProperty* uid = out.card.find(QStringLiteral("UID"))) out.uid = VCardUnescape(uid->value).trimmed();
  out.ok = true;
  return out;
}

QByteArray UpdatedCardText(VCard card, const RecordData& record, const FieldLayout& layout) {
  UpdateVCard(card, record, layout);
  return WriteVCard(card);
}

QByteArray NewCardText(const RecordData& record, const FieldLayout& layout, const QString& uid) {
  VCard card = VCardFromRecord(record, layout, VCardVersion::V30);
  bool hasUid = false;
  for (VCardProperty& p : card.properties)
    if (p.name == QLatin1String("UID")) {
      p.value = VCardEscape(uid);
      p.original.clear();
      hasUid = true;
    }
  if (!hasUid) {
    VCardProperty p;
    p.name = QStringLiteral("UID");
    p.value = VCardEscape(uid);
    card.properties.push_back(p);
  }
  return WriteVCard(card);
}

QString PhotoHash(const QByteArray& photo) {
  if (photo.isEmpty()) return {};
  return QString::fromLatin1(QCryptographicHash::hash(photo, QCryptographicHash::Sha1).toHex());
}

FieldValues StoredValues(const RecordData& record, const FieldLayout& layout) {
  FieldValues v;
  for (int i = 1; i <= kFieldCount; ++i) {
    const int limit = layout.FieldLengths[i];
    v[i] = limit > 0 ? TrimAndCut(record.fields[i], limit) : TrimBlanks(record.fields[i]);
  }
  if (v[3].isEmpty()) v[3] = QStringLiteral("***");
  v[kPhotoField] = PhotoHash(record.photo);
  return v;
}

int RemarksField(const FieldLayout& layout) {
  const auto roles = CardRoles(layout);
  for (int i = 1; i <= kFieldCount; ++i)
    if (roles[i] == CardRole::Notes) return i;
  return kFieldCount;
}

}  // namespace notes::sync
