#include "notes/cli/CliBook.h"

#include "notes/cli/CliVerbs.h"

#include <QFileInfo>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "notes/store/DataFile.h"
#include "notes/store/ErrorText.h"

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
      error = Text(12616, {path});
      return false;
    }
    // Named as notes names a new book's fields: in the language file's language when it has its own.
    layout_ = NewBookLayout();
    if (EngineError e = book_.create(layout_)) {
      error = Text(12617, {ErrorDetail(e)});
      return false;
    }
    created_ = true;
    return true;
  }
  const UnpackResult unpacked = book_.unpack(path);
  if (unpacked.status != UnpackStatus::Ok) {
    error = Text(12618, {path, ErrorDetail(unpacked.cause, unpacked.error)});
    return false;
  }
  EngineError e = book_.open();
  for (int tries = 0; e.number == kEngineBadPassword && tries < 3; ++tries) {
    bool ok = false;
    const QString password = ReadPassword(Text(11602, {QFileInfo(path).fileName()}) + u' ', ok);
    if (!ok) break;
    e = book_.open(password);
    if (!isatty(STDIN_FILENO)) break;  // one line of input, one try
  }
  if (e.number == kEngineBadPassword) {
    error = Text(12619, {path});
    return false;
  }
  if (e.number == kEngineDamaged) {
    error = Text(13585, {path});
    return false;
  }
  if (e) {
    error = QStringLiteral("%1: %2").arg(path, ErrorDetail(e));
    return false;
  }
  DictContents dict;
  if (EngineError d = LoadDict(book_.db(), DefaultLayout(), dict)) {
    error = QStringLiteral("%1: %2").arg(path, ErrorDetail(d));
    return false;
  }
  layout_ = dict.layout;
  return true;
}

bool CliBook::save(QString& error) {
  const SaveResult r = book_.save(path_);
  if (!r.ok) error = Text(13586, {path_, ErrorDetail(r.cause, r.error)});
  return r.ok;
}

}  // namespace notes::cli
