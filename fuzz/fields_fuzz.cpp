// Input: byte 0 picks the code page; the rest is UTF-8 text of two "|"-separated name rows,
// split at the first newline: the names stored in a data file (row -1) and the names typed.
// After the check every name is valid or is the field's stored name, and when the stored names
// were distinct, so are the checked ones.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "notes/fields/core/FieldRules.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace notes;
  if (size < 1) return 0;
  SetCodePage(data[0] & 1 ? LegacyCodePage::Big5 : LegacyCodePage::Gbk);
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const qsizetype cut = text.indexOf(u'\n');
  const QString stored = cut < 0 ? text : text.left(cut);
  const QString typed = cut < 0 ? QString() : text.mid(cut + 1);

  FieldLayout current = DefaultLayout(BuiltinLanguage::Simplified);
  double version = 0;
  ApplyLayoutRow(current, version, kDictNames, stored);
  WorkingLayout w = WorkingCopyOf(current);
  const QStringList names = typed.split(u'|');
  for (int i = 1; i <= kFieldCount && i < names.size(); ++i) w.names[i] = names[i];
  for (int i = 1; i <= kFieldCount; ++i) (void)IsValidFieldName(w.names[i]);

  (void)CheckNames(w, current);

  bool storedDistinct = true;
  for (int i = 1; i <= kFieldCount; ++i) {
    const QString back = QString(current.FieldNames[i]).replace(u' ', u'_');
    if (w.names[i] != back && !IsValidFieldName(w.names[i])) abort();
    for (int j = 1; j < i; ++j) {
      if (QString(current.FieldNames[j]).replace(u' ', u'_').compare(back, Qt::CaseInsensitive) == 0)
        storedDistinct = false;
    }
  }
  if (!storedDistinct) return 0;
  for (int i = 1; i <= kFieldCount; ++i) {
    for (int j = 1; j < i; ++j) {
      if (w.names[i].compare(w.names[j], Qt::CaseInsensitive) == 0) abort();
    }
  }
  return 0;
}
