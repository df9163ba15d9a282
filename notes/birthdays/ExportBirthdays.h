#pragma once
// The birthday-calendar export (File menu, beside the other exports): every record's birthday
// into one iCalendar file that common calendar programs import.

#include <QDate>
#include <QString>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

class QWidget;

namespace notes {

struct BirthdayExportResult {
  bool written = false;
  int birthdays = 0;
  int events = 0;
  EngineError error;  // why nothing was written, with its cause where it is known
};

// Writes the calendar of the book's birthdays to path (replaced only when complete).
BirthdayExportResult WriteBirthdayCalendar(Database& db, const FieldLayout& layout, const QString& path,
                                           const QDate& today);

// The command: asks for the file (filter 13680), writes it and says how many birthdays went into
// it (12680), or why none did (12681 no birthdays, 12002 the file could not be written, with the
// reason below it as the other exports give it).
void ExportBirthdayCalendar(Database& db, const FieldLayout& layout);

}  // namespace notes
