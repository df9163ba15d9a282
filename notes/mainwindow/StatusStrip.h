#pragma once
// Plan: the status strip along the bottom of the main window, its background tiled from the
// background picture, with sunken frame lines around its three status labels.

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QScreen;

namespace notes {

class StatusStrip : public QWidget {
  Q_OBJECT
 public:
  explicit StatusStrip(QWidget* parent);
  QLabel* st1() const { return st1_; }
  QLabel* st2() const { return st2_; }
  QLabel* st3() const { return st3_; }
  void setTile(const QPixmap& picture);
  // St1 takes the room its text needs; St2 moves right when it must.
  void setSt1(const QString& text);
  // Places the three labels; again after their font changed.
  void relayout();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The advance of text in St1's font.
  int st1Advance(const QString& text);
  QLabel* st1_;
  QLabel* st2_;
  QLabel* st3_;
  QPixmap tile_;
  QFont measuredFont_;
  const QScreen* measuredOn_ = nullptr;
  QHash<QString, int> advances_;
};

}  // namespace notes
