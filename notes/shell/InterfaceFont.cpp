#include "notes/shell/InterfaceFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <cmath>

#include <fontconfig/fontconfig.h>

#include "notes/shell/Language.h"

namespace notes {
namespace {

int& charsetState() {
  static int charset = 0;
  return charset;
}

}  // namespace

QFontDatabase::WritingSystem WritingSystemForCharset(int charset) {
  switch (charset) {
    case 128:
      return QFontDatabase::Japanese;
    case 129:
      return QFontDatabase::Korean;
    case 134:
      return QFontDatabase::SimplifiedChinese;
    case 136:
      return QFontDatabase::TraditionalChinese;
    case 161:
      return QFontDatabase::Greek;
    case 163:
      return QFontDatabase::Vietnamese;
    case 177:
      return QFontDatabase::Hebrew;
    case 178:
      return QFontDatabase::Arabic;
    case 204:
      return QFontDatabase::Cyrillic;
    case 222:
      return QFontDatabase::Thai;
    default:
      return QFontDatabase::Any;
  }
}

namespace {

void apply(const QString& face, int charset) {
  QFont& f = InterfaceFont();
  f.setFamily(face);
  f.setPointSize(FontSizeFor(charset));
  f.setBold(false);
  f.setItalic(false);
  charsetState() = charset;
}

}  // namespace

QFont& InterfaceFont() {
  static QFont font = [] {
    QFont f;
    f.setPointSize(9);
    return f;
  }();
  return font;
}

int InterfaceCharSet() { return charsetState(); }

int FontSizeFor(int) { return 9; }

bool FontInstalled(QString& name) {
  if (name.trimmed().isEmpty()) return false;
  const QStringList families = QFontDatabase::families();
  for (const QString& f : families) {
    if (f.compare(name, Qt::CaseInsensitive) == 0) {
      name = f;
      return true;
    }
  }
  return false;
}

int LocaleId(const QLocale& l) {
  switch (l.language()) {
    case QLocale::Chinese:
      switch (l.territory()) {
        case QLocale::Taiwan:
          return 1028;
        case QLocale::HongKong:
          return 3076;
        case QLocale::Macao:
          return 5124;
        case QLocale::Singapore:
          return 4100;
        case QLocale::China:
          return 2052;
        default:
          return l.script() == QLocale::TraditionalChineseScript ? 1028 : 2052;
      }
    case QLocale::Japanese:
      return 1041;
    case QLocale::Korean:
      return 1042;
    case QLocale::English:
      return l.territory() == QLocale::UnitedKingdom ? 2057 : 1033;
    case QLocale::German:
      return 1031;
    case QLocale::French:
      return 1036;
    case QLocale::Spanish:
      return 3082;
    case QLocale::Italian:
      return 1040;
    case QLocale::Portuguese:
      return l.territory() == QLocale::Brazil ? 1046 : 2070;
    case QLocale::Dutch:
      return 1043;
    case QLocale::Swedish:
      return 1053;
    case QLocale::Polish:
      return 1045;
    case QLocale::Czech:
      return 1029;
    case QLocale::Hungarian:
      return 1038;
    case QLocale::Russian:
      return 1049;
    case QLocale::Ukrainian:
      return 1058;
    case QLocale::Greek:
      return 1032;
    case QLocale::Turkish:
      return 1055;
    case QLocale::Hebrew:
      return 1037;
    case QLocale::Arabic:
      return 1025;
    case QLocale::Thai:
      return 1054;
    case QLocale::Vietnamese:
      return 1066;
    default:
      return 1033;  // the C locale and the rest: United States English
  }
}

int CharsetForLocale(const QLocale& l) {
  switch (l.language()) {
    case QLocale::Chinese:
      return LanguageForLocale(l) == BuiltinLanguage::Traditional ? 136 : 134;
    case QLocale::Japanese:
      return 128;
    case QLocale::Korean:
      return 129;
    case QLocale::Greek:
      return 161;
    case QLocale::Turkish:
      return 162;
    case QLocale::Vietnamese:
      return 163;
    case QLocale::Hebrew:
      return 177;
    case QLocale::Arabic:
      return 178;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
      return 186;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Serbian:
      return 204;
    case QLocale::Thai:
      return 222;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
      return 238;
    default:
      return 0;
  }
}

int LocaleCharset() { return CharsetForLocale(QLocale()); }

FaceChoice LocaleDefaultFace(int lcid, const QString& callerFace,
                             const std::function<bool(QString&)>& installed, int localeCharset) {
  const int primary = lcid & 0x3FF;
  const int sub = int(std::lround(lcid / 1024.0));
  switch (primary) {
    case 4:
      // Hong Kong (3) and Macau (5) read traditional characters, Singapore (4) simplified; the
      // old program chose nothing for them.
      if (sub == 1 || sub == 3 || sub == 5) return {QStringLiteral("新細明體"), 136};
      return {QStringLiteral("宋体"), 134};
    case 17:
      return {QStringLiteral("ＭＳ Ｐゴシック"), 128};
    case 18:
      return {sub == 1 || sub == 2 ? QStringLiteral("굴림") : callerFace, 129};
    default:
      for (QString face : {QStringLiteral("Tahoma"), QStringLiteral("Arial")})
        if (installed(face)) return {face, localeCharset};
      return {QStringLiteral("System"), localeCharset};
  }
}

QString SubstituteFace(const QString& face) {
  // Asked as Qt asks fontconfig for a family it does not have: the face, upright, with a weak
  // "sans-serif" beside it; the first family of the sorted fonts that is not the face itself.
  // Only a name is wanted, so no font is loaded for it.
  QString found;
  if (FcPattern* pattern = FcPatternCreate()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.toUtf8().constData()));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcValue sans;
    sans.type = FcTypeString;
    sans.u.s = reinterpret_cast<const FcChar8*>("sans-serif");
    FcPatternAddWeak(pattern, FC_FAMILY, sans, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (fonts) {
      for (int i = 0; i < fonts->nfont && found.isEmpty(); ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
        if (name.compare(face, Qt::CaseInsensitive) != 0) found = name;
      }
      FcFontSetDestroy(fonts);
    }
  }
  if (QString installed = found; !found.isEmpty() && FontInstalled(installed)) return installed;
  // fontconfig had nothing Qt knows: ask Qt, which then loads the font.
  QFont probe(face);
  probe.setStyleHint(QFont::SansSerif);
  return QFontInfo(probe).family();
}

