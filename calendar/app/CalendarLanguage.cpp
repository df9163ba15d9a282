#include "calendar/app/CalendarLanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

#include "calendar/app/CalendarText.h"

namespace calendar {
namespace {

// Only ASCII blanks surround names and values, as notes reads them: an ideographic space at the
// start of a text is part of it.
QString trimmed(const QString& s) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v'; };
  qsizetype b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

// A file that is not UTF-8 is in the legacy code page of the built-in language.
QString decoded(const QByteArray& bytes) {
  QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  QStringDecoder legacy(CurrentLanguage() == LunarLanguage::Traditional ? "Big5" : "GB18030");
  return legacy.isValid() ? legacy.decode(body) : QString::fromUtf8(body);
}

// Section and key names without regard to case; the first of two equal names counts.
using Keys = QHash<QString, QString>;
QString keyOf(const QString& section, const QString& key) {
  return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

Keys parse(const QString& text) {
  Keys keys;
  std::optional<QString> section;
  for (const QString& raw : text.split(u'\n')) {
    const QString line = trimmed(raw);
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      section = trimmed(close < 0 ? line.mid(1) : line.mid(1, close - 1));
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (!section || eq <= 0) continue;
    const QString k = keyOf(*section, trimmed(line.left(eq)));
    if (!keys.contains(k)) keys.insert(k, trimmed(line.mid(eq + 1)));
  }
  return keys;
}

Keys readFile(const QString& path) {
  QFile f(path);
  if (path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return {};
  return parse(decoded(f.readAll()));
}

// The file of folder named name, which may differ in letter case (the old file system's rule).
QString findNoCase(const QString& folder, const QString& name) {
  if (folder.isEmpty() || name.isEmpty()) return {};
  const QDir dir(folder);
  if (QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return {};
}

LanguageFileTexts& inUse() {
  static LanguageFileTexts texts;
  return texts;
}

}  // namespace

QString NotesSettingsPath(const QString& programFolder) {
  if (programFolder.isEmpty()) return {};
  // notes reads its settings from the folder ORVIK_SETTINGS_DIR names when it is set.
  const QString settingsFolder = qEnvironmentVariableIsEmpty("ORVIK_SETTINGS_DIR")
                                     ? programFolder
                                     : qEnvironmentVariable("ORVIK_SETTINGS_DIR");
  const QString shipped = findNoCase(settingsFolder, QStringLiteral("txl.ini"));
  const QFileInfo folder(settingsFolder);
  if (folder.isDir() && folder.isWritable()) return shipped;
  // Where notes keeps its own copy when it cannot write beside itself.
  const QString config =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Orvik/orvik-notes");
  const QString own = findNoCase(config, QStringLiteral("txl.ini"));
  return own.isEmpty() ? shipped : own;
}

LanguageFileTexts ReadLanguageFileTexts(const QString& programFolder) {
  LanguageFileTexts out;
  const Keys settings = readFile(NotesSettingsPath(programFolder));
  const QString name = settings.value(keyOf(QStringLiteral("Default"), QStringLiteral("LanguageFile")));
  const QString path = findNoCase(programFolder, name);
  if (path.isEmpty()) return out;
  const Keys file = readFile(path);
  out.language = file.value(keyOf(QStringLiteral("System"), QStringLiteral("Language")));
  const QString prefix = QStringLiteral("calendar\n");
  for (auto it = file.cbegin(); it != file.cend(); ++it) {
    if (!it.key().startsWith(prefix) || it.value().isEmpty()) continue;
    bool ok = false;
    const int id = it.key().mid(prefix.size()).toInt(&ok);
    if (ok) out.texts.insert(id, it.value());
  }
  return out;
}

bool UseLanguageFileOf(const QString& programFolder) {
  LanguageFileTexts next = ReadLanguageFileTexts(programFolder);
  const bool changed = next.language != inUse().language || next.texts != inUse().texts;
  inUse() = std::move(next);
  return changed;
}

QStringList LanguageWatchPaths(const QString& programFolder) {
  if (programFolder.isEmpty()) return {};
  QStringList paths{programFolder};
  const QString settings = NotesSettingsPath(programFolder);
  if (!settings.isEmpty()) {
    paths << settings << QFileInfo(settings).absolutePath();
    const QString name = readFile(settings).value(keyOf(QStringLiteral("Default"), QStringLiteral("LanguageFile")));
    if (const QString file = findNoCase(programFolder, name); !file.isEmpty()) paths << file;
  } else {
    // No settings yet: notes' per-user folder, where they may appear.
    paths << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/Orvik/orvik-notes");
  }
  QStringList existing;
  for (const QString& p : paths)
    if (QFileInfo::exists(p) && !existing.contains(QFileInfo(p).absoluteFilePath()))
      existing << QFileInfo(p).absoluteFilePath();
  return existing;
}

const LanguageFileTexts& LanguageFile() { return inUse(); }

}  // namespace calendar
