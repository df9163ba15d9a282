// The photo pipeline against the raw work it stands on: one TurboJPEG encoding of the same rows
// bounds the compression loop, Qt's own scaling bounds Resample, and Qt's format conversion
// bounds CreateFromPicture. The ratios are printed after the table.

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>
#include <map>
#include <string>

#include "notes/photos/core/JpegLibrary.h"
#include "notes/photos/core/cDIBSection.h"

namespace {

// A photo-sized picture with gradients and some noise, like a face against a background.
const QImage& Picture() {
  static const QImage img = [] {
    QImage p(480, 640, QImage::Format_RGB32);
    QRandomGenerator gen(7);
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) {
        const int n = int(gen.bounded(24));
        p.setPixel(x, y, qRgb((x * 255 / 480 + n) % 256, (y * 255 / 640 + n) % 256, ((x + y) / 5 + n) % 256));
      }
    return p;
  }();
  return img;
}

void BM_CompressPhoto(benchmark::State& state) {
  int encodings = 0;
  for (auto _ : state) {
    const notes::JpegResult r = notes::CompressPhoto(Picture(), int(state.range(0)));
    encodings = r.encodings;
    benchmark::DoNotOptimize(r.bytes.data());
  }
  state.counters["encodings"] = encodings;
}
BENCHMARK(BM_CompressPhoto)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BaselineOneTurboJpegEncoding(benchmark::State& state) {
  notes::cDIBSection dib;
  dib.CreateFromPicture(Picture());
  tjhandle h = tjInitCompress();
  for (auto _ : state) {
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(h, dib.DIBSectionBitsPtr(), dib.Width(), dib.BytesPerScanLine(), dib.Height(), TJPF_BGR, &out,
                &size, TJSAMP_420, 94, TJFLAG_BOTTOMUP);
    benchmark::DoNotOptimize(out);
    tjFree(out);
  }
  tjDestroy(h);
}
BENCHMARK(BM_BaselineOneTurboJpegEncoding)->Unit(benchmark::kMillisecond);

void BM_Resample(benchmark::State& state) {
  notes::cDIBSection dib;
  dib.CreateFromPicture(Picture());
  for (auto _ : state) benchmark::DoNotOptimize(dib.Resample(238, 178));
}
BENCHMARK(BM_Resample)->Unit(benchmark::kMillisecond);

void BM_BaselineQtScale(benchmark::State& state) {
  const QImage bgr = Picture().convertToFormat(QImage::Format_BGR888);
  for (auto _ : state)
    benchmark::DoNotOptimize(bgr.scaled(178, 238, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(BM_BaselineQtScale)->Unit(benchmark::kMillisecond);

void BM_CreateFromPicture(benchmark::State& state) {
  notes::cDIBSection dib;
  for (auto _ : state) benchmark::DoNotOptimize(dib.CreateFromPicture(Picture()));
}
BENCHMARK(BM_CreateFromPicture)->Unit(benchmark::kMillisecond);

void BM_BaselineQtConvert(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Picture().convertToFormat(QImage::Format_BGR888));
}
BENCHMARK(BM_BaselineQtConvert)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Ratios() const {
    auto ratio = [&](const char* ours, const char* base) {
      const auto a = times_.find(ours), b = times_.find(base);
      if (a != times_.end() && b != times_.end() && b->second > 0)
        std::printf("ratio %-28s / %-32s = %.2f\n", ours, base, a->second / b->second);
    };
    for (const char* s : {"BM_CompressPhoto/0", "BM_CompressPhoto/1", "BM_CompressPhoto/2"})
      ratio(s, "BM_BaselineOneTurboJpegEncoding");
    ratio("BM_Resample", "BM_BaselineQtScale");
    ratio("BM_CreateFromPicture", "BM_BaselineQtConvert");
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratios();
  benchmark::Shutdown();
  return 0;
}
