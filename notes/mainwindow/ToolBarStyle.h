#pragma once
// The tight look of the main toolbar, twenty commands sharing the width of the panel: no room
// between the buttons or around them, and one pixel beside each caption. A proxy of the
// application's style draws it; Qt's style-sheet machinery drew the same look at a price paid on
// every button it polished, measured and painted.
#include "notes/mainwindow/DeferredIconStyle.h"

class QToolBar;
class QToolButton;

namespace notes {

class ToolBarStyle : public DeferredIconStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override;

  // Gives the bar and the buttons it holds this look (one style shared by every bar). The
  // buttons keep the desktop's button colours, and the command buttons its button font,
  // whatever the bar itself is given; a caption font or colour is given to the buttons
  // themselves afterwards (the main window gives its own).
  static void apply(QToolBar* bar);
  // The same for one command button the bar made after that.
  static void applyToButton(QToolButton* button);
};

}  // namespace notes
