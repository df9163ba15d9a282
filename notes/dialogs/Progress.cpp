#include "notes/dialogs/Progress.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogButton.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/shell/Language.h"

namespace notes {
namespace {

constexpr int kTextPleaseWait = 12620;
constexpr int kTextCancelling = 12621;
constexpr int kCaptionCancel = 11002;
// Events are let through at most this often, so a step per row costs next to nothing.
constexpr qint64 kPumpMs = 30;

// The window itself. Esc and the close box mean Cancel; the window stays until the work ends.
class FrmProgress final : public QDialog {
 public:
  FrmProgress(const ProgressRequest& r, QWidget* owner, bool* cancelled)
      : QDialog(owner), cancelled_(cancelled) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(r.title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowModality(Qt::ApplicationModal);
    label_ = new QLabel(r.label.isEmpty() ? GetText(kTextPleaseWait) : r.label, this);
    label_->setObjectName(QStringLiteral("Label1"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setMinimumWidth(320);
    bar_->setRange(0, 0);
    cancel_ = DialogButton(this, "cmdCancel", kCaptionCancel);
    connect(cancel_, &QPushButton::clicked, this, [this] { askCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    ApplyInterfaceFont(this);
  }

  void show(qint64 done, qint64 total) {
    if (total > 0) {
      // The bar counts in thousandths, so totals beyond an int's range still fit.
      bar_->setRange(0, 1000);
      bar_->setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
    } else if (bar_->maximum() != 0) {
      bar_->setRange(0, 0);
    }
  }
  void setLabel(const QString& text) { label_->setText(text); }
  void reject() override { askCancel(); }

  // A question asked in the middle of the work (a duplicate, a source that ends early) is a
  // modal window of its own: this window steps aside until it is answered. Two modal windows at
  // once can make a window manager hand the focus back and forth between them for good, and
  // the question is then never painted nor reachable.
  void watchQuestions() { qApp->installEventFilter(this); }
  bool steppedAside() const { return !questions_.empty(); }
  // Comes back once every question that made it step aside is gone.
  void comeBackWhenAnswered() {
    std::erase_if(questions_, [](const QPointer<QWidget>& q) { return !q || !q->isVisible(); });
    if (questions_.empty()) QDialog::show();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o != this && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && w->isModal() && (isVisible() || steppedAside())) {
        questions_.emplace_back(w);
        QDialog::hide();
      }
    }
    return false;
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    askCancel();
  }

 private:
  void askCancel() {
    if (*cancelled_) return;
    *cancelled_ = true;
    cancel_->setEnabled(false);
    label_->setText(GetText(kTextCancelling));
  }

  bool* cancelled_;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::vector<QPointer<QWidget>> questions_;
};

class WindowProgress final : public Progress {
 public:
  explicit WindowProgress(const ProgressRequest& r) : request_(r) {
    owner_ = r.owner ? r.owner : QApplication::activeWindow();
    clock_.start();
  }
  ~WindowProgress() override {
    if (window_) window_->hide();
  }

  void setLabel(const QString& text) override {
    request_.label = text;
    if (window_ && !cancelled_) window_->setLabel(text);
  }
  bool cancelled() const override { return cancelled_; }

 protected:
  bool report(qint64 done, qint64 total) override {
    if (cancelled_) return false;
    const qint64 now = clock_.elapsed();
    if (now - lastPump_ < kPumpMs) return true;
    lastPump_ = now;
    if (!window_ && now >= request_.delayMs) {
      window_ = std::make_unique<FrmProgress>(request_, owner_, &cancelled_);
      window_->watchQuestions();
      window_->QDialog::show();
    }
    if (window_ && window_->steppedAside()) window_->comeBackWhenAnswered();
    if (window_) window_->show(done, total);
    // Until the window is up, keystrokes and clicks wait: the work is not to be disturbed by a
    // second command. Once it is up, it is modal and only its Cancel takes input.
    QCoreApplication::processEvents(window_ && window_->isVisible() ? QEventLoop::AllEvents
                                                                    : QEventLoop::ExcludeUserInputEvents);
    return !cancelled_;
  }

 private:
  ProgressRequest request_;
  QWidget* owner_ = nullptr;
  QElapsedTimer clock_;
  qint64 lastPump_ = -kPumpMs;
  bool cancelled_ = false;
  std::unique_ptr<FrmProgress> window_;
};

}  // namespace

std::unique_ptr<Progress> MakeProgressWindow(const ProgressRequest& request) {
  return std::make_unique<WindowProgress>(request);
}

std::unique_ptr<Progress> StartProgress(const ProgressRequest& request) { return Host().progress(request); }

std::unique_ptr<Progress> StartProgress(const QString& title) {
  ProgressRequest r;
  r.title = title;
  return StartProgress(r);
}

}  // namespace notes
