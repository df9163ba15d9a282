#include "calendar/app/CalendarWindow.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "calendar/app/CalendarLanguage.h"
#include "calendar/app/CalendarText.h"
#include "calendar/app/FltBtn.h"
#include "calendar/app/Skin.h"

namespace calendar {
namespace {

int px(int twips) { return qRound(twips / double(kTwipsPerPixel)); }
QRect pxRect(int l, int t, int w, int h) { return QRect(px(l), px(t), px(w), px(h)); }

constexpr int kClientWidth = 6075;
constexpr int kClientHeight = 3735;

// The design places these labels by their left edge, which with our fonts would run past the
// window; they keep their right edge there instead (the year beside its buttons, the today line
// at the right margin), and the time sits centred under the clock.
constexpr int kYearRight = 5535 - 30;
constexpr int kTodayRight = kClientWidth - 90;

void setFontOf(QWidget* w, const QString& family, int points, int weight = QFont::Normal) {
  QFont f(family, points, weight);
  f.setStyleHint(QFont::SansSerif);
  w->setFont(f);
}

QFrame* makeFrame(QWidget* parent, const char* name, QRect r) {
  auto* f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setGeometry(r);
  f->setFrameShape(QFrame::StyledPanel);
  f->setFrameShadow(QFrame::Raised);
  f->setAutoFillBackground(true);
  QPalette pal = f->palette();
  pal.setColor(QPalette::Window, skin::Paper());
  f->setPalette(pal);
  f->hide();
  return f;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, QRect r) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setGeometry(r);
  e->setTextMargins(0, 0, 0, 0);
  return e;
}

QLabel* makeLabel(QWidget* parent, const char* name, QPoint at) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->move(at);
  return l;
}

}  // namespace

ClockView::ClockView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("PR")); }

void ClockView::resizeEvent(QResizeEvent*) {
  centre_ = QPoint(qRound(width() / 2.0), qRound(height() / 2.0));
  face_ = skin::ClockFace(size());
}

void ClockView::SetTime(const QTime& time) {
  time_ = time;
  update();
}

void ClockView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, face_);
  if (!time_.isValid()) return;
  p.setRenderHint(QPainter::Antialiasing);
  const ClockHands h = ComputeHands(time_, centre_);
  const QColor ink = skin::Ink();
  p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre_, h.hourEnd);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre_, h.minuteEnd);
  // All three hands in the clock's one drawing colour.
  p.setPen(QPen(ink, 1));
  p.drawLine(h.secondTail, h.secondEnd);
  p.setBrush(ink);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(centre_), 2.5, 2.5);
}

CalendarWindow::CalendarWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Calendar"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setFixedSize(px(kClientWidth), px(kClientHeight));
  buildControls();

  const QDate today = clock_().date();
  shown_ = {std::clamp(today.year(), kMinYear, kMaxYear), today.month()};
  DispDay();
  applyTexts();
  ClockTick();
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &CalendarWindow::ClockTick);
  timer_.start();
}

FltBtn* CalendarWindow::makeButton(const char* name, QRect twips, int tooltipId) {
  auto* b = new FltBtn(this);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(pxRect(twips.x(), twips.y(), twips.width(), twips.height()));
  b->SetBackColor(skin::Paper());
  b->SetFlat(true);
  if (tooltipId) {
    b->setProperty("toolTipId", tooltipId);  // for a change of language
    b->SetToolTipText(CalText(tooltipId));
  }
  b->ClearPropertiesChanged();
  return b;
}

