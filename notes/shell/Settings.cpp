#include "notes/shell/Settings.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <limits>
#include <optional>

#include <sys/stat.h>
#include <time.h>

#include "notes/shell/AppState.h"
#include "notes/shell/InterfaceFont.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"

namespace notes {
namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// Only ASCII blanks surround names and values: an ideographic space (U+3000) at the start of a
// language-file text is part of it.
QString blanks(const QString& s) {
  auto blank = [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f') || c == QLatin1Char('\v');
  };
  qsizetype b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

bool isUtf8File(const QByteArray& bytes) {
  return IsValidUtf8(bytes.startsWith(kBom) ? bytes.mid(kBom.size()) : bytes);
}

QString decodeLine(const QByteArray& line, bool utf8) {
  QString s = utf8 ? QString::fromUtf8(line) : FromLegacy(line);
  if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
  if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
  return s;
}

// A line that opens a section gives its name; any other line gives nothing.
std::optional<QString> sectionName(const QString& trimmed) {
  if (!trimmed.startsWith(QLatin1Char('['))) return std::nullopt;
  qsizetype close = trimmed.indexOf(QLatin1Char(']'));
  return blanks(close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1));
}

QString lookupKey(const QString& section, const QString& key) {
  return blanks(section).toCaseFolded() + QLatin1Char('\n') + blanks(key).toCaseFolded();
}

// Every key of a file, folded names to value; the first of equal names wins, as the old reader's
// did.
using ParsedIni = QHash<QString, QString>;

ParsedIni parse(const QByteArray& bytes) {
  ParsedIni keys;
  const bool utf8 = isUtf8File(bytes);
  std::optional<QString> section;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QString line = blanks(decodeLine(raw, utf8));
    if (auto name = sectionName(line)) {
      section = name;
      continue;
    }
    qsizetype eq = line.indexOf(QLatin1Char('='));
    if (!section || eq <= 0) continue;
    const QString k = lookupKey(*section, line.left(eq));
    if (!keys.contains(k)) keys.insert(k, blanks(line.mid(eq + 1)));
  }
  return keys;
}

QString valueOf(const ParsedIni& keys, const QString& section, const QString& key, const QString& def) {
  auto it = keys.constFind(lookupKey(section, key));
  if (it == keys.constEnd()) return def;
  return LegacyByteCut(*it, kIniValueMaxBytes);
}

// Start-up and every window read many keys of the same two files (settings, language file), and
// another program (the calendar) may rewrite the settings file at any time. The parsed file is
// kept with the file's identity, size and time stamps, and the file is read again only when one
// of them changed. A file changed within the last seconds of being read is read again on each
// use until it has settled: a rewrite within the time stamps' resolution leaves them the same.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

// The stamp of a regular file (links followed), or nothing when there is none at path.
std::optional<FileStamp> stampOf(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Seconds of the system's wall clock, 0 when it cannot be read (nothing is then trusted).
time_t systemSeconds() {
  timespec now{};
  return clock_gettime(CLOCK_REALTIME, &now) == 0 ? now.tv_sec : 0;
}

IniClock& iniClock() {
  static IniClock clock = systemSeconds;
  return clock;
}

// True when both time stamps lie well before now (wide enough for file systems with coarse times).
bool settled(const FileStamp& stamp) {
  constexpr time_t kSettleSeconds = 3;
  const time_t now = iniClock()();
  return stamp.modified.tv_sec + kSettleSeconds < now && stamp.changed.tv_sec + kSettleSeconds < now;
}

struct CachedFile {
  QByteArray bytes;
  ParsedIni keys;
  FileStamp stamp;
  bool trusted = false;  // the stamp alone tells whether the file changed
};

QHash<QString, CachedFile>& cache() {
  static QHash<QString, CachedFile> c;
  return c;
}

const ParsedIni* parsedFile(const QString& path) {
  // The stamp is taken before reading: a change during the read gives a newer stamp next time.
  const std::optional<FileStamp> stamp = stampOf(path);
  if (!stamp) {
    cache().remove(path);
    return nullptr;
  }
  if (auto it = cache().find(path); it != cache().end() && it->trusted && it->stamp == *stamp)
    return &it->keys;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    cache().remove(path);
    return nullptr;
  }
  QByteArray bytes = f.readAll();
  CachedFile& entry = cache()[path];
  if (entry.bytes.isNull() || entry.bytes != bytes) {
    entry.keys = parse(bytes);
    entry.bytes = std::move(bytes);
  }
  entry.stamp = *stamp;
  entry.trusted = settled(*stamp);
  return &entry.keys;
}

