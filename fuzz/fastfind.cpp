// Fast-find text and field values: never crash; the text never leaves the quoted patterns of
// the query; a normalised date stays as it is when normalised again; the pattern matcher agrees
// with a regular expression built from the same pattern.
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "notes/mainwindow/FastFind.h"
#include "notes/mainwindow/FieldValues.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Outside the quoted literals only the query's own words may appear, and inside them every
// "[" opens one of the escapes, so the pattern always parses.
void CheckQuery(const QString& q) {
  static const QRegularExpression skeleton(
      R"(^(?:txl|select \* from \[txl\] where(?: 0=1|  ?\[F\d\d\] like ''(?: or \[F\d\d\] like '')*))$)");
  QString outside;
  for (qsizetype i = 0; i < q.size(); ++i) {
    if (q[i] != u'\'') {
      outside += q[i];
      continue;
    }
    QString lit;
    for (++i;; ++i) {
      Check(i < q.size());  // every literal is closed
      if (q[i] == u'\'') {
        if (i + 1 < q.size() && q[i + 1] == u'\'') {
          lit += u'\'';
          ++i;
          continue;
        }
        break;
      }
      lit += q[i];
    }
    outside += QStringLiteral("''");
    for (qsizetype k = 0; k < lit.size(); ++k) {
      Check(lit[k] >= u' ' && lit[k] != QChar(0x7F));
      if (lit[k] == u'[') {
        Check(k + 2 < lit.size() && lit[k + 2] == u']' &&
              (lit[k + 1] == u'[' || lit[k + 1] == u']' || lit[k + 1] == u'#'));
        k += 2;
      } else {
        Check(lit[k] != u']' && lit[k] != u'#');
      }
    }
  }
  Check(skeleton.match(outside).hasMatch());
}

// The same simple pattern as a regular expression.
QString ToRegex(const QString& pattern, bool* ok) {
  QString rx = QStringLiteral("\\A(?:");
  const QList<uint> p = pattern.toUcs4();
  auto lit = [](uint c) { return QStringLiteral("\\x{%1}").arg(c, 0, 16); };
  for (qsizetype i = 0; i < p.size(); ++i) {
    switch (p[i]) {
      case U'?':
        rx += u'.';
        break;
      case U'*':
        // A run of stars means one: ".*.*.*" would only make the regex engine backtrack until
        // it gives up, which reads as "no match".
        if (!rx.endsWith(QStringLiteral(".*"))) rx += QStringLiteral(".*");
        break;
      case U'#':
        rx += QStringLiteral("[0-9]");
        break;
      case U'[': {
        QString set;
        ++i;
        if (i < p.size() && p[i] == U'!') set += u'^', ++i;
        bool any = false;
        while (i < p.size() && p[i] != U']') {
          any = true;
          if (i + 2 < p.size() && p[i + 1] == U'-' && p[i + 2] != U']') {
            if (p[i] > p[i + 2]) *ok = false;  // the regex engine rejects a reversed range
            set += lit(p[i]) + u'-' + lit(p[i + 2]);
            i += 3;
          } else {
            set += lit(p[i++]);
          }
        }
        if (i >= p.size() || !any) *ok = false;
        rx += u'[' + set + u']';
        break;
      }
      default:
        rx += lit(p[i]);
    }
  }
  return rx + QStringLiteral(")\\z");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // The first 22 bytes choose the type letters, the rest is the text.
  notes::FieldLayout layout;
  const char kLetters[] = {'S', 'N', 'D', 's', 'n', 'd', '0', 'X'};
  const size_t head = size < notes::kFieldCount ? size : notes::kFieldCount;
  for (size_t i = 0; i < head; ++i) layout.FieldTypes[i + 1] = QChar(kLetters[data[i] % 8]);
  const QByteArray rest(reinterpret_cast<const char*>(data + head), static_cast<qsizetype>(size - head));
  const QString text = QString::fromUtf8(rest);

  CheckQuery(notes::BuildFastFindSource(text, layout).recordSource);
  notes::FilterFastFindKey(text.isEmpty() ? U'a' : text[0].unicode(), text, text.size() / 2);

  const QString n = notes::NormaliseValue(text, u'N');
  Check(!n.contains(u' '));
  const QString d = notes::NormaliseValue(text, u'D');
  Check(notes::NormaliseValue(d, u'D') == d);
  if (const auto date = notes::ParseDateText(text)) {
    Check(date->date.isValid());
    Check(date->yearLen == 2 || date->yearLen == 4);
    Check(date->yearPos >= 0 && date->yearPos + date->yearLen <= text.size());
  }
  notes::IsNumberText(text);

  // Text and pattern, split at the first NUL; kept short for the regex engine.
  const qsizetype cut = text.indexOf(QChar(0));
  if (cut >= 0 && text.size() < 200) {
    const QString subject = text.left(cut), pattern = text.mid(cut + 1);
    const bool ours = notes::MatchesSimplePattern(subject, pattern);
    bool ok = true;
    const QRegularExpression rx(ToRegex(pattern, &ok), QRegularExpression::DotMatchesEverythingOption);
    if (ok && rx.isValid()) {
      Check(ours == rx.match(subject).hasMatch());
    }
  }
  return 0;
}
