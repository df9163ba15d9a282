#include "calendar/app/CalendarText.h"

#include "calendar/app/CalendarLanguage.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace calendar {
namespace {

struct Table {
  QHash<int, QString> simplified;
  QHash<int, QString> traditional;
};

// number TAB "simplified" TAB "traditional"; lines starting with # are comments.
const Table& table() {
  static const Table t = [] {
    Table t;
    QFile f(QStringLiteral(":/calendar/strings.txt"));
    if (!f.open(QIODevice::ReadOnly)) return t;
    const QString all = QString::fromUtf8(f.readAll());
    static const QRegularExpression line(QStringLiteral("^(\\d+)\\t\"([^\"]*)\"\\t\"([^\"]*)\"\\r?$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(all); it.hasNext();) {
      const auto m = it.next();
      const int n = m.captured(1).toInt();
      t.simplified.insert(n, m.captured(2));
      t.traditional.insert(n, m.captured(3));
    }
    return t;
  }();
  return t;
}

LunarLanguage& current() {
  static LunarLanguage lang = LanguageForLocale(QLocale::system());
  return lang;
}

}  // namespace

LunarLanguage LanguageForLocale(const QLocale& locale) {
  if (locale.language() != QLocale::Chinese) return LunarLanguage::Simplified;
  if (locale.script() == QLocale::TraditionalChineseScript) return LunarLanguage::Traditional;
  if (locale.script() == QLocale::SimplifiedChineseScript) return LunarLanguage::Simplified;
  switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macao:
      return LunarLanguage::Traditional;
    default:
      return LunarLanguage::Simplified;
  }
}

QLocale DateLocale(LunarLanguage lang, const QLocale& system) {
  // Dates in the language of the language file in use, when it names one Qt knows.
  if (const QString name = LanguageFile().language; !name.isEmpty()) {
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
      const auto language = QLocale::Language(l);
      if (language != QLocale::Chinese && QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0)
        return system.language() == language ? system : QLocale(language);
    }
  }
  if (system.language() == QLocale::Chinese) return system;
  return lang == LunarLanguage::Traditional ? QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)
                                            : QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

LunarLanguage CurrentLanguage() { return current(); }
void SetCurrentLanguage(LunarLanguage lang) { current() = lang; }

namespace {

QString lookUp(int id, LunarLanguage lang, bool engineNamesToo) {
  // The names the lunar engine puts into its dates stay its own: the month page reads the dates
  // back by those names.
  const bool engineName = (id >= 101 && id <= 106) || id == 117 || id == 135 || id == 136;
  if (engineNamesToo || !engineName) {
    const QHash<int, QString>& file = LanguageFile().texts;
    if (auto it = file.constFind(id); it != file.constEnd()) return *it;
  }
  const Table& t = table();
  return (lang == LunarLanguage::Traditional ? t.traditional : t.simplified).value(id);
}

}  // namespace

QString CalText(int id, LunarLanguage lang) { return lookUp(id, lang, false); }

QString CalText(int id) { return lookUp(id, current(), false); }

QString CalCaption(int id) { return lookUp(id, current(), true); }

QString TextGroup(const QString& text, int index, int groupLength) {
  // A language file writes such lists with bars ("Sun|Mon|...").
  if (text.contains(u'|')) return text.split(u'|').value(index);
  return text.mid(index * groupLength, groupLength);
}

QString JoinWords(const QString& left, const QString& right) {
  // Chinese runs on without blanks ("农历:壬午年", "冬月大"); a Latin word on either side needs one.
  if (left.isEmpty() || right.isEmpty() || left.back().isSpace() || right.front().isSpace()) return left + right;
  const auto ideographic = [](QChar c) { return c.unicode() >= 0x2E80; };
  QChar last, first;
  for (qsizetype i = left.size(); i-- > 0 && last.isNull();)
    if (left[i].isLetterOrNumber()) last = left[i];
  for (qsizetype i = 0; i < right.size() && first.isNull(); ++i)
    if (right[i].isLetterOrNumber()) first = right[i];
  if (ideographic(last) && ideographic(first)) return left + right;
  return left + u' ' + right;
}

}  // namespace calendar
