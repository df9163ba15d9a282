#pragma once
// The photo dialog: open a picture, draw the crop frame on it with the right button, move it with
// the left, see the output in the preview, and hand it to the caller. It writes no file.

#include <QDialog>
#include <QImage>

#include "notes/photos/core/PhotoCrop.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace notes {

class PhotoCanvas;

// What the main window reads after the dialog: on OK, picture is the photo the dialog shows.
// Without a frame that is the whole picture shown: the record's photo (changed is then false:
// nothing to store again) or the file just opened.
struct PhotoChoice {
  bool accepted = false;
  bool changed = false;
  QImage picture;
};

class GetPhoto : public QDialog {
  Q_OBJECT

 public:
  // current is the record's photo (may be null); it is put on the work area to crop again.
  explicit GetPhoto(const QImage& current = QImage(), QWidget* parent = nullptr);

  // Shows the dialog modally through the dialog host and returns what was chosen.
  static PhotoChoice Ask(const QImage& current, QWidget* parent = nullptr);

  // Results, read after the dialog has closed.
  bool Accepted = false;
  bool Changed = false;  // Picture is not simply the photo the dialog was given
  QImage Picture;

  // Clears the frame, the preview and the zoom read-out.
  void InitPhoto();

  // The geometry behind the controls (positions in twips).
  const PhotoCrop& Crop() const { return crop_; }
  // The output image the preview shows; null when there is none.
  const QImage& Output() const { return output_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class PhotoCanvas;
  void openFile();
  void setSource(const QImage& picture);
  void renderOutput();
  // Mouse on the picture, in twips relative to the dialog.
  void pressed(Qt::MouseButton button, QPoint twips);
  void moved(Qt::MouseButtons buttons, QPoint twips);
  void released(Qt::MouseButton button);

  PhotoCrop crop_;
  QImage source_;  // the opened picture at its natural size
  QImage output_;  // the cropped part at output size
  bool fromFile_ = false;  // source_ was opened here, not given by the caller

  PhotoCanvas* TarI1 = nullptr;
  QLabel* TarI2 = nullptr;
  QCheckBox* Check1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* flOpen = nullptr;
  QPushButton* cOk = nullptr;
  QPushButton* cCancel = nullptr;
  QPushButton* cHelp = nullptr;
};

}  // namespace notes
