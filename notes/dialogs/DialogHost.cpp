#include "notes/dialogs/DialogHost.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace notes {
namespace {

// Placeholder production host until the program's own message box and dialogs land.
class ProductionHost final : public DialogHost {
 public:
  int message(const MessageRequest& r) override {
    QMessageBox box(QMessageBox::NoIcon, r.title, r.prompt);
    switch (r.style & 15) {
      case 1: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case 3: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
      case 4: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
      case QMessageBox::Cancel: return 2;
      case QMessageBox::Yes: return 6;
      case QMessageBox::No: return 7;
      default: return 1;
    }
  }
  std::optional<QString> file(const FileRequest& r) override {
    QString path = r.kind == FileRequest::Kind::Open
                       ? QFileDialog::getOpenFileName(nullptr, r.title, r.initialDir)
                       : QFileDialog::getSaveFileName(nullptr, r.title, r.initialDir);
    if (path.isEmpty()) return std::nullopt;
    return path;
  }
  std::optional<QColor> color(const QColor& initial) override {
    QColor c = QColorDialog::getColor(initial);
    if (!c.isValid()) return std::nullopt;
    return c;
  }
  std::optional<QFont> font(const QFont& initial) override {
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial);
    if (!ok) return std::nullopt;
    return f;
  }
  int exec(QDialog& dialog) override { return dialog.exec(); }
};

DialogHost*& installed() {
  static DialogHost* host = nullptr;
  return host;
}

}  // namespace

DialogHost& Host() {
  static ProductionHost production;
  DialogHost* h = installed();
  return h ? *h : production;
}

DialogHost* SetHost(DialogHost* host) {
  DialogHost* previous = installed();
  installed() = host;
  return previous;
}

}  // namespace notes