void CalendarWindow::buildControls() {
  label2_ = makeLabel(this, "Label2", pxRect(120, 135, 0, 0).topLeft());
  QFont bold = font();
  bold.setBold(true);
  label2_->setFont(bold);
  lMonth_ = makeLabel(this, "LMonth", pxRect(2745, 95, 0, 0).topLeft());
  setFontOf(lMonth_, QStringLiteral("Arial Black"), 22, QFont::Black);
  lYear_ = makeLabel(this, "LYear", pxRect(5325, 2880, 0, 0).topLeft());
  setFontOf(lYear_, QStringLiteral("Arial"), 26);
  lTime_ = makeLabel(this, "LTime", pxRect(4860, 2250, 0, 0).topLeft());
  setFontOf(lTime_, QStringLiteral("Arial"), 12);
  label1_ = makeLabel(this, "Label1", pxRect(5805, 3480, 0, 0).topLeft());
  for (QLabel* l : {label2_, lMonth_, lYear_, lTime_, label1_}) {
    l->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    l->installEventFilter(this);
  }

  pr_ = new ClockView(this);
  pr_->setGeometry(pxRect(4005, 330, 1860, 1830));

  const QSize arrow = pxRect(0, 0, 360, 180).size();
  const QSize small = pxRect(0, 0, 240, 240).size();
  auto* b8 = makeButton("FltBtn8", {3465, 225, 360, 180});
  auto* b9 = makeButton("FltBtn9", {3465, 405, 360, 180});
  auto* b10 = makeButton("FltBtn10", {5535, 2985, 360, 180});
  auto* b11 = makeButton("FltBtn11", {5535, 3195, 360, 180});
  b8->SetPic(skin::ButtonPicture(skin::Picture::Up, arrow));
  b9->SetPic(skin::ButtonPicture(skin::Picture::Down, arrow));
  b10->SetPic(skin::ButtonPicture(skin::Picture::Up, arrow));
  b11->SetPic(skin::ButtonPicture(skin::Picture::Down, arrow));
  fltBtn7_ = makeButton("FltBtn7", {5190, 45, 240, 240}, 128);
  auto* b6 = makeButton("FltBtn6", {5490, 45, 240, 240}, 127);
  auto* b3 = makeButton("FltBtn3", {5790, 45, 240, 240}, 125);
  image1_ = skin::ButtonPicture(skin::Picture::PinOn, small);
  image3_ = skin::ButtonPicture(skin::Picture::PinOff, small);
  fltBtn7_->SetPic(image3_);
  b6->SetPic(skin::ButtonPicture(skin::Picture::Search, small));
  b3->SetPic(skin::ButtonPicture(skin::Picture::Hide, small));

  // Every flat-button action runs on the release of the left button.
  const auto onRelease = [](FltBtn* b, auto action) {
    connect(b, &FltBtn::MouseUp, b, [action](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
      if (button == Qt::LeftButton) action();
    });
  };
  onRelease(b8, [this] { navigate(PrevMonth(shown_)); });
  onRelease(b9, [this] { navigate(NextMonth(shown_)); });
  onRelease(b10, [this] { navigate(PrevYear(shown_)); });
  onRelease(b11, [this] { navigate(NextYear(shown_)); });
  onRelease(b3, [this] { hideWindow(); });
  onRelease(b6, [this] { toggleSearchPanel(); });
  onRelease(fltBtn7_, [this] { toggleTopmost(); });

  // Year entry.
  frame1_ = makeFrame(this, "Frame1", pxRect(3210, 2415, 2670, 525));
  makeLabel(frame1_, "Label3", pxRect(90, 180, 0, 0).topLeft());
  text1_ = makeEdit(frame1_, "Text1", pxRect(2040, 165, 540, 270));
  // Month entry.
  frame2_ = makeFrame(this, "Frame2", pxRect(480, 15, 2055, 480));
  makeLabel(frame2_, "Label4", pxRect(90, 165, 0, 0).topLeft());
  text2_ = makeEdit(frame2_, "Text2", pxRect(1605, 150, 360, 270));
  for (QLineEdit* e : {text1_, text2_}) {
    e->installEventFilter(this);
    // Pasting goes past the key filter; the validator keeps it to digits as well.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
  }

  // Date search panel.
  frame3_ = makeFrame(this, "Frame3", pxRect(165, 2085, 4245, 1380));
  const int sdLeft[3] = {90, 855, 1410};
  const int sdWidth[3] = {570, 360, 360};
  const char* sdNames[3] = {"SD0", "SD1", "SD2"};
  const char* labelNames[3] = {"Label5", "Label6", "Label7"};
  const int labelLeft[3] = {675, 1230, 1785};
  for (int i = 0; i < 3; ++i) {
    sd_[i] = makeEdit(frame3_, sdNames[i], pxRect(sdLeft[i], 195, sdWidth[i], 270));
    makeLabel(frame3_, labelNames[i], pxRect(labelLeft[i], 240, 0, 0).topLeft());
  }
  sd_[0]->setMaxLength(4);
  sd_[1]->setMaxLength(2);
  sd_[2]->setMaxLength(2);
  connect(sd_[0], &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() == 4) sd_[1]->setFocus();
  });
  connect(sd_[1], &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() == 2) sd_[2]->setFocus();
  });
  // Enter in a box of the date converts it, as the button does: the panel needs no mouse.
  for (QLineEdit* e : sd_) connect(e, &QLineEdit::returnPressed, this, &CalendarWindow::SearchDate);
  check1_ = new QCheckBox(frame3_);
  check1_->setObjectName(QStringLiteral("Check1"));
  check1_->move(pxRect(2010, 225, 0, 0).topLeft());
  auto* frame4 = new QGroupBox(frame3_);
  frame4->setObjectName(QStringLiteral("Frame4"));
  frame4->setGeometry(pxRect(2745, 225, 1425, 1005));
  option1_ = new QRadioButton(frame4);
  option1_->setObjectName(QStringLiteral("Option1"));
  option1_->move(pxRect(105, 315, 0, 0).topLeft());
  option2_ = new QRadioButton(frame4);
  option2_->setObjectName(QStringLiteral("Option2"));
  option2_->move(pxRect(105, 630, 0, 0).topLeft());
  option1_->setChecked(true);
  connect(option1_, &QRadioButton::clicked, check1_, [this] { check1_->setEnabled(true); });
  connect(option2_, &QRadioButton::clicked, check1_, [this] { check1_->setEnabled(false); });
  text6_ = makeEdit(frame3_, "Text6", pxRect(90, 960, 2505, 270));
  text6_->setReadOnly(true);
  auto* b1 = new FltBtn(frame3_);
  b1->setObjectName(QStringLiteral("FltBtn1"));
  b1->setGeometry(pxRect(255, 540, 1005, 330));
  auto* b2 = new FltBtn(frame3_);
  b2->setObjectName(QStringLiteral("FltBtn2"));
  b2->setGeometry(pxRect(1425, 540, 1005, 330));
  onRelease(b1, [this] { SearchDate(); });
  onRelease(b2, [this] { frame3_->hide(); });
}

