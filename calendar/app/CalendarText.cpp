#include "calendar/app/CalendarText.h"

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
  if (system.language() == QLocale::Chinese) return system;
  return lang == LunarLanguage::Traditional ? QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)
                                            : QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

LunarLanguage CurrentLanguage() { return current(); }
void SetCurrentLanguage(LunarLanguage lang) { current() = lang; }

QString CalText(int id, LunarLanguage lang) {
  const Table& t = table();
  return (lang == LunarLanguage::Traditional ? t.traditional : t.simplified).value(id);
}

QString CalText(int id) { return CalText(id, current()); }

QString TextGroup(const QString& text, int index, int groupLength) {
  return text.mid(index * groupLength, groupLength);
}

}  // namespace calendar
