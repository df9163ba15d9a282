#include "notes/shell/InterfaceFont.h"

// First cut: the face is taken as given, or the application's default face.

namespace notes {

QFont& InterfaceFont() {
  static QFont font = [] {
    QFont f;
    f.setPointSize(9);
    return f;
  }();
  return font;
}

void SetInterfaceFont(QString& name, int& charset) {
  if (name.isEmpty() || !FontInstalled(name)) {
    DefaultInterfaceFont(name, charset);
    return;
  }
  QFont& f = InterfaceFont();
  f.setFamily(name);
  f.setBold(false);
  f.setItalic(false);
  f.setPointSize(FontSizeFor(charset));
}

void DefaultInterfaceFont(QString& name, int& charset) {
  name = QFont().family();
  charset = LocaleCharset();
  InterfaceFont().setFamily(name);
  InterfaceFont().setPointSize(FontSizeFor(charset));
}

bool FontInstalled(QString& name) { return !name.isEmpty(); }
int LocaleCharset() { return 0; }
int FontSizeFor(int) { return 9; }

}  // namespace notes