bool legacyCanHold(const QString& s) { return FromLegacy(ToLegacy(s)) == s; }

}  // namespace

IniClock SetIniClock(IniClock clock) {
  return std::exchange(iniClock(), clock ? clock : systemSeconds);
}

QString IniValueIn(const QByteArray& fileBytes, const QString& section, const QString& key,
                   const QString& def) {
  return valueOf(parse(fileBytes), section, key, def);
}

QString ReadIniKey(const QString& section, const QString& key, const QString& def, const QString& path) {
  const ParsedIni* keys = parsedFile(path);
  return keys ? valueOf(*keys, section, key, def) : def;
}

namespace {

// No line could hold such a name.
bool validNames(const QString& sec, const QString& k) {
  return !sec.isEmpty() && !k.isEmpty() && !k.contains(QLatin1Char('=')) && !sec.contains(QLatin1Char(']')) &&
         !k.startsWith(QLatin1Char('[')) && !(sec + k).contains(QLatin1Char('\n')) &&
         !(sec + k).contains(QLatin1Char('\r'));
}

QByteArray withKey(const QByteArray& raw, bool utf8, const QString& sec, const QString& k,
                   const QString& clean) {
  auto encode = [utf8](const QString& s) { return utf8 ? s.toUtf8() : ToLegacy(s); };

  QList<QByteArray> lines;  // each with its own line end, so untouched lines keep their bytes
  for (qsizetype start = 0; start < raw.size();) {
    qsizetype nl = raw.indexOf('\n', start);
    qsizetype end = nl < 0 ? raw.size() : nl + 1;
    lines.append(raw.mid(start, end - start));
    start = end;
  }
  const qsizetype firstNl = raw.indexOf('\n');
  const QByteArray eol = firstNl > 0 && raw.at(firstNl - 1) == '\r' ? QByteArray("\r\n") : QByteArray("\n");
  auto lineEnd = [](const QByteArray& line) {
    if (line.endsWith("\r\n")) return QByteArray("\r\n");
    return line.endsWith('\n') ? QByteArray("\n") : QByteArray();
  };

  qsizetype lastInSection = -1;  // last non-blank line of the section, its header at least
  bool inSection = false;
  const QString foldedSec = sec.toCaseFolded();
  const QString foldedKey = k.toCaseFolded();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = blanks(decodeLine(lines[i].endsWith('\n') ? lines[i].chopped(1) : lines[i], utf8));
    if (auto name = sectionName(line)) {
      if (inSection) break;  // only the first section of that name counts
      inSection = name->toCaseFolded() == foldedSec;
      if (inSection) lastInSection = i;
      continue;
    }
    if (!inSection) continue;
    if (!line.isEmpty()) lastInSection = i;
    qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0 && blanks(line.left(eq)).toCaseFolded() == foldedKey) {
      const QString spelling = blanks(line.left(eq));
      lines[i] = encode(spelling + QLatin1Char('=') + clean) + lineEnd(lines[i]);
      return lines.join();
    }
  }

  if (lastInSection >= 0) {
    if (lineEnd(lines[lastInSection]).isEmpty()) lines[lastInSection] += eol;
    lines.insert(lastInSection + 1, encode(k + QLatin1Char('=') + clean) + eol);
    return lines.join();
  }
  QByteArray out = raw;
  if (!out.isEmpty() && !out.endsWith('\n')) out += eol;
  return out + encode(QLatin1Char('[') + sec + QLatin1Char(']')) + eol +
         encode(k + QLatin1Char('=') + clean) + eol;
}

}  // namespace

QByteArray IniWithKey(const QByteArray& fileBytes, const QString& section, const QString& key,
                      const QString& value) {
  QString clean = value;
  clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString sec = blanks(section);
  const QString k = blanks(key);
  if (!validNames(sec, k)) return fileBytes;
  if (fileBytes.isEmpty() || isUtf8File(fileBytes)) return withKey(fileBytes, true, sec, k, clean);
  // A legacy file stays legacy unless the new text has characters the code page lacks; then the
  // whole file moves to UTF-8 so nothing is lost (a mix of both would be unreadable).
  const QByteArray asUtf8 = FromLegacy(fileBytes).toUtf8();
  if (!(legacyCanHold(clean) && legacyCanHold(sec) && legacyCanHold(k)))
    return withKey(asUtf8, true, sec, k, clean);
  QByteArray out = withKey(fileBytes, false, sec, k, clean);
  // When the replaced line held the file's only non-UTF-8 bytes, the rest would now be read as
  // UTF-8 and garbled: then the whole file moves to UTF-8 as well.
  if (isUtf8File(out) && FromLegacy(out) != QString::fromUtf8(out))
    out = withKey(asUtf8, true, sec, k, clean);
  return out;
}

