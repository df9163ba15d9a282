#include "notes/cli/CliBook.h"

#include <QFileInfo>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "notes/store/DataFile.h"

namespace notes::cli {

QString ReadPassword(const QString& prompt, bool& ok) {
  ok = false;
  QByteArray line;
  if (isatty(STDIN_FILENO)) {
    FILE* tty = std::fopen("/dev/tty", "r+");
    FILE* in = tty ? tty : stdin;
    std::fputs(prompt.toLocal8Bit().constData(), tty ? tty : stderr);
    std::fflush(tty ? tty : stderr);
    termios old{};
    const bool haveTerm = tcgetattr(fileno(in), &old) == 0;
    if (haveTerm) {
      termios quiet = old;
      quiet.c_lflag &= ~tcflag_t(ECHO);
      tcsetattr(fileno(in), TCSAFLUSH, &quiet);
    }
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') line += char(c);
    ok = c != EOF || !line.isEmpty();
    if (haveTerm) tcsetattr(fileno(in), TCSAFLUSH, &old);
    std::fputs("\n", tty ? tty : stderr);
    if (tty) std::fclose(tty);
  } else {
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') line += char(c);
    ok = c != EOF || !line.isEmpty();
  }
  if (line.endsWith('\r')) line.chop(1);
  QString password = QString::fromUtf8(line);
  line.fill('\0');
  return password;
}

bool CliBook::open(const QString& path, bool createIfMissing, QString& error) {
  path_ = path;
  if (!QFileInfo::exists(path)) {
    if (!createIfMissing) {
      error = QStringLiteral("%1: no such book").arg(path);
      return false;
    }
    layout_ = DefaultLayout();
    if (EngineError e = book_.create(layout_)) {
      error = QStringLiteral("cannot make a new book: %1").arg(e.text);
      return false;
    }
    created_ = true;
    return true;
  }
  const UnpackResult unpacked = book_.unpack(path);
  if (unpacked.status != UnpackStatus::Ok) {
    error = QStringLiteral("%1: not a readable address book (%2)").arg(path, unpacked.error);
    return false;
  }
  EngineError e = book_.open();
  for (int tries = 0; e.number == kEngineBadPassword && tries < 3; ++tries) {
    bool ok = false;
    const QString password = ReadPassword(QStringLiteral("Password for %1: ").arg(QFileInfo(path).fileName()), ok);
    if (!ok) break;
    e = book_.open(password);
    if (!isatty(STDIN_FILENO)) break;  // one line of input, one try
  }
  if (e.number == kEngineBadPassword) {
    error = QStringLiteral("%1: wrong or missing password").arg(path);
    return false;
  }
  if (e.number == kEngineDamaged) {
    error = QStringLiteral("%1: the book is damaged; open it in notes to repair it").arg(path);
    return false;
  }
  if (e) {
    error = QStringLiteral("%1: %2").arg(path, e.text);
    return false;
  }
  DictContents dict;
  if (EngineError d = LoadDict(book_.db(), DefaultLayout(), dict)) {
    error = QStringLiteral("%1: %2").arg(path, d.text);
    return false;
  }
  layout_ = dict.layout;
  return true;
}

bool CliBook::save(QString& error) {
  const SaveResult r = book_.save(path_);
  if (!r.ok) error = QStringLiteral("cannot write %1: %2").arg(path_, r.error);
  return r.ok;
}

}  // namespace notes::cli
