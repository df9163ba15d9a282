#pragma once
// A print device that records what is drawn. Text measures as a fixed width per character
// (points x 0.35 mm, close to one em) and one fixed line height.

#include <QString>
#include <vector>

#include "notes/printing/layout/PrintDevice.h"

namespace notes::test {

struct DrawOp {
  enum class Kind { Begin, Text, Line, NewPage, End };
  Kind kind = Kind::Begin;
  double x = 0, y = 0, x2 = 0, y2 = 0;
  QString text;
  QString face;
  int points = 0;
};

class RecordingDevice final : public PrintDevice {
 public:
  double width = 202.9, height = 289.9;  // printable area
  double lineHeight = 4;
  bool failBegin = false;
  std::vector<DrawOp> ops;

  double printableWidth() const override { return width; }
  double printableHeight() const override { return height; }
  bool begin(double ox, double oy) override {
    if (failBegin) return false;
    ops.push_back(op(DrawOp::Kind::Begin, ox, oy));
    return true;
  }
  void setFont(const QString& f, int p) override {
    face = f;
    points = p;
  }
  double textWidth(const QString& t) override { return t.size() * points * 0.35; }
  double textHeight(const QString&) override { return lineHeight; }
  void drawText(double x, double y, const QString& t) override {
    DrawOp o = op(DrawOp::Kind::Text, x, y);
    o.text = t;
    o.face = face;
    o.points = points;
    ops.push_back(o);
  }
  void drawLine(double x1, double y1, double x2, double y2) override {
    DrawOp o = op(DrawOp::Kind::Line, x1, y1);
    o.x2 = x2;
    o.y2 = y2;
    ops.push_back(o);
  }
  void newPage() override { ops.push_back(op(DrawOp::Kind::NewPage)); }
  bool end() override {
    ops.push_back(op(DrawOp::Kind::End));
    return true;
  }

  std::vector<DrawOp> of(DrawOp::Kind kind) const {
    std::vector<DrawOp> out;
    for (const DrawOp& op : ops)
      if (op.kind == kind) out.push_back(op);
    return out;
  }

  QString face;
  int points = 9;

 private:
  static DrawOp op(DrawOp::Kind kind, double x = 0, double y = 0) {
    DrawOp o;
    o.kind = kind;
    o.x = x;
    o.y = y;
    return o;
  }
};

}  // namespace notes::test
