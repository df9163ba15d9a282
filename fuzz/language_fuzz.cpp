// Any bytes as a language file, read the way every window reads its captions.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace notes;
  static const QString folder = [] {
    QString f =
        QDir::tempPath() + QStringLiteral("/orvik-fuzz-language-%1/").arg(QString::number(qint64(getpid())));
    QDir().mkpath(f);
    return f;
  }();
  App().ProgramFolder = folder;
  App().settings.LanguageFile = QStringLiteral("Fuzz.LNG");
  QFile f(folder + QStringLiteral("fuzz.lng"));  // another letter case than the setting
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(data), qsizetype(size));
  f.close();
  for (int number : {11001, 11061, 12001, 12006, 13001, 13002}) {
    // Every built-in entry is text: a file can replace it but never empty it.
    if (GetText(number, QStringLiteral("arg")).isEmpty()) std::abort();
  }
  for (int number : {20101, 20302, 20703})
    if (GetMenu(number).isEmpty()) std::abort();
  return 0;
}
