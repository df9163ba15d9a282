// notes-sample <path.Kp3> [records]: writes a sample address book of fictional contacts.

#include <QCoreApplication>
#include <QTextStream>

#include "notes/shell/LegacyText.h"
#include "tools/sample/SampleBook.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QTextStream err(stderr);
  if (args.size() < 2 || args.size() > 3) {
    err << "usage: notes-sample <path.Kp3> [records]\n";
    return 2;
  }
  notes::SampleOptions options;
  if (args.size() == 3) {
    bool ok = false;
    options.records = args[2].toInt(&ok);
    if (!ok || options.records < 0) {
      err << "records must be a number\n";
      return 2;
    }
  }
  notes::SetCodePage(notes::LegacyCodePage::Gbk);
  const notes::SaveResult r = notes::WriteSampleBook(args[1], options);
  if (!r.ok) {
    err << "notes-sample: " << r.error << "\n";
    return 1;
  }
  return 0;
}
