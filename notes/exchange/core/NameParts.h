#pragma once
// A person's name from its parts and back, as the name's script writes it: Chinese (and other
// CJK) names family name first without a blank (张 + 伟 = 张伟), Latin names given names first
// with blanks (Mary Anne Johnson).

#include <QString>

namespace notes {

// True when the text is written in a CJK script (any Han, kana or hangul letter).
bool IsCjkName(const QString& text);

// family, given and middle (additional) names joined; empty parts are left out.
QString JoinNameParts(const QString& family, const QString& given, const QString& middle = {});

struct NameParts {
  QString family, given, middle;
};

// The reverse, for writing N of a vCard: a CJK name of 2 to 4 letters gives its family name
// (one letter, or two for the common compound surnames such as 欧阳) and the rest; a Latin
// name gives its last word as the family name, its first as the given name and the words
// between as middle names. A single Latin word is the given name; a CJK name of one letter,
// or of more than four, is kept whole as the family name.
NameParts SplitName(const QString& name);

}  // namespace notes