void CalendarWindow::applyTexts() {
  setWindowTitle(CalText(130));
  setWindowIcon(skin::AppIcon(CalText(140)));
  lYear_->setToolTip(CalText(131));
  lMonth_->setToolTip(CalText(132));
  // Every caption by its control's name, so a change of language reaches them all.
  static constexpr std::pair<const char*, int> kCaptions[] = {
      {"Label3", 109}, {"Label4", 110}, {"Label5", 117}, {"Label6", 118},  {"Label7", 119},
      {"Check1", 120}, {"Option1", 121}, {"Option2", 122}, {"Frame4", 123},
  };
  for (const auto& [name, id] : kCaptions) {
    QWidget* w = findChild<QWidget*>(QLatin1String(name));
    if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(CalCaption(id));
      label->adjustSize();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setText(CalCaption(id));
      button->adjustSize();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      box->setTitle(CalCaption(id));
    }
  }
  static constexpr std::pair<const char*, int> kButtonCaptions[] = {{"FltBtn1", 111}, {"FltBtn2", 112}};
  for (const auto& [name, id] : kButtonCaptions)
    if (auto* b = findChild<FltBtn*>(QLatin1String(name))) b->SetCaption(CalText(id));
  for (FltBtn* b : findChildren<FltBtn*>())
    if (const int id = b->property("toolTipId").toInt(); id && b->toolTip() != CalText(id))
      b->SetToolTipText(CalText(id));
  fitDateSearch();
}

