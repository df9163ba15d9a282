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

namespace {

ToolBarStyle* shared() {
  static QPointer<ToolBarStyle> style;
  if (!style) {
    style = new ToolBarStyle;
    style->setParent(qApp);
  }
  return style;
}

void styleButton(QToolButton* b) {
  b->setStyle(shared());
  QPalette colours = QApplication::palette(b);
  colours.setResolveMask(~QPalette::ResolveMask(0));
  b->setPalette(colours);
  if (!b->inherits("QToolBarExtension")) b->setFont(QApplication::font(b));
}

}  // namespace

void ToolBarStyle::apply(QToolBar* bar) {
  bar->setStyle(shared());
  for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) styleButton(b);
}

void ToolBarStyle::applyToButton(QToolButton* button) { styleButton(button); }

}  // namespace notes
