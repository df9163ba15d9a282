#include "notes/mainwindow/CommandBar.h"

#include <QAction>
#include <QActionEvent>
#include <QHash>
#include <algorithm>
#include <memory>
#include <QIcon>
#include <QIconEngine>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QToolBar>
#include <QLayout>
#include <QToolButton>

#include "notes/mainwindow/CommandTable.h"
#include "notes/mainwindow/ToolBarStyle.h"
#include "notes/shell/Language.h"

namespace notes {
namespace {

struct Extra {
  int id;
  const char* icon;  // freedesktop icon name
  QKeyCombination shortcut;  // conventional key (none: Qt::Key_unknown)
};

constexpr QKeyCombination kNoKey{Qt::Key_unknown};
constexpr QKeyCombination ctrl(Qt::Key key) { return Qt::CTRL | key; }
constexpr QKeyCombination ctrlShift(Qt::Key key) { return Qt::CTRL | Qt::SHIFT | key; }

// Icons from the desktop's theme, shortcuts as desktop programs usually have them (given as
// keys rather than texts: parsing a key text looks up every modifier's translated name).
const Extra kExtras[] = {
    {201, "document-new", ctrl(Qt::Key_N)},        {202, "document-open", ctrl(Qt::Key_O)},
    {203, "window-close", ctrl(Qt::Key_W)},        {204, "document-save", ctrl(Qt::Key_S)},
    {205, "document-save-as", ctrlShift(Qt::Key_S)}, {206, "document-export", kNoKey},
    {207, "document-import", kNoKey},              {208, "document-print", ctrl(Qt::Key_P)},
    {209, "application-exit", ctrl(Qt::Key_Q)},    {301, "edit-undo", ctrl(Qt::Key_Z)},
    {308, "edit-redo", ctrlShift(Qt::Key_Z)},      {302, "edit-delete", Qt::SHIFT | Qt::Key_Delete},
    {303, "list-add", ctrl(Qt::Key_Insert)},       {304, "edit-clear", QKeyCombination(Qt::Key_Escape)},
    {305, "view-refresh", QKeyCombination(Qt::Key_F5)}, {306, "list-add", ctrl(Qt::Key_Return)},
    {307, "camera-photo", kNoKey},                 {401, "edit-find", ctrl(Qt::Key_F)},
    {402, "edit-find-replace", ctrl(Qt::Key_H)},   {501, "preferences-system", kNoKey},
    {502, "dialog-password", kNoKey},              {503, "x-office-calendar", kNoKey},
    {504, "internet-web-browser", kNoKey},         {505, "mail-message-new", kNoKey},
    {508, "emblem-synchronizing", kNoKey},         {509, "network-server", kNoKey},
    {601, "help-contents", QKeyCombination(Qt::Key_F1)}, {602, "go-home", kNoKey},
    {603, "mail-send", kNoKey},                    {604, "help-about", kNoKey},
    {701, "insert-image", kNoKey},                 {702, "edit-delete", kNoKey},
    {703, "document-save", kNoKey},
};

// Our own fallback when the theme has no such icon: a small rounded tile with the command's
// first letter, so the toolbar never shows blank buttons.
QIcon fallbackIcon(const QString& letter, int id) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colours[] = {QColor(0x3b, 0x6e, 0xa8), QColor(0x4e, 0x8a, 0x3e), QColor(0xa8, 0x5a, 0x2b),
                            QColor(0x7a, 0x4a, 0x9a), QColor(0x2b, 0x8a, 0x8a), QColor(0x9a, 0x3b, 0x4a)};
  p.setBrush(colours[(id / 100) % 6]);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(2, 2, 20, 20), 4, 4);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, letter);
  return QIcon(pm);
}

