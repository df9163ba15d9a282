#include "notes/exchange/core/NameParts.h"

#include <QStringList>

namespace notes {

bool IsCjkName(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F))
      return true;
  }
  return false;
}

QString JoinNameParts(const QString& family, const QString& given, const QString& middle) {
  const QString f = family.trimmed(), g = given.trimmed(), m = middle.trimmed();
  if (IsCjkName(f + g + m)) return f + g + m;
  QStringList parts;
  for (const QString& p : {g, m, f})
    if (!p.isEmpty()) parts << p;
  return parts.join(u' ');
}

NameParts SplitName(const QString& name) {
  NameParts p;
  const QString n = name.trimmed();
  if (n.isEmpty()) return p;
  if (IsCjkName(n) && !n.contains(u' ')) {
    // The compound surnames that are still common; every other family name is one letter.
    static const QStringList compound = {
        QStringLiteral("欧阳"), QStringLiteral("歐陽"), QStringLiteral("司马"), QStringLiteral("司馬"),
        QStringLiteral("上官"), QStringLiteral("诸葛"), QStringLiteral("諸葛"), QStringLiteral("东方"),
        QStringLiteral("東方"), QStringLiteral("皇甫"), QStringLiteral("尉迟"), QStringLiteral("尉遲"),
        QStringLiteral("公孙"), QStringLiteral("公孫"), QStringLiteral("慕容"), QStringLiteral("令狐"),
        QStringLiteral("长孙"), QStringLiteral("長孫"), QStringLiteral("夏侯"), QStringLiteral("轩辕"),
        QStringLiteral("軒轅"), QStringLiteral("端木"), QStringLiteral("宇文"), QStringLiteral("司徒"),
        QStringLiteral("西门"), QStringLiteral("西門"), QStringLiteral("南宫"), QStringLiteral("南宮")};
    if (n.size() == 1 || n.size() > 4) {
      p.family = n;
      return p;
    }
    for (const QString& c : compound)
      if (n.size() > 2 && n.startsWith(c)) {
        p.family = c;
        p.given = n.mid(c.size());
        return p;
      }
    p.family = n.left(1);
    p.given = n.mid(1);
    return p;
  }
  QStringList words = n.split(u' ', Qt::SkipEmptyParts);
  if (words.size() == 1) {
    p.given = words.front();
    return p;
  }
  p.family = words.takeLast();
  p.given = words.takeFirst();
  p.middle = words.join(u' ');
  return p;
}

}  // namespace notes
