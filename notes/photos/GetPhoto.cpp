#include "notes/photos/GetPhoto.h"

#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/Help.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/Language.h"

namespace notes {

namespace {

int Px(int twips) { return twips / kTwipsPerPixel; }

// A rectangle in twips on the pixel grid: both edges truncated, so neighbours meet.
QRect PxRect(int left, int top, int width, int height) {
  return QRect(QPoint(Px(left), Px(top)), QPoint(Px(left + width) - 1, Px(top + height) - 1));
}
QRect PxRect(const QRect& twips) { return PxRect(twips.left(), twips.top(), twips.width(), twips.height()); }

// The sunken look: dark top and left edges, white bottom and right, grey inside (one pixel
// in from the edges all round, as 80 and 6280 are to 65 and 6295).
void SunkenPanel(QPainter& p, int left, int top, int right, int bottom) {
  const int l = Px(left), t = Px(top), r = Px(right), b = Px(bottom);
  p.fillRect(QRect(QPoint(l + 1, t + 1), QPoint(r - 1, b - 1)), QColor(0xA0, 0xA0, 0xA0));
  p.setPen(QColor(0x30, 0x30, 0x30));
  p.drawLine(l, t, r, t);
  p.drawLine(l, t, l, b);
  p.setPen(Qt::white);
  p.drawLine(l, b, r, b);
  p.drawLine(r, t, r, b);
}

// Client size of the dialog, in twips.
constexpr int kDialogWidth = 9120;
constexpr int kDialogHeight = 6420;

}  // namespace

// The picture on the work area (TarI1): shows the opened picture scaled to its display size with
// the crop frame over it, and passes the mouse to the dialog.
class PhotoCanvas : public QWidget {
 public:
  explicit PhotoCanvas(GetPhoto* dialog) : QWidget(dialog), dialog_(dialog) {}

  void setPicture(const QImage& picture) {
    scaled_ =
        picture.isNull() ? QImage() : picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!scaled_.isNull()) p.drawImage(0, 0, scaled_);
    const QRect frame = dialog_->crop_.Frame();
    if (frame.isNull() && !dialog_->crop_.Drawing()) return;
    // The frame in our own pixels; a frame reaching the picture's edge is drawn just inside it.
    const int l = std::clamp(Px(frame.left()) - x(), 0, width() - 1);
    const int t = std::clamp(Px(frame.top()) - y(), 0, height() - 1);
    const int r = std::clamp(Px(frame.left() + frame.width()) - x(), 0, width() - 1);
    const int b = std::clamp(Px(frame.top() + frame.height()) - y(), 0, height() - 1);
    // Black under white dashes: visible on light and dark pictures alike.
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRect(QPoint(l, t), QPoint(r, b)).adjusted(0, 0, -1, -1).normalized());
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawRect(QRect(QPoint(l, t), QPoint(r, b)).adjusted(0, 0, -1, -1).normalized());
  }
  void mousePressEvent(QMouseEvent* e) override { dialog_->pressed(e->button(), twips(e)); }
  void mouseMoveEvent(QMouseEvent* e) override { dialog_->moved(e->buttons(), twips(e)); }
  void mouseReleaseEvent(QMouseEvent* e) override { dialog_->released(e->button()); }

 private:
  QPoint twips(QMouseEvent* e) const {
    const QPoint p = e->position().toPoint() + pos();
    return p * kTwipsPerPixel;
  }

  GetPhoto* dialog_;
  QImage scaled_;
};

