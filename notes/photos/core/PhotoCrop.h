#pragma once
// The geometry of the photo dialog, without widgets: fitting the picture into the work area,
// drawing and moving the crop frame, and the output and preview sizes. Every position is in
// twips relative to the dialog (15 twips to the pixel).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace notes {

constexpr int kTwipsPerPixel = 15;

class PhotoCrop {
 public:
  // The work area the picture is fitted into, and where it starts.
  static constexpr int kWorkSize = 6200;
  static constexpr int kWorkOrigin = 80;
  // The preview panel's inner area.
  static constexpr int kPreviewSize = 2520;
  static constexpr int kPreviewLeft = 6450;
  static constexpr int kPreviewTop = 80;
  // The output is at most this high.
  static constexpr int kMaxOutputHeight = 3564;
  static constexpr double kMaxProportion = 1.618;
  static constexpr double kMinProportion = 0.618;

  // Where a picture of natural size (twips) is shown: fitted into the work area without being
  // enlarged, centred in it.
  static QRect FitPicture(QSize natural);

  // A new picture (natural size in twips and in pixels); the frame is cleared.
  void SetPicture(QSize naturalTwips, QSize pixels);
  bool HasPicture() const { return !display_.isEmpty(); }
  QRect Display() const { return display_; }

  // Clears the frame and the drag state (the dialog's InitPhoto).
  void InitPhoto();

  // Right button: a new frame from p; the opposite corner follows, held inside the picture; on
  // release the frame is shaped (proportions 0.618..1.618, then equal sides when asked) and kept
  // inside the picture.
  void BeginFrame(QPoint p);
  void DragFrame(QPoint p);
  void EndFrame(bool equalSides);

  // Left button, once a frame is complete: the frame follows the pointer, kept inside the picture.
  // BeginMove is false (and nothing starts) without a complete frame.
  bool BeginMove(QPoint p);
  void DragMove(QPoint p);
  void EndMove();

  bool Drawing() const { return drawing_; }
  bool Moving() const { return moving_; }
  bool FrameCompleted() const { return completed_; }
  // The frame as shown, upper-left corner first; empty when there is none.
  QRect Frame() const;

  struct Output {
    bool valid = false;      // false without a picture or for a frame of no width or height
    QRect source;            // the selected region in source pixels
    QSize twips;             // output size
    QSize pixels;            // output size in pixels (at least 1 x 1)
    QRect preview;           // the preview's place in the preview panel
    double zoomPercent = 0;  // (natural height / output height)^2 x 100
    QString zoomText;        // "缩放比例：" + zoomPercent with one decimal + "%"
  };
  Output Render() const;

 private:
  QRect display_;
  QSize natural_;
  QSize pixels_;
  QPoint start_;
  QPoint end_;
  QPoint moveOffset_;
  bool drawing_ = false;
  bool moving_ = false;
  bool completed_ = false;
};

}  // namespace notes
