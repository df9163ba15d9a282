#include "notes/mainwindow/MainWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QTimer>
#include <QToolBar>

#include "notes/dialogs/ApplyFont.h"
#include "notes/history/History.h"
#include "notes/shell/InterfaceFont.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/CommandTable.h"
#include "notes/mainwindow/RecentFiles.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/mainwindow/StatusStrip.h"
#include "notes/pinyin/FindIndex.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"

namespace notes {
namespace {

struct FieldPlace {
  int labelLeft, labelTop;
  int boxLeft, boxTop, boxWidth;
  char type;
  int maxLength;  // characters; 0 for none
};

// Where each field sits, in twips of the panel (index = field number).
const FieldPlace kFields[23] = {
    {},
    {1995, 150, 2880, 90, 1400, 'S', 40},
    {4455, 150, 4995, 240, 390, 'S', 0},  // hidden box behind pick list CTxt2
    {1995, 585, 2880, 525, 1400, 'S', 80},
    {4455, 585, 5010, 675, 405, 'S', 0},  // hidden box behind pick list CTxt4
    {1995, 1020, 2880, 960, 1400, 'D', 11},
    {4455, 1020, 5440, 960, 1400, 'S', 20},
    {1995, 1455, 2880, 1395, 3960, 'S', 160},
    {1995, 1890, 2880, 1830, 1400, 'S', 80},
    {4455, 1890, 5440, 1830, 1400, 'S', 40},
    {1995, 2325, 2880, 2265, 1400, 'N', 20},
    {4455, 2325, 5440, 2265, 1400, 'N', 20},
    {1995, 2760, 2880, 2700, 3960, 'S', 160},
    {6990, 2760, 7995, 2700, 1500, 'S', 80},
    {1995, 3195, 2880, 3135, 1400, 'N', 20},
    {4455, 3195, 5440, 3135, 1400, 'N', 6},
    {6990, 3195, 7995, 3135, 1500, 'N', 20},
    {1995, 3630, 2880, 3570, 1400, 'N', 20},
    {4455, 3630, 5440, 3570, 1400, 'N', 20},
    {6990, 3630, 7995, 3570, 1500, 'N', 20},
    {1995, 4065, 2880, 4005, 2600, 'S', 80},
    {5835, 4065, 6895, 4005, 2600, 'S', 160},
    {1995, 4440, 2895, 4440, 6615, 'S', 0},
};

constexpr int kPanelWidth = 9600;    // twips: the status strip is 9570 wide
constexpr int kPanelHeight = 5700;   // twips below the toolbars, status strip included
constexpr int kStripHeight = 350;
constexpr int kListPaneWidth = 1950;  // twips: the fast-find box and the list, left of the panel

QColor colourOf(const QString& text) { return ColourFromBgr(IniColour(text)); }

// The colours put into each control's own palette. Controls that show the same palette (at the
// start, every one of them) are given the one made for the first of them.
class Colouring {
 public:
  Colouring(const QColor& text, const QColor& back) : text_(text), back_(back) {}
  void apply(QWidget* w, bool withBack) {
    Made& m = withBack ? withBack_ : textOnly_;
    const QPalette base = w->palette();
    if (!m.made || base.resolveMask() != m.base.resolveMask() || !(base == m.base)) {
      m.base = base;
      m.palette = base;
      m.palette.setColor(QPalette::Text, text_);
      m.palette.setColor(QPalette::WindowText, text_);
      m.palette.setColor(QPalette::ButtonText, text_);
      if (withBack) {
        m.palette.setColor(QPalette::Base, back_);
        m.palette.setColor(QPalette::Window, back_);
      }
      m.made = true;
    }
    w->setPalette(m.palette);
  }

