// Query texts and like-patterns: translation is stable (a translated text translates to
// itself, and "&" never survives outside a literal), and the matcher never crashes, matches
// everything with "*", and finds any text in the pattern that spells it out literally.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "notes/store/engine/Dialect.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool ampersandOutsideLiterals(const QString& sql) {
  bool inText = false, inName = false;
  for (QChar c : sql) {
    if (inName) {
      inName = c != u']';
    } else if (c == u'\'') {
      inText = !inText;  // a doubled quote toggles twice
    } else if (!inText && c == u'[') {
      inName = true;
    } else if (!inText && c == u'&') {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString all = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString sql = notes::TranslateDialect(all);
  Check(notes::TranslateDialect(sql) == sql);
  Check(!ampersandOutsideLiterals(sql));

  const qsizetype cut = all.indexOf(u'\n');
  const QString text = cut < 0 ? all : all.left(cut);
  const QString pattern = cut < 0 ? QString() : all.mid(cut + 1);
  notes::DialectLike(text, pattern);
  notes::DialectLike(text, pattern, U'\\');
  Check(notes::DialectLike(text, QStringLiteral("*")));
  // Every character escaped: the pattern spells the text out (a surrogate pair is one character).
  QString literal;
  for (qsizetype i = 0; i < text.size(); ++i) {
    literal += u'\\';
    literal += text[i];
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      literal += text[++i];
  }
  Check(notes::DialectLike(text, literal, U'\\'));
  return 0;
}
