#pragma once
// fMain: the main window. The record list on the left, the panel of 22 labelled fields with the
// photo on the right, the status strip below; every command arrives through the CommandBar.

#include <QDate>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "notes/mainwindow/RecordListModel.h"
#include "notes/shell/AppState.h"
#include "notes/store/WorkingCopy.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QSplitter;
class QTimer;
class QToolButton;
class QWidget;

namespace notes {

class CommandBar;
class FindIndex;
struct ListItem;
class RecordListModel;
class StatusStrip;
class Book;
class Database;
class History;
struct WorkingCopyRecord;
class UpcomingWindow;

// The birthday commands: the upcoming-birthdays window (Tools) and the calendar export (File).
constexpr int kUpcomingBirthdaysCommand = 506;
constexpr int kExportBirthdaysCommand = 210;
// Server sync (Tools): sync now, and the book's server account.
constexpr int kSyncCommand = 508;
constexpr int kSyncAccountCommand = 509;

constexpr int kShortestPhoto = 33;  // stored photo bytes: fewer than any real picture

// Twips (1/1440 inch) to pixels at the usual 15 per pixel; Qt scales pixels on high-DPI screens.
constexpr int Tw(int twips) { return (twips + 7) / 15; }

// How many stored values of a field its type letter would not accept as typed (kept as they are).
int CountUnfitValues(Database& db, int field, QChar typeLetter);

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
  // New book: an empty book that has no name until it is saved.
  void NewBook();
  // 0 when saved, 1 when the user cancelled the file dialog, 2 when saving failed (the old file
  // is then as it was); an empty name asks for one.
  int SaveDataFile(const QString& name);
  // Returns false when the book stays open (its save failed).
  bool CloseDataFile(bool saveFirst);
  // Crash recovery (MainWindowRecovery.cpp): offers the working copies of processes that are
  // gone, and opens the one the user takes back; true when a book was recovered.
  bool OfferRecovery();
  bool OpenRecoveredBook(const WorkingCopyRecord& record);
  // SIGTERM / SIGINT: ends the program, keeping the working copy for the next start's offer.
  void EndKeepingWorkingCopy();
  // The end of the desktop session: asks to save like closing the window when it may ask,
  // else keeps the working copy for recovery. False: the user cancelled.
  bool QueryEndSession(bool mayAsk);
  void ChangePassword();

  // Server sync (MainWindowSync.cpp): the Sync and account commands, and the sync the account
  // asks for when the book is opened or saved.
  void syncBook(bool automatic);
  void editSyncAccount();
  void syncOnOpenOrSave(bool opening);
  void applySyncCaptions();

  // Record editing.
  void AddRecord();
  void CancelAdd();
  // Whether an addition may be abandoned: asks when something was typed into it.
  bool confirmCancelAdd();
  void UpdateRecord();
  void ContinueAdding();
  void DeleteRecords();
  void DelPhoto();
  void SavePhoto();
  void ChangePhoto();
  void FastFind();
  // The field-layout editor (reached from the options dialog).
  void openFieldLayout();
  void FillList();
  bool SaveRecord();
  // Stores a change of the shown record before the list is rebuilt from another source; false
  // when the store was refused (the panel is left for the user to correct).
  bool storeShownRecord();
  void ShowRecord(int id);

  // The text of the record source: "txl" for the whole table, otherwise a query.
  QString recordSource() const { return recordSource_; }

  // The open database of the book (dMain's connection), or null when no book is open.
  Database* database() const { return db_; }
  void setDatabase(Database* db) { db_ = db; }

  CommandBar* commandBar() const { return bar_; }
  QListView* list() const { return list_; }
  RecordListModel* listModel() const { return listModel_; }

  // Field boxes by field number (1..22); 2 and 4 are the hidden boxes behind the pick lists.
  QWidget* fieldBox(int field) const;
  QString fieldText(int field) const;
  void setFieldText(int field, const QString& text);

  // The picture of the shown record (PhotoSrc) and its fitted display.
  const QImage& photo() const { return photoSrc_; }
  void setPhoto(const QImage& picture);
  void FitPhoto();
  // The record holds photo bytes that cannot be shown (kept as they are unless replaced).
  bool undecodablePhoto() const;

  // Rebuilds pick list CTxt of field 2 or 4 from a value text ("a|b|c").
  void ComboAdd(int field, const QString& values);

  // Reads the find settings again (as-you-type, the list's order) and shows the list anew when
  // its order changed.
  void applyFindSettings();

  // Empties every field box, the photo and the pick-list choices (without counting as an edit).
  void clearPanel();
  // The box of field shows nothing, exactly as clearing it would leave it.
  bool fieldShowsNothing(int field) const;
  // The pick lists of fields 2 and 4 from the book's value lists.
  void showValueLists(const std::vector<std::pair<int, QString>>& lists);

  // Marks the shown record changed (bit 0 of EditState) and the field as the user's; ignored
  // while the panel is filled.
  void markChanged(int field);
  bool fieldTouched(int field) const { return field >= 1 && field <= kPhotoField && touched_[size_t(field)]; }
  bool isFilling() const;

  // Undo and redo of the book's changes (MainWindowUndo.cpp).
  void undoRedo(bool redo);
  History* history() const { return history_.get(); }

  // Public members other windows read or set.
  int UrlField = 21;
  int EmailField = 20;

