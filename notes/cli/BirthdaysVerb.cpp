// notes-cli birthdays: the upcoming-birthdays list of the Tools menu, for scripts and reminders.

#include <QDate>
#include <QRegularExpression>

#include "notes/store/ErrorText.h"
#include "notes/birthdays/core/Upcoming.h"
#include "notes/cli/CliBook.h"
#include "notes/cli/CliVerbs.h"

namespace notes::cli {

namespace {

// A field of a tab-separated line: no tab or line break inside.
QString Cell(QString text) {
  static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]+"));
  return text.replace(breaks, QStringLiteral(" "));
}

int RunBirthdays(const QStringList& argv) {
  Args args;
  if (QString e = ParseArgs(argv, {QStringLiteral("days"), QStringLiteral("today")}, {}, args);
      !e.isEmpty() || args.positional.size() != 1) {
    Err() << "notes-cli birthdays: " << (e.isEmpty() ? Text(12682, {QStringLiteral("BOOK.Kp3")}) : e)
          << "\n(notes-cli birthdays --help)\n";
    return kExitUsage;
  }
  bool ok = true;
  const int days = args.option(QStringLiteral("days"), QString::number(kDefaultUpcomingDays)).toInt(&ok);
  if (!ok || days < 0 || days > kMaxUpcomingDays) {
    Err() << "notes-cli birthdays: " << Text(12683, {QString::number(kMaxUpcomingDays)}) << '\n';
    return kExitUsage;
  }
  QDate today = QDate::currentDate();
  if (args.options.contains(QStringLiteral("today"))) {
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString text = args.option(QStringLiteral("today"));
    today = iso.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (!today.isValid()) {
      Err() << "notes-cli birthdays: " << Text(12684) << '\n';
      return kExitUsage;
    }
  }
  CliBook book;
  QString error;
  if (!book.open(args.positional[0], false, error)) {
    Err() << "notes-cli birthdays: " << error << '\n';
    return kExitFailed;
  }
  const int field = BirthdayField(book.layout());
  if (field == 0) {
    Err() << "notes-cli birthdays: " << Text(12685) << '\n';
    return kExitFailed;
  }
  std::vector<BirthdayEntry> entries;
  if (EngineError e = ReadBirthdays(book.db(), field, entries)) {
    Err() << "notes-cli birthdays: " << ErrorDetail(e) << '\n';
    return kExitFailed;
  }
  for (const UpcomingBirthday& b : UpcomingBirthdays(entries, today, days)) {
    Out() << b.date.toString(Qt::ISODate) << '\t' << b.daysLeft << '\t' << Cell(b.listText) << '\t' << Cell(b.stored)
          << '\t' << (b.age < 0 ? QString() : QString::number(b.age)) << '\n';
  }
  Out().flush();
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("birthdays"), QStringLiteral("birthdays BOOK.Kp3 [--days N] [--today YYYY-MM-DD]"),
     [] { return Text(13681); },
     &RunBirthdays});

}  // namespace

}  // namespace notes::cli
