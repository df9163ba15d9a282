#include "notes/dialogs/DialogHost.h"

#include "notes/dialogs/AccessibleNames.h"

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/CommDlg.h"
#include "notes/dialogs/MyMsgbox.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>

namespace notes {
namespace {

// The production host: the program's own message box and Qt's standard dialogs.
QWidget* ownerOf(QWidget* owner) { return owner ? owner : QApplication::activeWindow(); }

class ProductionHost final : public DialogHost {
 public:
  int message(const MessageRequest& r) override {
    MyMsgbox box(r.prompt, r.style, r.title, QApplication::activeWindow());
    return box.exec();
  }
  std::optional<QString> file(const FileRequest& r) override {
    QFileDialog dlg(ownerOf(r.owner), r.title, r.initialDir);
    // Qt's own dialog: it matches patterns without regard to case, so "*.kp3" lists "a.Kp3".
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
    const QStringList filters = QtNameFilters(r.filter);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      dlg.selectNameFilter(filters.value(r.filterIndex - 1, filters.first()));
    }
    QString ext = r.defaultExt;
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    dlg.setDefaultSuffix(ext);
    if (r.kind == FileRequest::Kind::Save) {
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      dlg.setFileMode(QFileDialog::AnyFile);
      dlg.setOption(QFileDialog::DontConfirmOverwrite, !(r.flags & kOfnOverwritePrompt));
    } else {
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
      dlg.setFileMode((r.flags & kOfnFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
    ApplyInterfaceFont(&dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
  }
  std::optional<QColor> color(const QColor& initial) override {
    QColorDialog dlg(initial, QApplication::activeWindow());
    // The custom colours start white, as the old dialog's table did.
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, QColor(Qt::white));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.currentColor();
  }
  std::optional<QFont> font(const QFont& initial) override {
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok) return std::nullopt;
    return f;
  }
  int exec(QDialog& dialog) override {
    ApplyAccessibleNames(&dialog);
    return dialog.exec();
  }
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
