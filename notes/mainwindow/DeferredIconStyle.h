#pragma once
// The application's style, as Qt would choose it, except that the extension buttons' arrow of
// menu bars and toolbars is loaded when it is first drawn or measured. Qt makes that icon for
// every menu bar and toolbar it builds, and reading its picture loads every image plug-in, while
// the arrow only shows when a bar is too narrow for its commands.
#include <QProxyStyle>

namespace notes {

class DeferredIconStyle : public QProxyStyle {
 public:
  DeferredIconStyle();
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace notes