bool WriteIniKey(const QString& section, const QString& key, const QString& value, const QString& path) {
  return WriteIniKeys(section, {{key, value}}, path);
}

bool WriteIniKeys(const QString& section, const QList<std::pair<QString, QString>>& keys, const QString& path) {
  for (const auto& [key, value] : keys)
    if (!validNames(blanks(section), blanks(key))) return false;
  QByteArray bytes;
  const bool existed = QFileInfo(path).exists();
  if (existed) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    bytes = in.readAll();
  }
  QByteArray updated = bytes;
  for (const auto& [key, value] : keys) updated = IniWithKey(updated, section, key, value);
  // The same bytes again (the window's place at every end, mostly) are not written: an atomic
  // write costs a flush to the disk.
  if (existed && updated == bytes) return true;
  cache().remove(path);
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(updated) != updated.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

int IniNumber(const QString& value) {
  QString s = value;
  s.replace(QLatin1Char('%'), QLatin1Char('$'));
  s = s.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
    negative = s[i++] == QLatin1Char('-');
  qint64 n = 0;
  for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i) {
    n = n * 10 + (s[i].unicode() - '0');
    if (n > std::numeric_limits<int>::max()) n = std::numeric_limits<int>::max();  // saturate
  }
  return int(negative ? -n : n);
}

uint32_t IniColour(const QString& value) {
  const QString s = value.trimmed();
  if (!s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) return uint32_t(IniNumber(s));
  uint64_t n = 0;
  for (qsizetype i = 2; i < s.size(); ++i) {
    int d = QChar(s[i]).toLatin1();
    int v = d >= '0' && d <= '9'   ? d - '0'
            : d >= 'a' && d <= 'f' ? d - 'a' + 10
            : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                   : -1;
    if (v < 0) break;
    n = ((n << 4) | uint64_t(v)) & 0xFFFFFFFFu;
  }
  return uint32_t(n);
}