QString InstalledFaceFor(const QString& face, int charset) {
  QString name = face;
  if (FontInstalled(name)) return name;
  const QFontDatabase::WritingSystem ws = WritingSystemForCharset(charset);
  const QString substitute = SubstituteFace(face);
  if (ws == QFontDatabase::Any || QFontDatabase::writingSystems(substitute).contains(ws)) return substitute;
  // fontconfig's choice lacks the script: take an installed face that has it, proportional first.
  const QStringList candidates = QFontDatabase::families(ws);
  for (const QString& f : candidates)
    if (!QFontDatabase::isFixedPitch(f) && !f.contains(QLatin1String("Mono"), Qt::CaseInsensitive)) return f;
  return candidates.isEmpty() ? substitute : candidates.first();
}

void DefaultInterfaceFont(QString& name, int& charset) {
  const QLocale locale;
  const FaceChoice choice =
      LocaleDefaultFace(LocaleId(locale), name, FontInstalled, CharsetForLocale(locale));
  name = InstalledFaceFor(choice.face, choice.charset);
  charset = choice.charset;
  apply(name, charset);
}

void SetInterfaceFont(QString& name, int& charset) {
  if (!FontInstalled(name)) {
    DefaultInterfaceFont(name, charset);
    return;
  }
  apply(name, charset);
}

}  // namespace notes
