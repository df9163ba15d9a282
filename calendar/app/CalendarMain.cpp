#include "calendar/app/CalendarMain.h"

#include <QApplication>
#include <QWidget>

namespace calendar {

int RunCalendar(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle(QStringLiteral("Orvik Calendar"));
  w.show();
  return app.exec();
}

}  // namespace calendar
