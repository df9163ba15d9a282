#include "notes/mainwindow/Startup.h"

#include <QApplication>
#include <QMainWindow>

#include "notes/shell/AppState.h"

namespace notes {

int RunNotes(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(TitleText());
  w.show();
  return app.exec();
}

}  // namespace notes