void CalendarWindow::fitDateSearch() {
  // The panel's places suit the built-in texts; a language file's longer ones (English) would
  // run into the next control. Each control of the date row keeps its place unless the one
  // before it reaches it, the buttons take their caption's width, the direction box goes below
  // the date row when that row needs its place, and the panel grows, upwards, to hold it all.
  const int gap = px(60);
  // From the built-in places each time: the language may change while the calendar runs.
  if (converterPlaces_.empty())
    for (QWidget* w : frame3_->findChildren<QWidget*>()) converterPlaces_.emplace_back(w, w->geometry());
  for (const auto& [w, place] : converterPlaces_) {
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
      w->move(place.topLeft());  // their texts give their size
    else
      w->setGeometry(place);
  }
  if (!frame3Place_.isValid()) frame3Place_ = frame3_->geometry();
  frame3_->setGeometry(frame3Place_);
  auto* frame4 = frame3_->findChild<QGroupBox*>(QStringLiteral("Frame4"));
  QLabel* labels[3] = {frame3_->findChild<QLabel*>(QStringLiteral("Label5")),
                       frame3_->findChild<QLabel*>(QStringLiteral("Label6")),
                       frame3_->findChild<QLabel*>(QStringLiteral("Label7"))};
  // Moves w right of left (the right edge of the control before it) when the two would meet.
  const auto after = [gap](QWidget* w, int left) {
    if (left >= w->x()) w->move(left + gap, w->y());
  };
  int left = -1;
  for (int i = 0; i < 3; ++i) {
    after(sd_[i], left);
    after(labels[i], sd_[i]->geometry().right());
    left = labels[i]->geometry().right();
  }
  after(check1_, left);
  const int dateRowRight = check1_->geometry().right();

  int buttonsRight = 0;
  for (const char* name : {"FltBtn1", "FltBtn2"}) {
    auto* b = frame3_->findChild<FltBtn*>(QString::fromLatin1(name));
    const int need = b->fontMetrics().horizontalAdvance(b->Caption()) + px(180);
    b->setGeometry(buttonsRight >= b->x() ? buttonsRight + gap : b->x(), b->y(), std::max(b->width(), need), b->height());
    buttonsRight = b->geometry().right();
  }

  int boxWidth = frame4->width();
  for (QRadioButton* o : {option1_, option2_})
    if (o->x() + o->width() > boxWidth) boxWidth = o->x() + o->width() + gap;
  frame4->resize(boxWidth, frame4->height());
  const int maxWidth = this->width() - frame3_->x();
  if (dateRowRight >= frame4->x()) {
    // Below the date row: beside the buttons when there is room, else beside the result box
    // under them.
    const QWidget* b1 = frame3_->findChild<FltBtn*>(QStringLiteral("FltBtn1"));
    const int besideButtons = std::max({frame4->x(), buttonsRight + gap, text6_->geometry().right() + gap});
    if (besideButtons + boxWidth + gap <= maxWidth)
      frame4->move(besideButtons, b1->y());
    else
      frame4->move(std::max(frame4->x(), text6_->geometry().right() + gap), b1->geometry().bottom() + gap);
  }

  const QRect box = frame4->geometry();
  const int width = std::max({frame3_->width(), box.right() + gap, dateRowRight + gap, buttonsRight + gap});
  const int height = std::max(frame3_->height(), box.bottom() + gap);
  int top = frame3_->y();
  if (top + height > this->height()) top = std::max(0, this->height() - height);
  frame3_->setGeometry(frame3_->x(), top, std::min(width, maxWidth), height);
}

void CalendarWindow::ApplyLanguage() {
  applyTexts();
  DispDay();  // the month's length in the caption
  lastHour_ = -1;  // today's line at once
  ClockTick();
  update();  // the weekday names of the background
}

void CalendarWindow::placeLabels() {
  for (QLabel* l : {label2_, lMonth_, lYear_, lTime_, label1_}) l->adjustSize();
  lYear_->move(px(kYearRight) - lYear_->width(), lYear_->y());
  label1_->move(px(kTodayRight) - label1_->width(), label1_->y());
  lTime_->move(pr_->x() + pr_->Centre().x() - lTime_->width() / 2, lTime_->y());
}

void CalendarWindow::DispDay() {
  frame1_->hide();
  frame2_->hide();
  frame3_->hide();
  page_ = BuildMonthPage(shown_.year, shown_.month, CurrentLanguage());
  label2_->setText(page_.label2);
  lMonth_->setText(QString::number(shown_.month));
  lYear_->setText(QString::number(shown_.year));
  placeLabels();
  update();
}

void CalendarWindow::SetDisplayed(YearMonth ym) {
  shown_ = ym;
  DispDay();
}

void CalendarWindow::navigate(YearMonth ym) {
  if (ym == shown_) return;  // at 1910 or 2070 nothing happens
  SetDisplayed(ym);
}

void CalendarWindow::SearchDate() {
  SearchInput in;
  in.mode = option1_->isChecked() ? SearchMode::LunarToSolar : SearchMode::SolarToLunar;
  in.year = sd_[0]->text();
  in.month = sd_[1]->text();
  in.day = sd_[2]->text();
  in.leap = check1_->isChecked() && check1_->isEnabled();
  if (const auto text = calendar::SearchDate(in, CurrentLanguage(), DateLocale(CurrentLanguage()), showMarks_))
    text6_->setText(*text);
}

void CalendarWindow::SetShowMarks(bool on) {
  showMarks_ = on;
  update();  // the page's cells hold both texts; only the drawing changes
}

void CalendarWindow::ClockTick() {
  const QDateTime now = clock_();
  const QTime t = now.time();
  pr_->SetTime(t);
  lTime_->setText(TimeText(t));
  if (t.hour() != lastHour_) {
    label1_->setText(TodayLine(now.date(), CurrentLanguage(), DateLocale(CurrentLanguage())));
    lastHour_ = t.hour();
  }
  placeLabels();
}

void CalendarWindow::ShowWindow() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void CalendarWindow::OpenSearchPanel() {
  ShowWindow();
  frame1_->hide();
  frame2_->hide();
  frame3_->show();
  frame3_->raise();
  sd_[0]->setFocus();
}