// A theme icon looked up, or its fallback drawn, when it is first shown rather than when its
// command is captioned: start-up then makes only the icons of the buttons its toolbar shows,
// and a menu's icons wait until the menu opens. Each theme name is looked up once per run.
class ThemeIcon final : public QIconEngine {
 public:
  ThemeIcon(QString name, QString letter, int id) : name_(std::move(name)), letter_(std::move(letter)), id_(id) {}
  void paint(QPainter* p, const QRect& r, QIcon::Mode m, QIcon::State s) override {
    icon().paint(p, r, Qt::AlignCenter, m, s);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode m, QIcon::State s) override { return icon().pixmap(size, m, s); }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode m, QIcon::State s, qreal scale) override {
    return icon().pixmap(size, scale, m, s);
  }
  QSize actualSize(const QSize& size, QIcon::Mode m, QIcon::State s) override { return icon().actualSize(size, m, s); }
  QList<QSize> availableSizes(QIcon::Mode m, QIcon::State s) override { return icon().availableSizes(m, s); }
  QIconEngine* clone() const override { return new ThemeIcon(*this); }
  QString key() const override { return QStringLiteral("OrvikThemeIcon"); }
  QString iconName() override { return name_; }
  bool isNull() override { return false; }  // the fallback stands in for a missing theme icon

 private:
  const QIcon& icon() {
    if (!made_) {
      static QHash<QString, QIcon> themeIcons;
      auto it = themeIcons.find(name_);
      if (it == themeIcons.end()) it = themeIcons.insert(name_, QIcon::fromTheme(name_));
      icon_ = it->isNull() ? fallbackIcon(letter_, id_) : *it;
      made_ = true;
    }
    return icon_;
  }
  QString name_, letter_;
  int id_;
  bool made_ = false;
  QIcon icon_;
};

// The toolbar makes a command's button when the command is first shown: start-up shows six of
// its twenty-one commands, and a button costs about as much to make as to lay out. Every action
// belongs to the bar from the start, so its keys and the bar's list of actions are as before.
class CommandToolBar final : public QToolBar {
 public:
  using QToolBar::QToolBar;
  std::function<void(QAction*)> made;  // a command's button was made

 protected:
  void actionEvent(QActionEvent* event) override {
    QAction* a = event->action();
    switch (event->type()) {
      case QEvent::ActionAdded:
        if (a->isVisible())
          make(a);
        else
          waiting_.insert(a);
        return;
      case QEvent::ActionChanged:
        if (waiting_.contains(a)) {
          if (a->isVisible()) make(a);
          return;
        }
        break;
      case QEvent::ActionRemoved:
        if (waiting_.remove(a)) return;
        break;
      default:
        break;
    }
    QToolBar::actionEvent(event);
  }

 private:
  void make(QAction* a) {
    waiting_.remove(a);
    // In its place among the buttons already made.
    const QList<QAction*> all = actions();
    QAction* before = nullptr;
    for (qsizetype i = all.indexOf(a) + 1; i < all.size() && !before; ++i)
      if (!waiting_.contains(all[i])) before = all[i];
    QActionEvent added(QEvent::ActionAdded, a, before);
    QToolBar::actionEvent(&added);
    if (made) made(a);
  }
  QSet<QAction*> waiting_;
};

}  // namespace

