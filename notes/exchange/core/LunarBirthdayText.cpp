#include "notes/exchange/core/LunarBirthdayText.h"

#include <QRegularExpression>
#include <QStringList>

namespace notes {

namespace {
const QStringList& MonthNames() {
  static const QStringList m = {QStringLiteral("正"), QStringLiteral("二"), QStringLiteral("三"),
                                QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九"),
                                QStringLiteral("十"), QStringLiteral("十一"), QStringLiteral("十二")};
  return m;
}

QString DayName(int d) {
  static const QStringList digit = {QString(), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                    QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                    QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九")};
  if (d <= 10) return QStringLiteral("初") + (d == 10 ? QStringLiteral("十") : digit[d]);
  if (d < 20) return QStringLiteral("十") + digit[d - 10];
  if (d == 20) return QStringLiteral("二十");
  if (d < 30) return QStringLiteral("廿") + digit[d - 20];
  return QStringLiteral("三十");
}

int DayNumber(const QString& s) {
  for (int d = 1; d <= 30; ++d)
    if (DayName(d) == s) return d;
  return 0;
}
}  // namespace

QString LunarBirthdayText(const LunarDay& d) {
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 30) return {};
  QString s = QStringLiteral("农历");
  if (d.year > 0) s += QString::number(d.year) + QStringLiteral("年");
  if (d.leap) s += QStringLiteral("闰");
  return s + MonthNames()[d.month - 1] + QStringLiteral("月") + DayName(d.day);
}

bool ParseLunarBirthdayText(const QString& text, LunarDay& out) {
  QString s = text.trimmed();
  s.replace(QStringLiteral("農曆"), QStringLiteral("农历")).replace(QStringLiteral("閏"), QStringLiteral("闰"));
  s.replace(QStringLiteral("冬月"), QStringLiteral("十一月")).replace(QStringLiteral("腊月"), QStringLiteral("十二月"));
  s.replace(QStringLiteral("臘月"), QStringLiteral("十二月"));
  if (!s.startsWith(QStringLiteral("农历"))) return false;
  static const QRegularExpression re(QStringLiteral("^农历(?:(\\d{1,4})年)?(闰)?(十一|十二|正|一|二|三|四|五|六|七|八|九|十)月(.+)$"));
  const auto m = re.match(s);
  if (!m.hasMatch()) return false;
  LunarDay d;
  d.year = m.captured(1).toInt();
  d.leap = !m.captured(2).isEmpty();
  const QString month = m.captured(3) == QStringLiteral("一") ? QStringLiteral("正") : m.captured(3);
  d.month = int(MonthNames().indexOf(month)) + 1;
  d.day = DayNumber(m.captured(4));
  if (d.month < 1 || d.day < 1) return false;
  out = d;
  return true;
}

bool ParseLunarVCardDate(const QString& value, LunarDay& out) {
  static const QRegularExpression re(
      QStringLiteral("^(?:(\\d{4})|--)-?(\\d{2})([LlRr])?-?(\\d{2})(?:T.*)?$"));
  const auto m = re.match(value.trimmed());
  if (!m.hasMatch()) return false;
  LunarDay d;
  d.year = m.captured(1).toInt();
  d.month = m.captured(2).toInt();
  d.leap = !m.captured(3).isEmpty();
  d.day = m.captured(4).toInt();
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 30) return false;
  out = d;
  return true;
}

QString LunarVCardDate(const LunarDay& d) {
  const QString md = QStringLiteral("%1%2-%3")
                         .arg(d.month, 2, 10, QChar(u'0'))
                         .arg(d.leap ? QStringLiteral("L") : QString())
                         .arg(d.day, 2, 10, QChar(u'0'));
  return d.year > 0 ? QStringLiteral("%1-").arg(d.year, 4, 10, QChar(u'0')) + md : QStringLiteral("--") + md;
}

}  // namespace notes