void CalendarWindow::toggleSearchPanel() {
  frame1_->hide();
  frame2_->hide();
  frame3_->setVisible(!frame3_->isVisible());
  frame3_->raise();
  text6_->clear();
  for (QLineEdit* e : sd_) e->clear();
  if (frame3_->isVisible()) sd_[0]->setFocus();
}

void CalendarWindow::toggleTopmost() {
  topmost_ = !topmost_;
  fltBtn7_->SetPic(topmost_ ? image1_ : image3_);
  const bool wasVisible = isVisible();
  const QPoint at = pos();
  setWindowFlag(Qt::WindowStaysOnTopHint, topmost_);
  // Changing the flag re-creates the native window: keep the place, show it again.
  move(at);
  if (wasVisible) show();
}

void CalendarWindow::hideWindow() {
  if (trayAvailable_)
    hide();
  else
    showMinimized();
}

void CalendarWindow::onYearEnter() {
  const EntryResult r = YearEntry(text1_->text());
  switch (r.action) {
    case EntryAction::Hide:
      frame1_->hide();
      break;
    case EntryAction::Clear:
      text1_->clear();
      break;
    case EntryAction::Ignore:
      break;
    case EntryAction::Accept:
      frame1_->hide();
      SetDisplayed({r.value, shown_.month});
      break;
  }
}

void CalendarWindow::onMonthEnter() {
  const EntryResult r = MonthEntry(text2_->text());
  switch (r.action) {
    case EntryAction::Hide:
      frame2_->hide();
      break;
    case EntryAction::Clear:
      text2_->clear();
      break;
    case EntryAction::Ignore:
      break;
    case EntryAction::Accept:
      SetDisplayed({shown_.year, r.value});
      break;
  }
}

bool CalendarWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == text1_ || watched == text2_)) {
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
      watched == text1_ ? onYearEnter() : onMonthEnter();
      return true;
    }
    // Keys that type something other than a digit are dropped; moving the cursor is not typing.
    if (!ke->text().isEmpty() && !EntryKeyAllowed(ke->key(), ke->text())) return true;
    return false;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == lYear_) {
      text1_->clear();
      frame1_->show();
      frame1_->raise();
      frame2_->hide();
      frame3_->hide();
      text1_->setFocus();
      return true;
    }
    if (watched == lMonth_) {
      text2_->clear();
      frame2_->show();
      frame2_->raise();
      frame1_->hide();
      frame3_->hide();
      text2_->setFocus();
      return true;
    }
    if (watched == label1_) {
      const QDate today = clock_().date();
      SetDisplayed({std::clamp(today.year(), kMinYear, kMaxYear), today.month()});
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CalendarWindow::mousePressEvent(QMouseEvent* e) {
  // Presses on the labels and the clock arrive here too: they all move the window.
  if (e->button() == Qt::LeftButton) {
    dragging_ = true;
    dragAnchor_ = e->globalPosition().toPoint();
    dragWindowPos_ = pos();
  }
  if (!childAt(e->position().toPoint())) {
    frame1_->hide();
    frame2_->hide();
  }
}

void CalendarWindow::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
  const QPoint now = e->globalPosition().toPoint();
  if (now == dragAnchor_) return;
  move(dragWindowPos_ + now - dragAnchor_);
}

void CalendarWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  skin::DrawBackground(p, size(), CalText(107));
  p.setFont(font());
  const QFontMetrics fm(font());
  // Each text is centred in the place the design gives it (its left edge there is x - 90 for two
  // digits or two characters), so fonts of other widths stay aligned on the column.
  for (const DayCell& c : page_.cells) {
    const int x = px(c.rightX);
    const QColor dayColor = c.sunday ? skin::SundayRed() : skin::Ink();
    p.setPen(dayColor);
    p.drawText(QRect(x - 24, px(c.topY), 48, fm.height()), Qt::AlignHCenter | Qt::AlignTop, c.number);
    const CellText shown = ShownLunarText(c, showMarks_);
    switch (shown.kind) {
      case CellTextKind::Day:
        p.setPen(dayColor);
        break;
      case CellTextKind::MonthStart:
        p.setPen(skin::MonthBlue());
        break;
      case CellTextKind::Term:
        p.setPen(skin::TermGreen());
        break;
      case CellTextKind::Festival:
        p.setPen(skin::FestivalOrange());
        break;
    }
    p.drawText(QRect(x - 24, px(c.lunarY), 48, fm.height()), Qt::AlignHCenter | Qt::AlignTop, shown.text);
  }
}

void CalendarWindow::closeEvent(QCloseEvent* e) {
  e->accept();
  emit Unloaded();
}

}  // namespace calendar
