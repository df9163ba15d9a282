#include "notes/birthdays/ExportBirthdays.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

#include "notes/birthdays/core/IcsExport.h"
#include "notes/dialogs/CommDlg.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/Language.h"
#include "notes/store/ErrorText.h"

namespace notes {

BirthdayExportResult WriteBirthdayCalendar(Database& db, const FieldLayout& layout, const QString& path,
                                           const QDate& today) {
  BirthdayExportResult r;
  std::vector<BirthdayEntry> entries;
  if (EngineError e = ReadBirthdays(db, BirthdayField(layout), entries)) {
    r.error = std::move(e);
    return r;
  }
  IcsOptions options;
  options.today = today;
  options.stamp = QDateTime::currentDateTimeUtc();
  options.solarTitle = GetText(11691);
  const IcsResult ics = BirthdayCalendar(entries, options);
  r.birthdays = ics.birthdays;
  r.events = ics.events;
  if (ics.birthdays == 0) return r;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(ics.text) != ics.text.size() || !file.commit()) {
    r.error = FileError(file);  // right after the failed call, while its cause is known
    return r;
  }
  r.written = true;
  return r;
}

void ExportBirthdayCalendar(Database& db, const FieldLayout& layout) {
  QString path = ShowSaveDialog(QDir::currentPath(), GetText(13680), QStringLiteral("ics"));
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive)) path += QStringLiteral(".ics");
  const BirthdayExportResult r = WriteBirthdayCalendar(db, layout, path, QDate::currentDate());
  if (r.written) {
    ShowMessage(12680, kIconInformation, QString::number(r.birthdays));
  } else if (r.error.ok()) {
    ShowMessage(12681, kIconInformation);
  } else {
    // The reason below the message, so a folder that cannot be written is told from a full disk.
    MessageRequest m;
    m.textId = 12002;
    m.prompt = GetText(12002) + u'\n' + ErrorDetail(r.error);
    m.style = kIconError;
    m.title = TitleText();
    Host().message(m);
  }
}

}  // namespace notes