 private:
  struct Made {
    bool made = false;
    QPalette base, palette;
  };
  QColor text_, back_;
  Made withBack_, textOnly_;
};

}  // namespace

MainWindow::MainWindow() {
  setObjectName(QStringLiteral("fMain"));
  // Every control is made in the interface font, so none has to be measured again for it.
  setFont(InterfaceFont());
  bar_ = new CommandBar(this, [](int number) { return GetMenu(number); });
  connect(bar_, &CommandBar::command, this, [this](int id, const QString& path) { Dispatch(id, path); });
  bar_->buttonMade = [this](QToolButton* b, QAction* a) { nameToolButton(b, a); };
  buildPanel();
  connectPanel();
  // Deleting records is a key of the list alone: in a box the same keys edit text.
  QAction* del = bar_->action(302);
  del->setShortcutContext(Qt::WidgetShortcut);
  list_->addAction(del);
  // A text box takes Ctrl+Ins as Copy: adding has a second key that works from every box too.
  QAction* add = bar_->action(303);
  add->setShortcuts({add->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)});

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &MainWindow::Tick);
  timer1_->start();
  setupFind();

  // Load: fields of the web and mail addresses, language, colours, then mode 0.
  UrlField = 21;
  EmailField = 20;
  SetTitle();
  ApplyLanguage();
  ApplyColours();
  SetUiMode(0);
  Tick();
  restoreWindowPlace();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPanel() {
  // The list pane and the record panel side by side in a splitter, the status strip below.
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("Central"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  split_ = new QSplitter(Qt::Horizontal, central);
  split_->setObjectName(QStringLiteral("Split"));
  split_->setChildrenCollapsible(false);
  split_->setHandleWidth(4);
  listPane_ = new QWidget(split_);
  listPane_->setObjectName(QStringLiteral("ListPane"));
  listPane_->setMinimumSize(Tw(kListPaneWidth), Tw(kPanelHeight - kStripHeight));
  panel_ = new QWidget(split_);
  panel_->setObjectName(QStringLiteral("Panel"));
  panel_->setMinimumSize(Tw(kPanelWidth - kListPaneWidth), Tw(kPanelHeight - kStripHeight));
  split_->addWidget(listPane_);
  split_->addWidget(panel_);
  column->addWidget(split_, 1);
  setCentralWidget(central);

  l0_ = new QLabel(listPane_);
  l0_->setObjectName(QStringLiteral("L0"));

  fstFind_ = new QLineEdit(listPane_);
  fstFind_->setObjectName(QStringLiteral("FstFind"));
  fstFind_->setMaxLength(12);
  fstFind_->setGeometry(Tw(1065), Tw(90), Tw(780), Tw(300));

  listModel_ = new RecordListModel(this);
  list_ = new QListView(listPane_);
  list_->setObjectName(QStringLiteral("List"));
  list_->setModel(listModel_);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setUniformItemSizes(true);
  list_->setGeometry(Tw(90), Tw(525), Tw(1770), Tw(4785));

  for (int i = 1; i <= kFieldCount; ++i) {
    const FieldPlace& f = kFields[i];
    auto* label = new QLabel(panel_);
    label->setObjectName(QStringLiteral("LL%1").arg(i));
    label->setAutoFillBackground(true);
    ll_[size_t(i)] = label;
    if (i == 22) {
      memo_ = new QPlainTextEdit(panel_);
      memo_->setObjectName(QStringLiteral("Txt22"));
      memo_->setGeometry(Tw(f.boxLeft - kListPaneWidth), Tw(f.boxTop), Tw(f.boxWidth), Tw(885));
      memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      memo_->setProperty("typeLetter", QString(QLatin1Char(f.type)));
      memo_->installEventFilter(this);
      continue;
    }
    auto* box = new QLineEdit(panel_);
    box->setObjectName(QStringLiteral("Txt%1").arg(i));
    const bool hidden = (i == 2 || i == 4);
    box->setGeometry(Tw(f.boxLeft - kListPaneWidth), Tw(f.boxTop), Tw(f.boxWidth), Tw(hidden ? 270 : 300));
    // The limit is for typing: setFieldText lets a longer stored or normalised text in whole.
    typingLimit_[size_t(i)] = f.maxLength;
    if (f.maxLength) box->setMaxLength(f.maxLength);
    box->setProperty("typeLetter", QString(QLatin1Char(f.type)));
    box->installEventFilter(this);
    if (hidden) box->hide();
    txt_[size_t(i)] = box;
  }
  cTxt2_ = new QComboBox(panel_);
  cTxt2_->setObjectName(QStringLiteral("CTxt2"));
  cTxt2_->setGeometry(Tw(5445 - kListPaneWidth), Tw(90), Tw(1395), Tw(300));
  cTxt4_ = new QComboBox(panel_);
  cTxt4_->setObjectName(QStringLiteral("CTxt4"));
  cTxt4_->setGeometry(Tw(5440 - kListPaneWidth), Tw(525), Tw(1400), Tw(300));
  for (QComboBox* c : {cTxt2_, cTxt4_}) c->installEventFilter(this);
  // Tab walks the panel as it is seen: row by row, left to right, pick lists included, and
  // leaves the remarks box too (Ctrl+Tab types a tab there).
  memo_->setTabChangesFocus(true);
  QList<QWidget*> order{fstFind_, list_};
  for (int i = 1; i <= kFieldCount; ++i) order << (i == 2 ? cTxt2_ : i == 4 ? cTxt4_ : fieldBox(i));
  for (qsizetype k = 1; k < order.size(); ++k) QWidget::setTabOrder(order[k - 1], order[k]);

  photoPlan_ = new QFrame(panel_);
  photoPlan_->setObjectName(QStringLiteral("PhotoPlan"));
  photoPlan_->setFrameShape(QFrame::Panel);
  photoPlan_->setFrameShadow(QFrame::Sunken);
  photoPlan_->setGeometry(Tw(6975 - kListPaneWidth), Tw(90), Tw(2520), Tw(2520));
  photoTag_ = new QLabel(photoPlan_);
  photoTag_->setObjectName(QStringLiteral("PhotoTag"));
  photoTag_->setScaledContents(true);
  photoPlan_->installEventFilter(this);
  photoTag_->installEventFilter(this);

  plan_ = new StatusStrip(central);
  plan_->setFixedHeight(Tw(kStripHeight));
  column->addWidget(plan_);
  placeLabels();
  watchGrowth();
}

void MainWindow::placeLabels() {
  // A label fills the room from its left edge to its box, at the height of the box's text line,
  // its text centred in it as the box centres its own: the label's background ends where the box
  // starts and both texts stand on one line. A caption longer than the room is cut at the box,
  // which would cover it anyway.
  const auto alongside = [](QLabel* label, int left, const QRect& box, int top, int height) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return QRect(left, top, std::max(0, box.left() - left), height);
  };
  for (int i = 1; i <= kFieldCount; ++i) {
    QLabel* label = ll_[size_t(i)];
    const QWidget* shown = i == 2 ? static_cast<QWidget*>(cTxt2_) : i == 4 ? static_cast<QWidget*>(cTxt4_) : fieldBox(i);
    const QRect box = design_.value(shown, shown->geometry());
    const int left = Tw(kFields[i].labelLeft - kListPaneWidth);
    QRect r;
    if (i == 22) {
      // The remarks are several lines high: the label goes with the first one.
      const int top = box.top() + memo_->frameWidth() + int(memo_->document()->documentMargin());
      r = alongside(label, left, box, top, memo_->fontMetrics().height());
    } else {
      r = alongside(label, left, box, box.top(), box.height());
    }
    design_.insert(label, r);
    label->setGeometry(r);
  }
  const QRect find = fstFind_->geometry();
  l0_->setGeometry(alongside(l0_, Tw(75), find, find.top(), find.height()));
  growPanel();  // the labels that move with a wider window go to their place
}

