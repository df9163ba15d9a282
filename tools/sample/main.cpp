// notes-sample <path.Kp3> [records]: writes a sample address book of fictional contacts.

#include <QCoreApplication>
#include <QTextStream>

#include "notes/shell/LegacyText.h"
#include "tools/sample/SampleBook.h"

namespace {

const char* const kUsage =
    "usage: notes-sample [--photos PERCENT] [--seed N] <path.Kp3> [records]\n"
    "Writes a sample address book of fictional contacts (300 unless records says otherwise).\n"
    "The same options always give the same book; every list text in it is unique.\n"
    "  --photos PERCENT  share of records with a photo (default 5)\n"
    "  --seed N          another set of people (default 20020520)\n"
    "  --help            this text\n";

bool number(const QString& text, qint64 low, qint64 high, qint64& out) {
  bool ok = false;
  out = text.toLongLong(&ok);
  return ok && out >= low && out <= high;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  args.removeFirst();
  QTextStream out(stdout), err(stderr);
  notes::SampleOptions options;
  QStringList plain;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      out << kUsage;
      return 0;
    }
    if (a == QLatin1String("--")) {
      plain += args.mid(i + 1);
      break;
    }
    if (a == QLatin1String("--photos") || a == QLatin1String("--seed")) {
      qint64 v = 0;
      const bool photos = a == QLatin1String("--photos");
      if (i + 1 >= args.size() || !number(args[i + 1], 0, photos ? 100 : 0xFFFFFFFFLL, v)) {
        err << "notes-sample: " << a << (photos ? " needs a percentage (0 to 100)\n" : " needs a number\n");
        return 2;
      }
      ++i;
      if (photos)
        options.photoPercent = int(v);
      else
        options.seed = uint32_t(v);
      continue;
    }
    if (a.startsWith(u'-') && a.size() > 1) {
      err << "notes-sample: unknown option " << a << "\n" << kUsage;
      return 2;
    }
    plain << a;
  }
  if (plain.isEmpty() || plain.size() > 2) {
    err << kUsage;
    return 2;
  }
  if (plain.size() == 2) {
    qint64 v = 0;
    if (!number(plain[1], 0, 10000000, v)) {
      err << "notes-sample: records must be a number from 0 to 10000000\n";
      return 2;
    }
    options.records = int(v);
  }
  notes::SetCodePage(notes::LegacyCodePage::Gbk);
  const notes::SaveResult r = notes::WriteSampleBook(plain[0], options);
  if (!r.ok) {
    err << "notes-sample: " << r.error << "\n";
    return 1;
  }
  return 0;
}