GetPhoto::GetPhoto(const QImage& current, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GetPhoto"));
  setWindowTitle(GetText(11106));
  setFixedSize(Px(kDialogWidth), Px(kDialogHeight));

  TarI1 = new PhotoCanvas(this);
  TarI1->setObjectName(QStringLiteral("TarI1"));
  TarI1->hide();

  TarI2 = new QLabel(this);
  TarI2->setObjectName(QStringLiteral("TarI2"));
  TarI2->setScaledContents(true);
  TarI2->hide();

  Label2 = new QLabel(GetText(11090), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setGeometry(PxRect(6435, 2730, 2550, 1230));

  Check1 = new QCheckBox(GetText(11091), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(PxRect(6435, 3990, 2550, 300));

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(PxRect(6435, 4350, 2550, 270));

  flOpen = new QPushButton(GetText(11135), this);
  flOpen->setObjectName(QStringLiteral("flOpen"));
  flOpen->setGeometry(PxRect(6435, 4770, 2550, 390));

  cOk = new QPushButton(GetText(11001), this);
  cOk->setObjectName(QStringLiteral("cOk"));
  cOk->setGeometry(PxRect(6435, 5280, 1230, 390));
  cOk->setDefault(true);

  cCancel = new QPushButton(GetText(11002), this);
  cCancel->setObjectName(QStringLiteral("cCancel"));
  cCancel->setGeometry(PxRect(7755, 5280, 1230, 390));

  cHelp = new QPushButton(GetText(11003), this);
  cHelp->setObjectName(QStringLiteral("cHelp"));
  cHelp->setGeometry(PxRect(6435, 5790, 2550, 390));
  cHelp->setAutoDefault(false);

  connect(flOpen, &QPushButton::clicked, this, &GetPhoto::openFile);
  connect(cOk, &QPushButton::clicked, this, [this] {
    Accepted = true;
    if (!output_.isNull()) {
      Picture = output_;
      Changed = true;
    } else {
      // No frame: the picture shown stays the photo, never an empty one. An opened file is
      // kept whole, no higher than a cropped photo could be.
      Picture = source_;
      constexpr int kMaxHeight = PhotoCrop::kMaxOutputHeight / kTwipsPerPixel;
      if (fromFile_ && Picture.height() > kMaxHeight)
        Picture = Picture.scaledToHeight(kMaxHeight, Qt::SmoothTransformation);
      Changed = fromFile_;
    }
    accept();
  });
  connect(cCancel, &QPushButton::clicked, this, [this] {
    Accepted = false;
    reject();
  });
  connect(cHelp, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("GetPict.htm")); });

  ApplyInterfaceFont(this);
  if (!current.isNull()) setSource(current);
}

PhotoChoice GetPhoto::Ask(const QImage& current, QWidget* parent) {
  GetPhoto dialog(current, parent);
  Host().exec(dialog);
  if (!dialog.Accepted) return {};
  return {true, dialog.Changed, dialog.Picture};
}

void GetPhoto::InitPhoto() {
  crop_.InitPhoto();
  output_ = QImage();
  TarI2->hide();
  TarI2->clear();
  Label1->clear();
  TarI1->unsetCursor();
  TarI1->update();
}

void GetPhoto::openFile() {
  FileRequest request;
  request.kind = FileRequest::Kind::Open;
  request.filter = GetText(13800);
  const std::optional<QString> path = Host().file(request);
  if (!path) return;
  QImageReader reader(*path);
  // Camera pictures carry their orientation in the file.
  reader.setAutoTransform(true);
  const QImage picture = reader.read();
  if (picture.isNull()) {
    // The dialog stays as it was.
    ShowMessage(12003, kOkOnly | kIconWarning);
    return;
  }
  setSource(picture);
  fromFile_ = true;
}

void GetPhoto::setSource(const QImage& picture) {
  source_ = picture;
  crop_.SetPicture(picture.size() * kTwipsPerPixel, picture.size());
  TarI1->setGeometry(PxRect(crop_.Display()));
  TarI1->setPicture(source_);
  TarI1->show();
  InitPhoto();
}

void GetPhoto::pressed(Qt::MouseButton button, QPoint twips) {
  if (source_.isNull()) return;
  if (button == Qt::RightButton) {
    InitPhoto();
    crop_.BeginFrame(twips);
    TarI1->setCursor(Qt::CrossCursor);
  } else if (button == Qt::LeftButton) {
    if (crop_.BeginMove(twips)) TarI1->setCursor(Qt::SizeAllCursor);
  }
  TarI1->update();
}

void GetPhoto::moved(Qt::MouseButtons buttons, QPoint twips) {
  if (crop_.Drawing() && (buttons & Qt::RightButton)) {
    crop_.DragFrame(twips);
    TarI1->update();
  } else if (crop_.Moving() && (buttons & Qt::LeftButton)) {
    crop_.DragMove(twips);
    TarI1->update();
  }
}

void GetPhoto::released(Qt::MouseButton button) {
  if (button == Qt::RightButton && crop_.Drawing()) {
    crop_.EndFrame(Check1->isChecked());
    renderOutput();
  } else if (button == Qt::LeftButton && crop_.Moving()) {
    crop_.EndMove();
    renderOutput();
  }
  TarI1->unsetCursor();
  TarI1->update();
}

void GetPhoto::renderOutput() {
  const PhotoCrop::Output out = crop_.Render();
  if (!out.valid) return;
  output_ = source_.copy(out.source).scaled(out.pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  TarI2->setPixmap(QPixmap::fromImage(output_));
  TarI2->setGeometry(PxRect(out.preview));
  TarI2->show();
  Label1->setText(GetText(11825, QString::number(out.zoomPercent, 'f', 1) + u'%'));
}

void GetPhoto::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter p(this);
  SunkenPanel(p, 65, 65, 6295, 6295);
  SunkenPanel(p, 6435, 65, 8985, 2615);
}

}  // namespace notes