QString IniColourText(uint32_t bgr) {
  return QStringLiteral("&H") + QString::number(bgr, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

QColor ColourFromBgr(uint32_t bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

uint32_t BgrFromColour(const QColor& c) {
  return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

QString FindFileNoCase(const QString& folder, const QString& name) {
  QDir dir(folder);
  if (dir.exists(name) && QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return {};
}

QString SettingsFolder(const QString& programFolder) {
  if (qEnvironmentVariableIsEmpty("ORVIK_SETTINGS_DIR")) return programFolder;
  QString folder = QDir::fromNativeSeparators(qEnvironmentVariable("ORVIK_SETTINGS_DIR"));
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QString SettingsPathIn(const QString& programFolder, const QString& name) {
  // One spelling for a new file, whichever spelling the caller used.
  const QString newName =
      name.compare(QLatin1String("txl.ini"), Qt::CaseInsensitive) == 0 ? QStringLiteral("txl.ini") : name;
  const QString shipped = programFolder.isEmpty() ? QString() : FindFileNoCase(programFolder, name);
  const QFileInfo folder(programFolder);
  // No program folder (a test that never set one) is no reason to write into the current one.
  if (!programFolder.isEmpty() && folder.isDir() && folder.isWritable())
    return shipped.isEmpty() ? QDir(programFolder).filePath(newName) : shipped;

  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (QString own = FindFileNoCase(config, name); !own.isEmpty()) return own;
  const QString own = QDir(config).filePath(newName);
  if (!shipped.isEmpty() && QDir().mkpath(config)) QFile::copy(shipped, own);
  return own;
}

namespace {

QString knownSettingsPath(const QString& folder, const QString& name) {
  // Start-up and each window ask for the path many times; finding it lists the program folder.
  // A path found before holds while that file is still there and the program folder's
  // writability, which chose between it and the per-user folder, is the same.
  struct Found {
    QString path;
    bool inProgramFolder = false;
  };
  static QHash<QString, Found> found;
  const QString key = folder + QLatin1Char('\n') + name;
  auto programFolderWritable = [&folder] {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
  };
  if (auto it = found.constFind(key); it != found.constEnd() && stampOf(it->path) &&
                                      programFolderWritable() == it->inProgramFolder)
    return it->path;
  const QString path = SettingsPathIn(folder, name);
  if (stampOf(path)) found.insert(key, {path, programFolderWritable()});
  else found.remove(key);
  return path;
}

}  // namespace

QString SettingsPath(const QString& name) {
  return knownSettingsPath(SettingsFolder(App().ProgramFolder), name);
}

bool WriteOptionSettings(const Settings& s, const QString& path) {
  const QString def = QStringLiteral("Default");
  bool ok = WriteIniKey(def, QStringLiteral("DefaultAssociate"), QString::number(s.DefaultAssociate), path);
  ok &= WriteIniKey(def, QStringLiteral("LanguageFile"), s.LanguageFile, path);
  ok &= WriteIniKey(def, QStringLiteral("DefaultOpenFile"), s.DefaultOpenFile, path);
  ok &= WriteIniKey(def, QStringLiteral("PhotoQuality"), QString::number(s.PhotoQuality), path);
  ok &= WriteIniKey(def, QStringLiteral("Font"), s.Font, path);
  ok &= WriteIniKey(def, QStringLiteral("FontCharSet"), QString::number(s.FontCharSet), path);
  return ok;
}

bool WriteColourSettings(const Settings& s, const QString& path) {
  const QString adv = QStringLiteral("AdvanceSetting");
  // Colours go back in the "&H" form whatever form they were read in.
  bool ok = WriteIniKey(adv, QStringLiteral("GeneralText"), IniColourText(IniColour(s.GeneralText)), path);
  ok &= WriteIniKey(adv, QStringLiteral("FocusLabel"), IniColourText(IniColour(s.FocusLabel)), path);
  ok &= WriteIniKey(adv, QStringLiteral("FocusText"), IniColourText(IniColour(s.FocusText)), path);
  ok &= WriteIniKey(adv, QStringLiteral("TextBackground"), IniColourText(IniColour(s.TextBackground)), path);
  ok &= WriteIniKey(adv, QStringLiteral("BackgroundBitmap"), s.BackgroundBitmap, path);
  return ok;
}

void LoadSettings(AppState& state) {
  CurrentBuiltinLanguage();  // settles the legacy code page before anything is decoded
  const QString path = knownSettingsPath(SettingsFolder(state.ProgramFolder), QStringLiteral("txl.ini"));
  const QString def = QStringLiteral("Default");
  const QString adv = QStringLiteral("AdvanceSetting");
  Settings& s = state.settings;
  // One look at the file for all of them.
  const ParsedIni* keys = parsedFile(path);
  auto read = [keys](const QString& section, const QString& key, const QString& dflt) {
    return keys ? valueOf(*keys, section, key, dflt) : dflt;
  };
  s.LanguageFile = read(def, QStringLiteral("LanguageFile"), QString());
  s.PhotoQuality = IniNumber(read(def, QStringLiteral("PhotoQuality"), QStringLiteral("0")));
  if (s.PhotoQuality < 0 || s.PhotoQuality > 2) s.PhotoQuality = 0;  // any other value means 0
  s.DefaultAssociate =
      IniNumber(read(def, QStringLiteral("DefaultAssociate"), QStringLiteral("0")));
  s.DefaultOpenFile = read(def, QStringLiteral("DefaultOpenFile"), QString());
  s.GeneralText = read(adv, QStringLiteral("GeneralText"), QStringLiteral("&H000000"));
  s.FocusLabel = read(adv, QStringLiteral("FocusLabel"), QStringLiteral("&HFF0000"));
  s.FocusText = read(adv, QStringLiteral("FocusText"), QStringLiteral("&H0000FF"));
  s.TextBackground = read(adv, QStringLiteral("TextBackground"), QStringLiteral("&HFFFFFF"));
  s.BackgroundBitmap = read(adv, QStringLiteral("BackgroundBitmap"), QString());
  s.Font = read(def, QStringLiteral("Font"), QString());
  s.FontCharSet = IniNumber(read(def, QStringLiteral("FontCharSet"), QString()));
  SetInterfaceFont(s.Font, s.FontCharSet);
}

}  // namespace notes
