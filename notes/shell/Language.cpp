#include "notes/shell/Language.h"

#include <QFile>
#include <QHash>
#include <utility>
#include <QByteArrayView>

#include "notes/shell/AppState.h"
#include "notes/shell/LegacyText.h"
#include "notes/shell/Settings.h"

namespace notes {
namespace {

// The table's bytes, and where each entry's two texts are in them: a text is decoded when asked
// for, as start-up asks for few of them.
struct Table {
  QByteArray bytes;
  QHash<int, std::pair<QByteArrayView, QByteArrayView>> entries;  // simplified, traditional
};

// One line of resources/notes/strings.txt: number TAB "simplified" TAB "traditional"; any other
// line (comments, blanks) is none. Read by hand: the table is read at every start.
bool parseEntry(QByteArrayView line, int& number, QByteArrayView& simplified, QByteArrayView& traditional) {
  qsizetype i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  if (i == 0 || i > 9) return false;
  number = QByteArrayView(line.first(i)).toInt();
  auto quoted = [&line](qsizetype& at, QByteArrayView& out) {
    if (at + 1 >= line.size() || line[at] != '\t' || line[at + 1] != '"') return false;
    const qsizetype close = line.indexOf('"', at + 2);
    if (close < 0) return false;
    out = line.sliced(at + 2, close - at - 2);
    at = close + 1;
    return true;
  };
  return quoted(i, simplified) && quoted(i, traditional) && i == line.size();
}

const Table& table() {
  static const Table t = [] {
    Table t;
    QFile f(QStringLiteral(":/notes/strings.txt"));
    if (!f.open(QIODevice::ReadOnly)) return t;
    t.bytes = f.readAll();
    const QByteArrayView all(t.bytes);
    t.entries.reserve(512);
    for (qsizetype start = 0; start < all.size();) {
      qsizetype end = all.indexOf('\n', start);
      if (end < 0) end = all.size();
      int n = 0;
      QByteArrayView simplified, traditional;
      if (parseEntry(all.sliced(start, end - start), n, simplified, traditional))
        t.entries.insert(n, {simplified, traditional});
      start = end + 1;
    }
    return t;
  }();
  return t;
}

BuiltinLanguage& current() {
  static BuiltinLanguage lang = [] {
    BuiltinLanguage l = LanguageForLocale(QLocale::system());
    SetCodePage(l == BuiltinLanguage::Traditional ? LegacyCodePage::Big5 : LegacyCodePage::Gbk);
    return l;
  }();
  return lang;
}

QString sectionFor(int number) {
  if (number >= 11000 && number <= 11999) return QStringLiteral("Captions");
  if (number >= 12000 && number <= 12999) return QStringLiteral("Messages");
  if (number >= 13000 && number <= 13999) return QStringLiteral("Dialogs");
  return {};
}

}  // namespace

BuiltinLanguage LanguageForLocale(const QLocale& locale) {
  if (locale.language() != QLocale::Chinese) return BuiltinLanguage::Simplified;
  if (locale.script() == QLocale::TraditionalChineseScript) return BuiltinLanguage::Traditional;
  switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macao:
      return locale.script() == QLocale::SimplifiedChineseScript ? BuiltinLanguage::Simplified
                                                                 : BuiltinLanguage::Traditional;
    default:
      return BuiltinLanguage::Simplified;
  }
}

BuiltinLanguage CurrentBuiltinLanguage() { return current(); }

void SetBuiltinLanguage(BuiltinLanguage lang) {
  current() = lang;
  SetCodePage(lang == BuiltinLanguage::Traditional ? LegacyCodePage::Big5 : LegacyCodePage::Gbk);
}

QString BuiltinText(int number, BuiltinLanguage lang) {
  const Table& t = table();
  const auto it = t.entries.constFind(number);
  if (it == t.entries.constEnd()) return {};
  return QString::fromUtf8(lang == BuiltinLanguage::Traditional ? it->second : it->first);
}

QString BuiltinText(int number) { return BuiltinText(number, current()); }

QString JoinedList(const QStringList& items) {
  QString separator = GetText(11871);
  // A language file keeps no trailing blank: a Latin comma gets its blank here.
  if (!separator.isEmpty() && separator.back().unicode() < 0x80) separator += u' ';
  return items.join(separator);
}

QString LabelledText(const QString& label, const QString& value) {
  if (label.isEmpty() || label.back().unicode() >= 0x80 || label.back().isSpace()) return label + value;
  return label + u' ' + value;
}

QString LanguageFilePath(const QString& name) {
  const QString& folder = App().ProgramFolder;
  if (name.isEmpty()) return folder;
  // The old file system ignored letter case: "Big5.LNG" names "big5.lng".
  if (QString found = FindFileNoCase(folder, name); !found.isEmpty()) return found;
  return folder + name;
}

QString GetText(int number, const QString& arg) {
  QString text;
  const QString& file = App().settings.LanguageFile;
  const QString section = sectionFor(number);
  if (!file.isEmpty() && !section.isEmpty())
    text = ReadIniKey(section, QString::number(number), QString(), LanguageFilePath(file));
  if (text.isEmpty()) text = BuiltinText(number);
  if (!arg.isEmpty()) text.replace(QStringLiteral("%1"), arg);
  return text;
}

QString GetTextWith(int number, const QStringList& args) {
  const QString text = GetText(number);
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      if (const qsizetype n = text[i + 1].unicode() - u'1'; n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

QString GetMenu(int number) {
  const QString def = BuiltinText(number);
  const QString& file = App().settings.LanguageFile;
  // With no language file the path names the program folder itself, which holds no keys.
  if (file.isEmpty()) return def;
  const QString text =
      ReadIniKey(QStringLiteral("Menu"), QString::number(number), def, LanguageFilePath(file));
  // An empty value leaves the built-in entry, as for every other section.
  return text.isEmpty() ? def : text;
}

QString QtTextsLocale() {
  if (const QString& file = App().settings.LanguageFile; !file.isEmpty()) {
    const QString own = ReadIniKey(QStringLiteral("System"), QStringLiteral("Locale"), {}, LanguageFilePath(file));
    if (!own.trimmed().isEmpty()) return own.trimmed();
  }
  return CurrentBuiltinLanguage() == BuiltinLanguage::Traditional ? QStringLiteral("zh_TW") : QStringLiteral("zh_CN");
}

}  // namespace notes