QWidget* MainWindow::fieldBox(int field) const {
  if (field == 22) return memo_;
  if (field >= 1 && field <= 21) return txt_[size_t(field)];
  return nullptr;
}

QString MainWindow::fieldText(int field) const {
  if (field == 22) return memo_->toPlainText();
  if (field >= 1 && field <= 21) return txt_[size_t(field)]->text();
  return {};
}

void MainWindow::setFieldText(int field, const QString& text) {
  if (field == 22)
    memo_->setPlainText(text);
  else if (field >= 1 && field <= 21) {
    QLineEdit* box = txt_[size_t(field)];
    // A line box cuts what it is given at its length limit; the limit only keeps typing short,
    // so a value the program puts in is never cut (nor is a date normalised into a longer form).
    const int limit = typingLimit_[size_t(field)];
    // Setting the limit sets the text again: done only when it changes.
    const int wanted = limit > 0 ? std::max<int>(limit, int(text.size())) : 32767;
    if (box->maxLength() != wanted) box->setMaxLength(wanted);
    box->setText(text);
    box->setCursorPosition(0);  // a long value shows from its start
  }
}

bool MainWindow::fieldShowsNothing(int field) const {
  // What setFieldText(field, "") leaves: an empty box, nothing to undo or redo, not modified,
  // and a line box's limit back at its typing limit.
  if (field == 22) {
    const QTextDocument* d = memo_->document();
    return d->isEmpty() && !d->isUndoAvailable() && !d->isRedoAvailable() && !d->isModified();
  }
  if (field < 1 || field > 21) return true;
  const QLineEdit* box = txt_[size_t(field)];
  const int limit = typingLimit_[size_t(field)];
  return box->text().isEmpty() && box->maxLength() == (limit > 0 ? limit : 32767) && !box->isUndoAvailable() &&
         !box->isRedoAvailable() && !box->isModified();
}