CommandBar::CommandBar(QMainWindow* window, const std::function<QString(int)>& menuText)
    : QObject(window), window_(window) {
  menuBar_ = new QMenuBar(window);
  menuBar_->setObjectName(QStringLiteral("MnuBand"));
  window->setMenuBar(menuBar_);
  auto* bar = new CommandToolBar(window);
  toolBar_ = bar;
  toolBar_->setObjectName(QStringLiteral("Tools"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolBar_->setIconSize(QSize(18, 18));
  toolBar_->layout()->setContentsMargins(0, 0, 0, 0);
  window->addToolBar(Qt::TopToolBarArea, toolBar_);
  ToolBarStyle::apply(toolBar_);  // the bar; each command button as it is made
  bar->made = [self = QPointer<CommandBar>(this)](QAction* a) {
    if (self) self->dressButton(a);
  };

  for (const CommandInfo& c : Commands())
    if (c.id != kRecentFileId) actions_.insert(c.id, makeAction(c.id));
  // Captioned before any bar or menu holds them, no button or menu entry has to follow; shown as
  // the first mode shows them, the toolbar makes the buttons of that mode alone.
  if (menuText) applyCaptions(menuText);
  for (const CommandInfo& c : Commands())
    if (QAction* a = actions_.value(c.id)) a->setVisible(ShownInMode(c.mask, mode_));

  // Pop-up bands first, so that 101-105 and 307 can open them. A band gets its commands when it
  // is first opened (or asked for): start-up shows none of them. The commands that no toolbar
  // button carries belong to the window as well, so their keys work before any menu was opened.
  for (int n = 1; n <= 6; ++n) {
    const QString name = QStringLiteral("PopupBand%1").arg(n);
    auto* menu = new QMenu(window);
    menu->setObjectName(name);
    menus_.insert(name, menu);
    connect(menu, &QMenu::aboutToShow, this, [this, name] { fill(name); });
  }
  const std::vector<int>& tools = FindBand(QStringLiteral("Tools"))->ids;
  for (QAction* a : std::as_const(actions_))
    if (!a->shortcut().isEmpty() && std::find(tools.begin(), tools.end(), a->data().toInt()) == tools.end())
      window->addAction(a);
  for (int id = 101; id <= 105; ++id) {
    QAction* a = actions_.value(id);
    a->setMenu(menus_.value(OpensBand(id)));
    menuBar_->addAction(a);
  }
  actions_.value(307)->setMenu(menus_.value(QStringLiteral("PopupBand6")));

  for (int id : FindBand(QStringLiteral("Tools"))->ids) toolBar_->addAction(actions_.value(id));

  recentSeparator_ = new QAction(window);
  recentSeparator_->setSeparator(true);
  recentSeparator_->setVisible(false);
}

void CommandBar::dressButton(QAction* a) {
  auto* b = qobject_cast<QToolButton*>(toolBar_->widgetForAction(a));
  if (!b) return;
  if (a == actions_.value(307)) b->setPopupMode(QToolButton::InstantPopup);
  dressLook(b);
  if (buttonMade) buttonMade(b, a);
}

void CommandBar::dressLook(QToolButton* b) const {
  ToolBarStyle::applyToButton(b);
  dressCaption(b);
}

void CommandBar::dressCaption(QToolButton* b) const {
  if (b->inherits("QToolBarExtension")) return;  // no caption
  if (hasBarFont_ && b->font() != barFont_) b->setFont(barFont_);
  if (!captionColour_.isValid()) return;
  // The captions' colour only: a disabled command keeps its greyed text, and the buttons the
  // desktop's look under the mouse and when pressed.
  QPalette pal = b->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(g, QPalette::ButtonText, captionColour_);
    pal.setColor(g, QPalette::WindowText, captionColour_);
  }
  if (pal != b->palette()) b->setPalette(pal);
}

int CommandBar::toolWidth(int mode) const {
  // A command whose button is not made yet is measured on a stand-in made as the bar makes its
  // buttons, given each such command in turn.
  std::unique_ptr<QToolButton> standIn;
  int width = 0;
  for (QAction* a : toolBar_->actions()) {
    const CommandInfo* c = FindCommand(a->data().toInt());
    if (!c || !ShownInMode(c->mask, mode)) continue;
    QWidget* b = toolBar_->widgetForAction(a);
    if (!b) {
      if (!standIn) {
        standIn = std::make_unique<QToolButton>(toolBar_);
        standIn->setAutoRaise(true);
        standIn->setFocusPolicy(Qt::NoFocus);
        standIn->setIconSize(toolBar_->iconSize());
        standIn->setToolButtonStyle(toolBar_->toolButtonStyle());
        dressLook(standIn.get());
      }
      standIn->setPopupMode(a == actions_.value(307) ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
      standIn->setDefaultAction(a);
      b = standIn.get();
    }
    width += b->sizeHint().width();
  }
  return width;
}

void CommandBar::fill(const QString& name) const {
  QMenu* menu = menus_.value(name);
  if (!menu || filled_.contains(name)) return;
  filled_.insert(name);
  for (int id : FindBand(name)->ids) menu->addAction(actions_.value(id));
  // The File band ends with the recent files, after a separator.
  if (name == QLatin1String("PopupBand1")) {
    menu->addAction(recentSeparator_);
    menu->addActions(recent_);
  }
}

QMenu* CommandBar::band(const QString& name) const {
  fill(name);
  return menus_.value(name);
}

QAction* CommandBar::makeAction(int id) {
  const CommandInfo* info = FindCommand(id);
  auto* a = new QAction(window_);
  a->setObjectName(QString::fromLatin1(info->toolName));
  a->setData(id);
  for (const Extra& e : kExtras) {
    if (e.id != id) continue;
    if (e.shortcut != kNoKey) a->setShortcut(QKeySequence(e.shortcut));
    a->setProperty("iconName", QString::fromLatin1(e.icon));
  }
  // The menus of 101-105 and 307 only open their band: no command of their own.
  if (OpensBand(id).isEmpty()) connect(a, &QAction::triggered, this, [this, id] { emit command(id, QString()); });
  return a;
}

void CommandBar::applyCaptions(const std::function<QString(int)>& menuText) {
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
    const int id = it.key();
    QAction* a = it.value();
    const QString text = menuText(20000 + id);
    a->setText(text);
    const QString shortText = ToolbarCaption(text);
    a->setIconText(shortText);
    // Save and Exit also carry a description, in the interface language like their captions.
    if (id == 204) a->setStatusTip(GetText(11826));
    if (id == 209) a->setStatusTip(GetText(11827));
    a->setToolTip(a->statusTip().isEmpty() ? shortText : a->statusTip());
    const QString iconName = a->property("iconName").toString();
    // A new icon only when its stand-in letter changes with the caption.
    const QString letter = shortText.left(1);
    if (iconName.isEmpty() || (iconLetters_.contains(id) && iconLetters_.value(id) == letter)) continue;
    a->setIcon(QIcon(new ThemeIcon(iconName, letter, id)));
    iconLetters_.insert(id, letter);
  }
}

void CommandBar::showForMode(int mode) {
  mode_ = mode;
  for (const CommandInfo& c : Commands()) {
    if (QAction* a = actions_.value(c.id)) a->setVisible(ShownInMode(c.mask, mode));
  }
  const bool recentShown = ShownInMode(kRecentFileMask, mode);
  for (QAction* a : recent_) a->setVisible(recentShown);
  recentSeparator_->setVisible(recentShown && !recent_.isEmpty());
  toolBar_->update();
}

void CommandBar::setRecentFiles(const QStringList& paths) {
  QMenu* file = menus_.value(QStringLiteral("PopupBand1"));
  const bool filled = filled_.contains(QStringLiteral("PopupBand1"));
  for (QAction* a : recent_) {
    file->removeAction(a);
    a->deleteLater();
  }
  recent_.clear();
  for (const QString& path : paths) {
    // A path may hold "&": doubled, so the menu shows it instead of taking it as a mnemonic.
    auto* a = new QAction(QString(path).replace(QLatin1Char('&'), QStringLiteral("&&")), window_);
    a->setObjectName(QStringLiteral("RecentFiles"));
    a->setProperty("path", path);
    a->setData(kRecentFileId);
    connect(a, &QAction::triggered, this, [this, path] { emit command(kRecentFileId, path); });
    if (filled) file->addAction(a);
    recent_.append(a);
  }
  showForMode(mode_);
}

QStringList CommandBar::recentFiles() const {
  QStringList paths;
  for (QAction* a : recent_) paths.append(a->property("path").toString());
  return paths;
}

void CommandBar::setBackground(const QPixmap& picture) {
  QPalette pal = toolBar_->palette();
  if (picture.isNull()) {
    // Only the picture goes: the bar shows its window's background again and keeps every colour
    // it was given (its captions' text colour).
    QPalette kept;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
      for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto group = QPalette::ColorGroup(g);
        const auto role = QPalette::ColorRole(r);
        if (role != QPalette::Window && pal.isBrushSet(group, role)) kept.setBrush(group, role, pal.brush(group, role));
      }
    toolBar_->setPalette(kept);
    toolBar_->setAutoFillBackground(false);
    return;
  }
  pal.setBrush(QPalette::Window, QBrush(picture));
  toolBar_->setPalette(pal);
  toolBar_->setAutoFillBackground(true);
}

void CommandBar::setBarFont(const QFont& font) {
  // Only a real change: each new font has a bar measure all its captions again. The buttons and
  // the menus are windows or styled apart, so none of them takes the font from its bar: the
  // captions, the menus and the menu bar's overflow menu are each given it.
  for (QWidget* w : {static_cast<QWidget*>(toolBar_), static_cast<QWidget*>(menuBar_)})
    if (w->font() != font) w->setFont(font);
  hasBarFont_ = true;
  barFont_ = font;
  for (QToolButton* b : toolBar_->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) dressCaption(b);
  for (QMenu* m : menus_)
    if (m->font() != font) m->setFont(font);
  for (QMenu* m : menuBar_->findChildren<QMenu*>())
    if (m->font() != font) m->setFont(font);
}

void CommandBar::setCaptionColour(const QColor& colour) {
  captionColour_ = colour;
  for (QToolButton* b : toolBar_->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) dressCaption(b);
}

void CommandBar::popup(const QString& name, const QPoint& globalPos) {
  if (QMenu* m = menus_.value(name)) m->popup(globalPos);
}

}  // namespace notes
