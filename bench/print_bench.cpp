// Print to PDF: every record of the book, all 22 fields, one column, through the print job
// (records read, blocks composed, each value fitted to its place and drawn). Baseline: Qt
// drawing the very same text runs and lines once, at the same places and on the same pages, onto
// a PDF printer of its own, with the two fonts made once.

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/printing/PrintJob.h"
#include "notes/printing/PrinterDevice.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"

namespace {

using bench::Pair;
using namespace notes;

const QString kFace = QStringLiteral("WenQuanYi Micro Hei");

// What the job draws, in page millimetres, measured by the real device but drawing nothing.
struct Op {
  enum Kind { Text, Line, Page } kind;
  double x = 0, y = 0, x2 = 0, y2 = 0;
  QString text;
  QString face;
};

class Recorder final : public PrintDevice {
 public:
  explicit Recorder(PrinterDevice& measure) : measure_(measure) {}
  std::vector<Op> ops;
  double printableWidth() const override { return measure_.printableWidth(); }
  double printableHeight() const override { return measure_.printableHeight(); }
  bool begin(double ox, double oy) override {
    originX = ox;
    originY = oy;
    return true;
  }
  void setFont(const QString& face, int points) override {
    face_ = face;
    measure_.setFont(face, points);
  }
  double textWidth(const QString& t) override { return measure_.textWidth(t); }
  double textHeight(const QString& t) override { return measure_.textHeight(t); }
  void drawText(double x, double y, const QString& t) override { ops.push_back({Op::Text, x, y, 0, 0, t, face_}); }
  void drawLine(double x1, double y1, double x2, double y2) override {
    ops.push_back({Op::Line, x1, y1, x2, y2, {}, {}});
  }
  void newPage() override { ops.push_back({Op::Page, 0, 0, 0, 0, {}, {}}); }
  bool end() override { return true; }
  double originX = 0, originY = 0;

 private:
  PrinterDevice& measure_;
  QString face_;
};

void pdfPrinter(QPrinter& p, const QString& file) {
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(file);
  p.setPageSize(QPageSize(QPageSize::A4));
}

PrintChoice choiceFor(PrintDevice& device) {
  PrintChoice c;
  c.range = PrintRange::All;
  c.settings.paperWidth = 210;
  c.settings.paperHeight = 297;
  c.settings.sideMargin = 10;
  c.settings.topMargin = 10;
  c.settings.lineSpacing = 20;
  c.settings.labelFace = kFace;
  c.settings.contentFace = kFace;
  c.settings.fontSize = 9;
  for (int i = 1; i <= kFieldCount; ++i) c.order.push_back(i);
  c.oneColumn = true;
  device.setFont(kFace, 9);
  c.sampleHeight = device.textHeight(QStringLiteral("字"));
  return c;
}

// The baseline: the recorded runs drawn once by Qt.
void replay(const std::vector<Op>& ops, double originX, double originY, const QString& file) {
  QPrinter printer(QPrinter::HighResolution);
  pdfPrinter(printer, file);
  QPainter painter(&printer);
  const double perMm = printer.resolution() / 25.4;
  QFont font(kFace);
  font.setPointSize(9);
  painter.setFont(font);
  const double ascent = QFontMetricsF(font, &printer).ascent();
  QPen pen(Qt::black);
  pen.setWidthF(0.2 * perMm);
  painter.setPen(pen);
  auto at = [&](double x, double y) { return QPointF((x + originX) * perMm, (y + originY) * perMm); };
  for (const Op& op : ops) {
    switch (op.kind) {
      case Op::Text:
        painter.drawText(at(op.x, op.y) + QPointF(0, ascent), op.text);
        break;
      case Op::Line:
        painter.drawLine(at(op.x, op.y), at(op.x2, op.y2));
        break;
      case Op::Page:
        printer.newPage();
        break;
    }
  }
  painter.end();
}

void BM_PrintToPdf(benchmark::State& state) {
  const int records = int(state.range(0));
  Book book;
  if (book.unpack(bench::SampleBook(records)).status != UnpackStatus::Ok || book.open()) {
    state.SkipWithError("open failed");
    return;
  }
  App().layout = DefaultLayout();
  PrintSource source;
  source.db = &book.db();
  const QString ours = bench::Scratch(QStringLiteral("print-ours.pdf"));
  const QString base = bench::Scratch(QStringLiteral("print-baseline.pdf"));

  // The runs the job draws, for the baseline (not timed).
  std::vector<Op> ops;
  double originX = 0, originY = 0;
  {
    QPrinter measureOn(QPrinter::HighResolution);
    pdfPrinter(measureOn, bench::Scratch(QStringLiteral("print-measure.pdf")));
    PrinterDevice measure(measureOn);
    Recorder rec(measure);
    const PrintResult r = RunPrintJob(rec, source, choiceFor(rec), App().layout);
    if (r.outcome != PrintOutcome::Printed || r.records != records) {
      state.SkipWithError("the job did not print");
      return;
    }
    ops = std::move(rec.ops);
    originX = rec.originX;
    originY = rec.originY;
  }
  Pair pair(state, "print to PDF", 1.5, records);
  int pages = 0;
  for (auto _ : state) {
    pair.ours([&] {
      QPrinter printer(QPrinter::HighResolution);
      pdfPrinter(printer, ours);
      PrinterDevice device(printer);
      const PrintResult r = RunPrintJob(device, source, choiceFor(device), App().layout);
      if (r.outcome != PrintOutcome::Printed) state.SkipWithError("print failed");
      pages = r.pages;
    });
    pair.baseline([&] { replay(ops, originX, originY, base); });
  }
  state.counters["pages"] = pages;
  state.counters["text_runs"] = double(std::count_if(ops.begin(), ops.end(), [](const Op& o) { return o.kind == Op::Text; }));
  QFile::remove(ours);
  QFile::remove(base);
}

BENCHMARK(BM_PrintToPdf)->Apply(bench::Sizes)->Apply(bench::Repeat);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  SetCodePage(LegacyCodePage::Gbk);
  return bench::RunAll(argc, argv);
}
