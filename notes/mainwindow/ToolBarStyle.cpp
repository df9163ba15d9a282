#include "notes/mainwindow/ToolBarStyle.h"

#include <QApplication>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace notes {

int ToolBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_ToolBarItemSpacing:
    case PM_ToolBarItemMargin:
    case PM_ToolBarFrameWidth:
      return 0;
    default:
      return DeferredIconStyle::pixelMetric(metric, option, widget);
  }
}

QSize ToolBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                     const QWidget* widget) const {
  if (type != CT_ToolButton) return DeferredIconStyle::sizeFromContents(type, option, contents, widget);
  // The caption and icon, 3 pixels of allowance, the button's frame and a pixel either side.
  const int frame = 2 * pixelMetric(PM_DefaultFrameWidth, option, widget);
  return contents + QSize(3 + frame + 2, 3 + frame);
}

void ToolBarStyle::apply(QToolBar* bar) {
  static QPointer<ToolBarStyle> shared;
  if (!shared) {
    shared = new ToolBarStyle;
    shared->setParent(qApp);
  }
  bar->setStyle(shared);
  for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    b->setStyle(shared);
    QPalette colours = QApplication::palette(b);
    colours.setResolveMask(~QPalette::ResolveMask(0));
    b->setPalette(colours);
    if (!b->inherits("QToolBarExtension")) b->setFont(QApplication::font(b));
  }
}

}  // namespace notes