void MainWindow::SetTitle() {
  // The open book's name first, as desktop programs show it; a book never saved has none.
  const QString& file = App().DataFileName;
  setWindowTitle(file.isEmpty() ? TitleText() : QFileInfo(file).fileName() + QStringLiteral(" - ") + TitleText());
}

void MainWindow::ApplyLanguage() {
  AppState& app = App();
  // A language chosen while a book is open keeps what the status line shows, data version too.
  const bool versionShown =
      db_ && dataVersion_ > 10 && plan_->st1()->text() == DataVersionCaption(dataVersion_);
  setFont(InterfaceFont());
  bar_->applyCaptions([](int number) { return GetMenu(number); });
  refreshUndoCommands();
  applyBirthdayCaptions();
  applySyncCaptions();
  applyDuplicateCaption();
  for (int i = 1; i <= kFieldCount; ++i) {
    QString name = app.layout.FieldNames[size_t(i)];
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    ll_[size_t(i)]->setText(name + QLatin1Char(':'));
  }
  // The pick lists end with their command entry, which follows the language as well.
  for (QComboBox* combo : {cTxt2_, cTxt4_}) {
    if (!combo || combo->count() == 0) continue;
    const QSignalBlocker quiet(combo);
    combo->setItemText(combo->count() - 1, GetText(11101));
  }
  bar_->setRecentFiles(LoadRecentFiles());
  l0_->setText(GetText(11011));
  showModeStatus(versionShown);
  ApplyInterfaceFont(this);
  bar_->setBarFont(InterfaceFont());
  placeLabels();  // the remarks' first line moves with the font
  plan_->relayout();
  fitHeight();
  applyAccessibleNames();
}

void MainWindow::fitHeight() {
  // The designed panel below the menu bar and the toolbar is the smallest the window may be
  // (the panes' minimum sizes say so), unless the toolbar's captions in the interface language
  // need more width when a record is shown; a new window starts at that size.
  ensurePolished();
  const int tools = bar_->toolWidth(2);
  const int margins = bar_->toolBar()->contentsMargins().left() + bar_->toolBar()->contentsMargins().right() + 24;
  setMinimumWidth(tools + margins);
  const QSize smallest = minimumSizeHint().expandedTo(minimumSize());
  if (isMaximized() || isFullScreen()) return;
  if (testAttribute(Qt::WA_Resized)) {
    resize(size().expandedTo(smallest));
    return;
  }
  resize(smallest);
  // The splitter shares later room by the panes' sizes: a fifth goes to the list.
  split_->setSizes({listPane_->minimumWidth(), panel_->minimumWidth()});
}

void MainWindow::ApplyColours() {
  const Settings& s = App().settings;
  const QColor text = colourOf(s.GeneralText);
  const QColor back = colourOf(s.TextBackground);
  Colouring colours(text, back);
  for (QWidget* w : centralWidget()->findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QListView*>(w) ||
        qobject_cast<QComboBox*>(w))
      colours.apply(w, true);
    else if (qobject_cast<QLabel*>(w) && (w->parentWidget() == panel_ || w->parentWidget() == listPane_))
      colours.apply(w, true);
  }
  for (QLabel* l : {plan_->st1(), plan_->st2(), plan_->st3()}) colours.apply(l, false);
  colours.apply(bar_->toolBar(), false);
  bar_->setCaptionColour(text);
  // The background picture: nothing when the name is empty or the picture cannot be loaded.
  bkP1_ = QPixmap();
  if (!s.BackgroundBitmap.isEmpty()) bkP1_.load(s.BackgroundBitmap);
  bar_->setBackground(bkP1_);
  bar_->setBarFont(InterfaceFont());
  plan_->setTile(bkP1_);
}