  // The upcoming-birthdays window (command 506); with onlyWhenAny nothing opens for an empty
  // list. Returns the window, or nothing when none opened.
  UpcomingWindow* showUpcomingBirthdays(bool onlyWhenAny = false);
  // At start-up, when the options ask for it.
  void ShowUpcomingAtStart();
  // The day the upcoming list counts from; tests fix it.
  void SetBirthdayToday(std::function<QDate()> today) { birthdayToday_ = std::move(today); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPanel();
  void connectPanel();
  void fieldFocus(QWidget* box, bool in);
  void pickListChosen(int field, int index);
  void photoMenuAt(const QPoint& globalPos);
  int fieldOf(QObject* box) const;
  void listEntryChosen(int row);
  bool fastFindKey(QKeyEvent* key);
  std::optional<ListEntry> currentEntry() const;
  void updateContentCommands();
  void selectionStatus();
  // St1 and St2 as the mode shows them, again in the current language; versionShown keeps the
  // data version caption in St1.
  void showModeStatus(bool versionShown);
  void openInternet();
  void openEmail();
  void startCalendar();
  void showAbout();
  void showOptions();
  void printRecords();
  void findRecords();
  void batchModify();
  void importRecords();
  void exportRecords();
  // Birthdays (MainWindowBirthdays.cpp).
  void applyBirthdayCaptions();
  void showBirthdayRecord(int id);
  void exportBirthdays();
  void fitHeight();
  bool queryUnload();
  // Binds the unpacked working copy of book_, asking for the password as often as needed.
  bool OpenWorkingCopy(QString password);
  bool closeBook(bool saveFirst);
  void reportRepair(const Book::RepairFigures& figures);
  // An engine failure as the user is told it (message 12509 with the engine's code).
  void engineFailure(const EngineError& e);
  void applyLayout();
  void statusText(const QString& text);
  void placeLabels();
  void watchGrowth();
  QRect designOf(const QWidget* w);
  void growPanel();
  void restoreWindowPlace();
  void storeWindowPlace();
  void applyAccessibleNames();
  void nameToolButton(QToolButton* button, QAction* action);
  void describeFastFind();
  void startHistory();
  void endHistory();
  void refreshUndoCommands();
  void reloadDict();
  // Fast find as the user types, the pinyin keys beside the list and the list's order
  // (MainWindowFind.cpp).
  void setupFind();
  bool keysWanted() const;
  bool listWithKeys(std::vector<ListItem>& items);
  void completeList(std::vector<ListItem>& items);
  FindIndex& findIndex();
  void releaseFind();
  // Find duplicates and merge them (MainWindowDuplicates.cpp).
  void findDuplicates();
  void applyDuplicateCaption();

  CommandBar* bar_ = nullptr;
  QWidget* panel_ = nullptr;     // the record panel: labels, boxes, photo
  QWidget* listPane_ = nullptr;  // the fast-find box and the record list
  QSplitter* split_ = nullptr;
  QLabel* l0_ = nullptr;
  QLineEdit* fstFind_ = nullptr;
  QListView* list_ = nullptr;
  RecordListModel* listModel_ = nullptr;
  std::array<QLabel*, 23> ll_{};
  std::array<QLineEdit*, 23> txt_{};  // 1..21 (22 is the memo box)
  std::array<int, 23> typingLimit_{};  // of txt_: what typing may reach (0: no limit)
  QPlainTextEdit* memo_ = nullptr;
  QComboBox* cTxt2_ = nullptr;
  QComboBox* cTxt4_ = nullptr;
  QFrame* photoPlan_ = nullptr;
  QLabel* photoTag_ = nullptr;
  StatusStrip* plan_ = nullptr;
  QTimer* timer1_ = nullptr;
  // Where each control of the panel (and the list) sits in the designed, smallest layout; the
  // window's growth is added to it.
  QHash<const QWidget*, QRect> design_;
  QImage photoSrc_;
  // The shown record as stored, and which of its fields (23: the photo) the user changed since:
  // only those are written back, everything else keeps its stored bytes.
  std::array<QString, kFieldCount + 1> storedFields_;
  QByteArray storedPhoto_;
  std::array<bool, kPhotoField + 1> touched_{};
  // After a repair: its figures until reported, and the damaged data file the first save keeps.
  std::optional<Book::RepairFigures> repaired_;
  QString damagedOriginal_;
  // Set while a recovered working copy is opened: if the open fails (password cancelled, repair
  // declined) the copy is kept for the next start's offer instead of deleted with the book.
  bool openingRecovered_ = false;
  int filling_ = 0;  // > 0 while the program fills the panel
  bool listTakingFocus_ = false;  // the list's own choice of a current entry as it takes the focus
  QPixmap bkP1_;
  QString recordSource_ = QStringLiteral("txl");
  // The list shows every record of the book (no search or fast find narrows it).
  bool showsWholeBook() const {
    return recordSource_.trimmed().compare(QLatin1String("txl"), Qt::CaseInsensitive) == 0;
  }
  QPointer<UpcomingWindow> upcoming_;
  QString upcomingBook_;  // the working copy the upcoming list was read from
  std::function<QDate()> birthdayToday_ = [] { return QDate::currentDate(); };
  Database* db_ = nullptr;
  std::unique_ptr<Book> book_;
  std::unique_ptr<History> history_;  // after book_: ends before the book's connection does
  int mode_ = 0;
  double dataVersion_ = 0;  // of the open book, for its caption in St1
  std::unique_ptr<FindIndex> findIndex_;
  QTimer* typePause_ = nullptr;  // as-you-type: runs fast find once the typing pauses
  std::vector<ListItem> openedList_;  // read by the open of the book, for its first list
  bool openedListReady_ = false;
  QString pinyinSource_;         // the record source fast find set, and the text its keys match
  QString pinyinText_;
  bool asYouType_ = true;
  int listOrder_ = 0;

  friend class MainWindowTest;
};

}  // namespace notes
