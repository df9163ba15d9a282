#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <utility>

#include "notes/mainwindow/ToolBarStyle.h"

namespace notes {
namespace {

// The look the toolbar had from a style sheet; ToolBarStyle has to draw it pixel for pixel.
const char kSheet[] = "QToolBar { spacing: 0px; padding: 0px; } QToolButton { padding: 0px 1px; margin: 0px; }";

// A button as it is painted at rest, under the mouse, and pressed.
QImage drawn(QToolButton* b, bool hovered, bool down) {
  b->setAttribute(Qt::WA_UnderMouse, hovered);
  b->setDown(down);
  const QImage image = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  b->setDown(false);
  b->setAttribute(Qt::WA_UnderMouse, false);
  return image;
}

// A bar built as the main window builds its own: caption under a small icon, a disabled
// command, one that pops up a menu; the bar then gets a font, colours and perhaps a picture.
QToolBar* makeBar(QMainWindow& window, bool sheet, bool coloured) {
  auto* bar = new QToolBar(&window);
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setIconSize(QSize(18, 18));
  if (sheet) bar->setStyleSheet(QString::fromLatin1(kSheet));
  bar->layout()->setContentsMargins(0, 0, 0, 0);
  window.addToolBar(bar);
  QPixmap icon(24, 24);
  icon.fill(Qt::transparent);
  QPainter(&icon).fillRect(QRect(3, 3, 18, 18), Qt::darkCyan);
  for (const char* caption : {"新建", "打开", "相片", "Internet", "关于"}) {
    QAction* a = bar->addAction(QIcon(icon), QString::fromUtf8(caption));
    if (a->text() == QLatin1String("Internet")) a->setEnabled(false);
    if (a->text() == QStringLiteral("相片")) {
      a->setMenu(new QMenu(&window));
      qobject_cast<QToolButton*>(bar->widgetForAction(a))->setPopupMode(QToolButton::InstantPopup);
    }
  }
  if (!sheet) ToolBarStyle::apply(bar);
  bar->setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
  if (coloured) {
    QPixmap picture(40, 40);
    picture.fill(Qt::yellow);
    QPainter(&picture).drawLine(0, 0, 40, 40);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::ButtonText, Qt::red);
    pal.setColor(QPalette::WindowText, Qt::red);
    pal.setBrush(QPalette::Window, QBrush(picture));
    bar->setPalette(pal);
    bar->setAutoFillBackground(true);
  }
  return bar;
}

TEST(ToolBarStyle, DrawsTheStyleSheetLookInEveryState) {
  for (const bool coloured : {false, true})
    for (const int width : {600, 110}) {  // narrow: the extension button shows
      SCOPED_TRACE(testing::Message() << "coloured " << coloured << " width " << width);
      QMainWindow before, after;
      QToolBar* old = makeBar(before, true, coloured);
      QToolBar* ours = makeBar(after, false, coloured);
      for (QMainWindow* w : {&before, &after}) {
        w->resize(width, 80);
        w->show();
      }
      QApplication::processEvents();
      ASSERT_EQ(old->size(), ours->size());
      EXPECT_EQ(old->grab().toImage().convertToFormat(QImage::Format_ARGB32),
                ours->grab().toImage().convertToFormat(QImage::Format_ARGB32));
      const QList<QToolButton*> a = old->findChildren<QToolButton*>(), b = ours->findChildren<QToolButton*>();
      ASSERT_EQ(a.size(), b.size());
      for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->geometry(), b[i]->geometry()) << a[i]->text().toStdString();
        EXPECT_EQ(a[i]->font(), b[i]->font()) << a[i]->text().toStdString();
        for (const auto& [hovered, down] : {std::pair{false, false}, {true, false}, {true, true}})
          EXPECT_EQ(drawn(a[i], hovered, down), drawn(b[i], hovered, down))
              << a[i]->text().toStdString() << " hovered " << hovered << " down " << down;
      }
    }
}

}  // namespace
}  // namespace notes
