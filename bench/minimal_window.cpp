// The floor for start-up: a Qt program that shows one empty main window and leaves. With
// "--text" the window shows one line of Chinese text, so the floor includes loading the fonts,
// which any window with text pays.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("minimal"));
  w.resize(640, 480);
  if (argc > 1 && QByteArray(argv[1]) == "--text") w.setCentralWidget(new QLabel(QStringLiteral("魔幻查找 Orvik Notes")));
  w.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
