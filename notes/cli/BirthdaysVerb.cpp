// notes-cli birthdays: the upcoming-birthdays list of the Tools menu, for scripts and reminders.

#include <QDate>
#include <QRegularExpression>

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
    Err() << "notes-cli birthdays: " << (e.isEmpty() ? QStringLiteral("needs BOOK.Kp3") : e)
          << "\n(notes-cli birthdays --help)\n";
    return kExitUsage;
  }
  bool ok = true;
  const int days = args.option(QStringLiteral("days"), QString::number(kDefaultUpcomingDays)).toInt(&ok);
  if (!ok || days < 0 || days > kMaxUpcomingDays) {
    Err() << "notes-cli birthdays: --days takes a whole number from 0 to " << kMaxUpcomingDays << '\n';
    return kExitUsage;
  }
  QDate today = QDate::currentDate();
  if (args.options.contains(QStringLiteral("today"))) {
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString text = args.option(QStringLiteral("today"));
    today = iso.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (!today.isValid()) {
      Err() << "notes-cli birthdays: --today takes a date YYYY-MM-DD\n";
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
    Err() << "notes-cli birthdays: the book has no date field\n";
    return kExitFailed;
  }
  std::vector<BirthdayEntry> entries;
  if (EngineError e = ReadBirthdays(book.db(), field, entries)) {
    Err() << "notes-cli birthdays: " << e.text << '\n';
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
     QStringLiteral("Prints the records whose birthday, solar or lunar (\"农历八月十五\"), falls in the next\n"
                    "N days, soonest first, one a line, tab-separated: the solar date it falls on,\n"
                    "the days left (0 today), the list text, the birthday as stored, and the age\n"
                    "reached when the year is known (in lunar years for a lunar birthday).\n\n"
                    "  --days N             how many days ahead, 0 to 366 (default 30); today counts.\n"
                    "  --today YYYY-MM-DD   count from this day instead of today.\n\n"
                    "The birthday is the layout's first date field. A lunar birthday whose day the\n"
                    "month lacks that year falls on the month's last day; a leap-month birthday falls\n"
                    "in the ordinary month in years without that leap month.\n"
                    "A protected book's password is read from standard input, or asked for on the terminal.\n"
                    "Exit status: 0 done, 1 failed, 2 wrong usage.\n"),
     &RunBirthdays});

}  // namespace

}  // namespace notes::cli
