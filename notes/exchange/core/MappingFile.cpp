#include "notes/exchange/core/MappingFile.h"

#include "notes/shell/Language.h"

namespace notes {

namespace {
QString Folded(QString s) {
  s.remove(QChar(0x3000));
  s.remove(u' ');
  s.replace(u'_', QString());
  return s.toCaseFolded();
}
}  // namespace

bool ParseMappingFile(const QString& text, const FieldLayout& layout, const QStringList& columns,
                      FieldMapping& mapping, QString& error) {
  mapping = {};
  const QStringList lines = text.split(u'\n');
  for (qsizetype n = 0; n < lines.size(); ++n) {
    QString line = lines[n].trimmed();
    if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
      error = GetText(12893, QString::number(n + 1));
      return false;
    }
    const QString fieldText = line.left(eq).trimmed();
    const QString columnText = line.mid(eq + 1).trimmed();
    bool isNumber = false;
    int field = fieldText.toInt(&isNumber);
    if (!isNumber) {
      field = 0;
      if (fieldText.compare(QLatin1String("photo"), Qt::CaseInsensitive) == 0) field = kPhotoField;
      for (int i = 1; i <= kPhotoField && !field; ++i)
        if (Folded(layout.FieldNames[size_t(i)]) == Folded(fieldText)) field = i;
    }
    if (field < 1 || field > kPhotoField) {
      error = GetText(12894, QString::number(n + 1)).replace(QLatin1String("%2"), fieldText);
      return false;
    }
    QString column;
    for (const QString& c : columns)
      if (c.compare(columnText, Qt::CaseInsensitive) == 0) column = c;
    if (column.isEmpty()) {
      error = GetText(12895, QString::number(n + 1)).replace(QLatin1String("%2"), columnText);
      return false;
    }
    mapping[size_t(field)] = column;
  }
  return true;
}

}  // namespace notes
