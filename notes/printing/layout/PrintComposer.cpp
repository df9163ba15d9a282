#include "notes/printing/layout/PrintComposer.h"

namespace notes {
namespace {

// A value is printed on its own row: line breaks and tabs become blanks.
QString OneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  for (QChar& c : text)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
  return text;
}

// Prefix lengths that never split a surrogate pair.
int Back(const QString& text, int n) {
  if (n > 0 && n < text.size() && text.at(n).isLowSurrogate() && text.at(n - 1).isHighSurrogate())
    return n - 1;
  return n;
}

}  // namespace

bool PrintDevice::drawFitted(double x, double y, const QString& text, double limit) {
  const QString shown = FitText(*this, text, limit);
  if (shown.isEmpty()) return false;
  drawText(x, y, shown);
  return true;
}

QString FitText(PrintDevice& device, const QString& text, double limit) {
  if (text.isEmpty() || device.textWidth(text) <= limit) return text;
  // Widths grow with the length: find the longest start that fits by halving, then cut further
  // in case kerning made the widths not quite monotonic.
  int lo = 0, hi = int(text.size());  // the start of length lo fits, hi does not
  while (hi - lo > 1) {
    const int mid = Back(text, (lo + hi) / 2);
    if (mid <= lo) break;
    if (device.textWidth(text.left(mid)) <= limit)
      lo = mid;
    else
      hi = mid;
  }
  QString cut = text.left(lo);
  while (!cut.isEmpty() && device.textWidth(cut) > limit)
    cut.chop(cut.size() >= 2 && cut.back().isLowSurrogate() ? 2 : 1);
  return cut;
}

PrintComposer::PrintComposer(PrintDevice& device, const PrintSettings& settings,
                             const std::vector<int>& order, const FieldTexts& names, bool oneColumn,
                             double sampleHeight)
    : device_(device),
      settings_(settings),
      order_(order),
      geometry_(settings, int(order.size()), oneColumn, sampleHeight) {
  for (size_t i = 1; i < names.size(); ++i)
    labels_[i] = QString(names[i]).replace(QLatin1Char('_'), QLatin1Char(' '));
}

bool PrintComposer::begin() {
  y_ = 0;
  pages_ = 1;
  return device_.begin(geometry_.sideMargin(), geometry_.topMargin());
}

void PrintComposer::add(const FieldTexts& record) {
  if (geometry_.needsNewPage(y_)) {
    device_.newPage();
    ++pages_;
    y_ = 0;
  }
  y_ = PrintRecord(y_, record);
}

bool PrintComposer::end() { return device_.end(); }

double PrintComposer::PrintRecord(double y, const FieldTexts& record) {
  const double l = geometry_.lineHeight();
  const double r = geometry_.layoutWidth();
  if (y == 0) {
    device_.drawLine(0, l / 2, r, l / 2);
    y = l;
  }
  // The labels are the same in every block: fitted once per job.
  if (fittedLabels_.size() != order_.size()) {
    device_.setFont(settings_.labelFace, settings_.fontSize);
    fittedLabels_.assign(order_.size(), QString());
    for (int k = 1; k <= int(order_.size()); ++k) {
      const int field = order_[k - 1];
      if (field >= 1 && field <= kFieldCount)
        fittedLabels_[size_t(k - 1)] = FitText(device_, labels_[field], geometry_.place(k).labelWidth);
    }
  }
  for (int k = 1; k <= int(order_.size()); ++k) {
    const int field = order_[k - 1];
    if (field < 1 || field > kFieldCount) continue;
    const FieldPlace p = geometry_.place(k);
    const double rowY = y + p.row * l;
    device_.setFont(settings_.labelFace, settings_.fontSize);
    const QString& label = fittedLabels_[size_t(k - 1)];
    if (!label.isEmpty()) device_.drawText(p.labelX, rowY, label);
    const QString value = OneLine(record[field]);
    if (value.isEmpty()) continue;
    device_.setFont(settings_.contentFace, settings_.fontSize);
    device_.drawFitted(p.valueX, rowY, value, p.valueWidth);
  }
  const double rule = y + (geometry_.rows() + 0.5) * l;
  device_.drawLine(0, rule, r, rule);
  return y + (geometry_.rows() + 1) * l;
}

}  // namespace notes
