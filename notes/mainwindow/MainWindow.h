#pragma once
// fMain: the main window. The record list on the left, the panel of 22 labelled fields with the
// photo on the right, the status strip below; every command arrives through the CommandBar.

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QTimer;
class QWidget;

namespace notes {

class CommandBar;
class RecordListModel;
class StatusStrip;
class Book;

// Twips (1/1440 inch) to pixels at the usual 15 per pixel; Qt scales pixels on high-DPI screens.
constexpr int Tw(int twips) { return (twips + 7) / 15; }

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;

  // Window modes: 0 no file, 1 file open, 2 record shown, 3 adding.
  void SetUiMode(int mode);
  int uiMode() const { return mode_; }

  void ApplyLanguage();
  void ApplyColours();
  void SetTitle();

  // One tick of the one-second timer (also run directly by AddRecord).
  void Tick();

  // Runs the action of a command identifier (path: the recent-file entry's file).
  void Dispatch(int id, const QString& path = {});

  // Opens a data file by name; an empty name asks for one.
  void OpenFile(const QString& name);

  // The text of the record source: "txl" for the whole table, otherwise a query.
  QString recordSource() const { return recordSource_; }

  CommandBar* commandBar() const { return bar_; }
  RecordListModel* listModel() const { return listModel_; }

  // Field boxes by field number (1..22); 2 and 4 are the hidden boxes behind the pick lists.
  QWidget* fieldBox(int field) const;
  QString fieldText(int field) const;
  void setFieldText(int field, const QString& text);

  // The picture of the shown record (PhotoSrc) and its fitted display.
  const QImage& photo() const { return photoSrc_; }
  void setPhoto(const QImage& picture);
  void FitPhoto();

  // Public members other windows read or set.
  int UrlField = 21;
  int EmailField = 20;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPanel();
  void updateContentCommands();
  void fitHeight();
  bool queryUnload();

  CommandBar* bar_ = nullptr;
  QWidget* panel_ = nullptr;
  QLabel* l0_ = nullptr;
  QLineEdit* fstFind_ = nullptr;
  QListView* list_ = nullptr;
  RecordListModel* listModel_ = nullptr;
  std::array<QLabel*, 23> ll_{};
  std::array<QLineEdit*, 23> txt_{};  // 1..21 (22 is the memo box)
  QPlainTextEdit* memo_ = nullptr;
  QComboBox* cTxt2_ = nullptr;
  QComboBox* cTxt4_ = nullptr;
  QFrame* photoPlan_ = nullptr;
  QLabel* photoTag_ = nullptr;
  StatusStrip* plan_ = nullptr;
  QTimer* timer1_ = nullptr;
  QImage photoSrc_;
  QPixmap bkP1_;
  QString recordSource_ = QStringLiteral("txl");
  int mode_ = 0;
  int listRowHeight_ = 0;  // twips

  friend class MainWindowTest;
};

}  // namespace notes
