#include "notes/mainwindow/DeferredIconStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace notes {
namespace {

// Stands for the base style's icon and asks the style for it at its first use.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
      : style_(style), which_(which), direction_(direction) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  QIconEngine* clone() const override {
    auto* copy = new DeferredIconEngine(style_, which_, direction_);
    copy->icon_ = icon_;
    copy->made_ = made_;
    return copy;
  }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }
  void virtual_hook(int id, void* data) override {
    switch (id) {
      case QIconEngine::ScaledPixmapHook: {
        auto* arg = static_cast<QIconEngine::ScaledPixmapArgument*>(data);
        const QSize logical = arg->scale > 0 ? (QSizeF(arg->size) / arg->scale).toSize() : arg->size;
        arg->pixmap = icon().pixmap(logical, arg->scale, arg->mode, arg->state);
        return;
      }
      case QIconEngine::IsNullHook:
        *static_cast<bool*>(data) = icon().isNull();
        return;
      default:
        QIconEngine::virtual_hook(id, data);
    }
  }

 private:
  const QIcon& icon() {
    if (!made_) {
      made_ = true;
      if (style_) {
        QStyleOption option;
        option.direction = direction_;
        icon_ = style_->standardIcon(which_, &option);
      }
    }
    return icon_;
  }
  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  Qt::LayoutDirection direction_;
  bool made_ = false;
  QIcon icon_;
};

}  // namespace

DeferredIconStyle::DeferredIconStyle() = default;

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    return QIcon(new DeferredIconEngine(baseStyle(), icon, direction));
  }
  return QProxyStyle::standardIcon(icon, option, widget);
}

}  // namespace notes
