#pragma once
// The calendar's look, drawn with QPainter: the desk-calendar background, the clock face, the
// button pictures and the tray icon.

#include <QIcon>
#include <QPixmap>
#include <QSize>

class QPainter;

namespace calendar::skin {

enum class Picture { Up, Down, PinOn, PinOff, Search, Hide };

// Colours of the page.
QColor Paper();
QColor Ink();
QColor SundayRed();  // RGB 255, 0, 0
QColor MonthBlue();  // RGB 0, 0, 255
QColor TermGreen();       // solar terms: RGB 0, 128, 0
QColor FestivalOrange();  // festivals: RGB 204, 85, 0

void DrawBackground(QPainter& p, QSize window, const QString& weekdayNames);
QPixmap ClockFace(QSize size);
QPixmap ButtonPicture(Picture which, QSize size);
// The window and tray icon: a calendar page with one character (历, or 曆 in traditional).
QIcon AppIcon(const QString& character);

}  // namespace calendar::skin
