// The window grows: the designed layout is its smallest size; more width goes to the record
// list (through the splitter) and to the wide boxes, more height to the list and the remarks.
// Size, place and the splitter are kept in the settings file.

#include <QByteArray>
#include <functional>
#include <QEvent>
#include <QHash>
#include <QListView>
#include <QSplitter>
#include <algorithm>

#include "notes/mainwindow/MainWindow.h"
#include "notes/shell/Settings.h"

namespace notes {
namespace {

// How a control of the panel follows extra room: x/w move and widen by the whole extra width,
// x2/w2 by half of it, h grows by the extra height.
struct Growth {
  const char* name;
  bool x, w, x2, w2, h;
};
const Growth kGrowth[] = {
    {"Txt7", false, true, false, false, false},   // employer
    {"Txt12", false, true, false, false, false},  // address
    {"LL13", true, false, false, false, false},   {"Txt13", true, false, false, false, false},
    {"LL16", true, false, false, false, false},   {"Txt16", true, false, false, false, false},
    {"LL19", true, false, false, false, false},   {"Txt19", true, false, false, false, false},
    {"PhotoPlan", true, false, false, false, false},
    {"Txt20", false, false, false, true, false},  // e-mail
    {"LL21", false, false, true, false, false},
    {"Txt21", false, false, true, true, false},   // home page
    {"Txt22", false, true, false, false, true},   // remarks
};

const char kSection[] = "Window";

class ResizeWatch : public QObject {
 public:
  ResizeWatch(QObject* parent, std::function<void()> onResize) : QObject(parent), onResize_(std::move(onResize)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) onResize_();
    return false;
  }

 private:
  std::function<void()> onResize_;
};

// Places a control at its designed rectangle plus growth.
void place(QWidget* w, const QRect& design, int dx, int dy, const Growth* g) {
  QRect r = design;
  if (g) {
    if (g->x) r.translate(dx, 0);
    if (g->x2) r.translate(dx / 2, 0);
    if (g->w) r.setWidth(r.width() + dx);
    if (g->w2) r.setWidth(r.width() + dx / 2);
    if (g->h) r.setHeight(r.height() + dy);
  }
  w->setGeometry(r);
}

}  // namespace

void MainWindow::watchGrowth() {
  // The designed places, taken before any resize.
  for (QWidget* w : panel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    design_.insert(w, w->geometry());
  design_.insert(list_, list_->geometry());
  panel_->installEventFilter(new ResizeWatch(panel_, [this] { growPanel(); }));
  listPane_->installEventFilter(new ResizeWatch(listPane_, [this] { growPanel(); }));
}

void MainWindow::growPanel() {
  const QSize base = panel_->minimumSize();
  const int dx = std::max(0, panel_->width() - base.width());
  const int dy = std::max(0, panel_->height() - base.height());
  // By name, as the table gives them: each resize places every control of the panel.
  static const QHash<QString, const Growth*> byName = [] {
    QHash<QString, const Growth*> names;
    for (const Growth& g : kGrowth) names.insert(QLatin1String(g.name), &g);
    return names;
  }();
  for (QWidget* w : panel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    place(w, designOf(w), dx, dy, byName.value(w->objectName()));
  // The list takes the pane's extra width and height.
  const QSize listBase = listPane_->minimumSize();
  const int lx = std::max(0, listPane_->width() - listBase.width());
  const int ly = std::max(0, listPane_->height() - listBase.height());
  const Growth listGrowth{"List", false, true, false, false, true};
  place(list_, designOf(list_), lx, ly, &listGrowth);
  if (!photoSrc_.isNull()) FitPhoto();
}

QRect MainWindow::designOf(const QWidget* w) {
  // A control first placed after the panel was laid out keeps the place it had then.
  auto it = design_.find(w);
  if (it == design_.end()) it = design_.insert(w, w->geometry());
  return *it;
}

void MainWindow::restoreWindowPlace() {
  const QString path = SettingsPath();
  const QByteArray geometry =
      QByteArray::fromBase64(ReadIniKey(QLatin1String(kSection), QStringLiteral("Geometry"), {}, path).toLatin1());
  const QByteArray split =
      QByteArray::fromBase64(ReadIniKey(QLatin1String(kSection), QStringLiteral("Splitter"), {}, path).toLatin1());
  // Qt puts a window whose screen is gone back on one that exists.
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  if (!split.isEmpty()) split_->restoreState(split);
}

void MainWindow::storeWindowPlace() {
  WriteIniKeys(QLatin1String(kSection),
               {{QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64())},
                {QStringLiteral("Splitter"), QString::fromLatin1(split_->saveState().toBase64())}},
               SettingsPath());
}

}  // namespace notes
