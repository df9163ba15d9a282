#pragma once
// The calendar's own button: a stretched picture and an optional centred caption inside four
// one-pixel edges that look raised, sunken, or (flat buttons away from the pointer) are hidden.
// The host acts on MouseUp of the left button, which arrives even when the button is released
// elsewhere.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

namespace calendar {

class FltBtn : public QWidget {
  Q_OBJECT
 public:
  enum class Look { Hidden, Raised, Sunken };

  explicit FltBtn(QWidget* parent = nullptr);

  QColor BackColor() const { return backColor_; }
  void SetBackColor(const QColor& c);
  QColor ForeColor() const { return foreColor_; }
  void SetForeColor(const QColor& c);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool on);
  QFont Font() const { return font(); }
  void SetFont(const QFont& f);
  QPixmap Pic() const { return pic_; }
  void SetPic(const QPixmap& p);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& text);
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  QString ToolTipText() const { return toolTipText_; }
  void SetToolTipText(const QString& text);

  // The properties a saved design keeps, by their stored names ("BackColor", "ForeColor",
  // "Enabled", "Font", "Pic", "Caption", "Flat", "ToolTipText"); only values that differ from
  // the defaults are written, and a missing name reads as its default.
  QVariantMap WriteProperties() const;
  void ReadProperties(const QVariantMap& bag);
  bool PropertiesChanged() const { return changed_; }
  void ClearPropertiesChanged() { changed_ = false; }

  Look CurrentLook() const;
  bool HoverTimerActive() const { return hoverTimer_.isActive(); }
  // Where the caption sits: centred, (W - text width) / 2, (H - text height) / 2.
  QRect CaptionRect() const;

 signals:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void Click();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void layoutEdges();
  void hoverTick();
  bool pointerOver() const;
  void markChanged();

  QColor backColor_;
  QColor foreColor_;
  QPixmap pic_;
  QString caption_;
  QString toolTipText_;
  bool flat_ = false;
  bool fontSet_ = false;
  bool changed_ = false;
  bool edgesShown_ = true;
  bool sunken_ = false;
  bool pressedInside_ = false;
  QTimer hoverTimer_;
};

}  // namespace calendar