void MainWindow::SetUiMode(int mode) {
  AppState& app = App();
  mode_ = mode;
  const bool fields = (mode == 2 || mode == 3);
  auto setFieldsEnabled = [&](bool on) {
    for (int i = 1; i <= kFieldCount; ++i) {
      ll_[size_t(i)]->setEnabled(on);
      if (QWidget* b = fieldBox(i)) b->setEnabled(on);
    }
    cTxt2_->setEnabled(on);
    cTxt4_->setEnabled(on);
  };
  switch (mode) {
    case 0:
      listModel_->clear();
      list_->setEnabled(false);
      fstFind_->clear();
      fstFind_->setEnabled(false);
      l0_->setEnabled(false);
      plan_->st2()->setText(GetText(11100));
      plan_->setSt1(TitleText());
      app.EditState = 0;
      app.FileDirty = false;
      break;
    case 1:
      list_->setEnabled(true);
      fstFind_->setEnabled(true);
      l0_->setEnabled(true);
      plan_->st2()->setText(listModel_->count() ? GetText(11072, QString::number(listModel_->count()))
                                                : GetText(11065));
      plan_->setSt1(GetText(showsWholeBook() ? 11062 : 11063));
      break;
    case 2: {
      list_->setEnabled(true);
      fstFind_->setEnabled(true);
      l0_->setEnabled(true);
      selectionStatus();
      break;
    }
    case 3:
      list_->setEnabled(false);
      fstFind_->setEnabled(false);
      l0_->setEnabled(false);
      plan_->st2()->setText(GetText(11066));
      break;
    default:
      break;
  }
  setFieldsEnabled(fields);
  photoPlan_->setEnabled(fields);
  bar_->showForMode(mode);
  if (mode == 2) updateContentCommands();
  refreshUndoCommands();
  SetTitle();
}


void MainWindow::showModeStatus(bool versionShown) {
  if (mode_ == 0) {
    plan_->st2()->setText(GetText(11100));
    plan_->setSt1(TitleText());
    return;
  }
  if (mode_ == 3) {
    plan_->st2()->setText(GetText(11066));
  } else {
    plan_->st2()->setText(listModel_->count() ? GetText(11072, QString::number(listModel_->count()))
                                              : GetText(11065));
    if (mode_ == 2) selectionStatus();
  }
  plan_->setSt1(versionShown ? DataVersionCaption(dataVersion_)
                             : GetText(showsWholeBook() ? 11062 : 11063));
}

void MainWindow::selectionStatus() {
  const QModelIndexList sel = list_->selectionModel()->selectedIndexes();
  if (sel.size() > 1)
    plan_->st2()->setText(GetText(11064, QString::number(sel.size())));
  else if (list_->currentIndex().isValid())
    plan_->st2()->setText(list_->currentIndex().data().toString());
}

void MainWindow::Tick() {
  AppState& app = App();
  const QDateTime now = QDateTime::currentDateTime();
  plan_->st3()->setText(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss  ")));
  const bool untouched = app.EditState == 2;
  bar_->action(305)->setEnabled(!untouched);
  bar_->action(306)->setEnabled(!untouched);
}

bool MainWindow::undecodablePhoto() const {
  return photoSrc_.isNull() && storedPhoto_.size() >= kShortestPhoto && !touched_[kPhotoField];
}

void MainWindow::setPhoto(const QImage& picture) {
  photoSrc_ = picture;
  FitPhoto();
}

void MainWindow::FitPhoto() {
  if (photoSrc_.isNull()) {
    photoTag_->clear();
    // Stored bytes no decoder reads are kept with the record; the frame says they are there.
    if (undecodablePhoto()) {
      photoTag_->setText(GetText(11500));
      photoTag_->setAlignment(Qt::AlignCenter);
      photoTag_->setWordWrap(true);
      photoTag_->setGeometry(photoPlan_->contentsRect());
      photoTag_->show();
    } else {
      photoTag_->hide();
    }
    return;
  }
  const QSize frame = photoPlan_->size();
  const int pw = photoSrc_.width(), ph = photoSrc_.height();
  QRect r;
  if (pw > ph) {
    const int h = ph * frame.width() / pw;
    r = QRect(0, (frame.height() - h) / 2, frame.width(), h);
  } else {
    const int w = pw * frame.height() / ph;
    r = QRect((frame.width() - w) / 2, 0, w, frame.height());
  }
  photoTag_->setGeometry(r);
  photoTag_->setPixmap(QPixmap::fromImage(photoSrc_));
  photoTag_->show();
}



}  // namespace notes
