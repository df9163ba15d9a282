#pragma once
// The menus, the toolbar and the pop-up menus of the main window, over Qt's QMenuBar, QMenu,
// QToolBar and QAction: one QAction per command identifier, shared by every band that shows it.
// A chosen command arrives as one signal carrying its identifier.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QPixmap;
class QColor;
class QFont;

namespace notes {

class CommandBar : public QObject {
  Q_OBJECT
 public:
  // With menuText the commands are captioned from the start (as applyCaptions does).
  explicit CommandBar(QMainWindow* window, const std::function<QString(int)>& menuText = {});

  QAction* action(int id) const { return actions_.value(id); }
  QMenu* band(const QString& name) const;  // "PopupBand1".."6", its commands in it
  QMenuBar* menuBar() const { return menuBar_; }
  QToolBar* toolBar() const { return toolBar_; }  // band "Tools"

  // Captions of every command: menus take menuText(20000 + id) as it is; the toolbar shows the
  // same action's iconText, the shortened caption.
  void applyCaptions(const std::function<QString(int)>& menuText);

  // Shows exactly the commands whose mask has a 2 for this mode, recent-file entries included.
  // A toolbar button is made when its command is first shown.
  void showForMode(int mode);
  // The width the toolbar's buttons for the commands shown in that mode take side by side.
  int toolWidth(int mode) const;
  // Called for each button the toolbar makes after the bar itself was made.
  std::function<void(QToolButton* button, QAction* action)> buttonMade;
  int mode() const { return mode_; }

  // The recent-file entries of the File menu (id 901, caption = path), most recent first.
  void setRecentFiles(const QStringList& paths);
  QStringList recentFiles() const;
  QList<QAction*> recentActions() const { return recent_; }

  void setBackground(const QPixmap& picture);
  // The interface font for the bars, the toolbar's captions and every menu.
  void setBarFont(const QFont& font);
  // The text colour of the toolbar's captions.
  void setCaptionColour(const QColor& colour);

  // Shows the pop-up band at a global position (the photo menu).
  void popup(const QString& name, const QPoint& globalPos);

 signals:
  // A command was chosen; recent-file entries carry their path in `path`.
  void command(int id, const QString& path);

 private:
  QAction* makeAction(int id);
  // Gives a button the toolbar made its look and, for the photo command, its menu at a click.
  void dressButton(QAction* action);
  // The look and captions the bar gives each button of a command beyond what Qt's toolbar gives
  // it, and the stand-in a command without a button is measured on.
  void dressLook(QToolButton* button) const;
  // Gives a button the captions' font and colour the bar was given, if any.
  void dressCaption(QToolButton* button) const;
  // Puts the band's commands into its menu, once.
  void fill(const QString& name) const;

  QMainWindow* window_;
  QMenuBar* menuBar_;
  QToolBar* toolBar_;
  QHash<int, QAction*> actions_;
  QMap<QString, QMenu*> menus_;
  mutable QSet<QString> filled_;
  QList<QAction*> recent_;
  QHash<int, QString> iconLetters_;  // the letter each command's icon stands in with
  QAction* recentSeparator_ = nullptr;
  int mode_ = 0;
  bool hasBarFont_ = false;
  QFont barFont_;
  QColor captionColour_;  // invalid: the desktop's
};

}  // namespace notes
