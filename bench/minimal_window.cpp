// The floor for start-up: a Qt program that shows one empty main window and leaves.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("minimal"));
  w.resize(640, 480);
  w.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
