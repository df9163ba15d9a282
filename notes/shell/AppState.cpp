#include "notes/shell/AppState.h"

namespace notes {

AppState& App() {
  static AppState state;
  return state;
}

QString TitleText() {
  return QStringLiteral("Orvik Notes Ver %1.%2").arg(kVersionMajor).arg(kVersionMinor);
}

}  // namespace notes
