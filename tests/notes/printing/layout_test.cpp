// Page geometry and block composition, against a recording device.

#include <gtest/gtest.h>

#include <limits>

#include "notes/printing/layout/PageGeometry.h"
#include "notes/printing/layout/PrintComposer.h"
#include "tests/notes/printing/RecordingDevice.h"

namespace notes::test {
namespace {

PrintSettings A4() {
  PrintSettings s;
  s.paperWidth = 210;
  s.paperHeight = 297;
  s.sideMargin = 20;
  s.topMargin = 20;
  s.lineSpacing = 20;
  s.labelFace = QStringLiteral("L");
  s.contentFace = QStringLiteral("C");
  s.fontSize = 9;
  return s;
}

std::vector<int> Fields(int n) {
  std::vector<int> order;
  for (int i = 1; i <= n; ++i) order.push_back(i);
  return order;
}

FieldTexts Names() {
  FieldTexts names;
  for (int i = 1; i <= kFieldCount; ++i) names[i] = QStringLiteral("N%1").arg(i);
  return names;
}

FieldTexts Values(const QString& prefix) {
  FieldTexts v;
  for (int i = 1; i <= kFieldCount; ++i) v[i] = prefix + QString::number(i);
  return v;
}

TEST(PageGeometry, A4OneColumnAndTwoColumns) {
  const PageGeometry one(A4(), 21, true, 4);
  EXPECT_DOUBLE_EQ(one.pageWidth(), 189);
  EXPECT_DOUBLE_EQ(one.sideMargin(), 18);
  EXPECT_DOUBLE_EQ(one.layoutWidth(), 171);  // the right margin is not subtracted
  EXPECT_NEAR(one.usableHeight(), 231.3, 1e-9);
  EXPECT_NEAR(one.lineHeight(), 4.8, 1e-12);
  EXPECT_EQ(one.rows(), 21);
  EXPECT_EQ(one.blockHeight(), 106);  // 105.6 to the nearest whole number
  EXPECT_TRUE(one.holdsOneBlock());

  const PageGeometry two(A4(), 21, false, 4);
  EXPECT_EQ(two.columns(), 2);
  EXPECT_EQ(two.rows(), 11);
  EXPECT_EQ(two.blockHeight(), 53);  // 106 integer-divided by 2

  PrintSettings small = A4();
  small.paperHeight = 120;  // U = 108 - 36 = 72 < 106
  EXPECT_FALSE(PageGeometry(small, 21, true, 4).holdsOneBlock());

  // A line spacing far beyond any paper is a block no page holds (it overflowed the conversion).
  for (double spacing : {1e20, -1e20, std::numeric_limits<double>::infinity()}) {
    PrintSettings huge = A4();
    huge.lineSpacing = spacing;
    EXPECT_FALSE(PageGeometry(huge, 21, true, 4).holdsOneBlock()) << spacing;
  }
}

TEST(PageGeometry, RoundsHalvesToEven) {
  const std::pair<double, long> cases[] = {{2.5, 2}, {3.5, 4}, {105.6, 106}, {105.4, 105}, {0.5, 0}, {7, 7}};
  for (auto [x, want] : cases) EXPECT_EQ(RoundHalfEven(x), want) << x;
  // S = 25, h = 4, n = 1: L x 2 = 10 exactly; S = 0, h = 1.25, n = 1: 2.5 goes to 2.
  PrintSettings s = A4();
  s.lineSpacing = 0;
  EXPECT_EQ(PageGeometry(s, 1, true, 1.25).blockHeight(), 2);
}

TEST(PageGeometry, FieldPlacement) {
  struct Case {
    int n, k;
    bool oneColumn;
    int row;
    double labelX, labelW, valueX, valueW;  // fractions of R
  };
  const Case cases[] = {
      {3, 1, true, 0, 0, 0.27, 0.28, 0.72},     {3, 3, true, 2, 0, 0.27, 0.28, 0.72},
      {5, 1, false, 0, 0, 0.15, 0.16, 0.32},    {5, 3, false, 2, 0, 0.15, 0.16, 0.32},
      {5, 4, false, 0, 0.52, 0.15, 0.68, 0.32}, {5, 5, false, 1, 0.52, 0.15, 0.68, 0.32},
      {1, 1, false, 0, 0, 0.15, 0.16, 0.32},  // a single field stays in the left column
  };
  for (const Case& c : cases) {
    const PageGeometry g(A4(), c.n, c.oneColumn, 4);
    const double r = g.layoutWidth();
    const FieldPlace p = g.place(c.k);
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " k=" << c.k);
    EXPECT_EQ(p.row, c.row);
    EXPECT_NEAR(p.labelX, c.labelX * r, 1e-9);
    EXPECT_NEAR(p.labelWidth, c.labelW * r, 1e-9);
    EXPECT_NEAR(p.valueX, c.valueX * r, 1e-9);
    EXPECT_NEAR(p.valueWidth, c.valueW * r, 1e-9);
  }
  EXPECT_EQ(PageGeometry(A4(), 5, false, 4).rows(), 3);
  EXPECT_EQ(PageGeometry(A4(), 1, false, 4).rows(), 1);
}

TEST(PageGeometry, ColumnRule) {
  // Two columns while the sample takes at most 15 % of the width between the margins.
  EXPECT_FALSE(OneColumn(19.05, 202.9, 20));  // 9 pt sample on A4: two columns
  EXPECT_TRUE(OneColumn(38.1, 202.9, 20));    // 18 pt: one
  EXPECT_FALSE(OneColumn(15, 140, 20));       // exactly 15 %: still two
  EXPECT_TRUE(OneColumn(15.01, 140, 20));
}

TEST(PrintComposer, OneColumnBlockPositions) {
  RecordingDevice dev;
  PrintComposer c(dev, A4(), {1, 2, 3}, Names(), true, 4);
  ASSERT_TRUE(c.begin());
  EXPECT_NEAR(c.PrintRecord(0, Values(QStringLiteral("v"))), 24, 1e-9);
  const auto lines = dev.of(DrawOp::Kind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].y, 2.4, 1e-9);  // the rule above a page's first block
  EXPECT_NEAR(lines[0].y2, 2.4, 1e-9);
  EXPECT_NEAR(lines[0].x2, 171, 1e-9);
  EXPECT_NEAR(lines[1].y, 21.6, 1e-9);  // 4.8 + 3.5 x 4.8
  const auto texts = dev.of(DrawOp::Kind::Text);
  ASSERT_EQ(texts.size(), 6u);
  const double rows[] = {4.8, 9.6, 14.4};
  for (int k = 0; k < 3; ++k) {
    const DrawOp& label = texts[2 * k];
    const DrawOp& value = texts[2 * k + 1];
    EXPECT_EQ(label.text, QStringLiteral("N%1").arg(k + 1));
    EXPECT_EQ(label.face, QStringLiteral("L"));
    EXPECT_NEAR(label.y, rows[k], 1e-9);
    EXPECT_NEAR(label.x, 0, 1e-9);
    EXPECT_EQ(value.text, QStringLiteral("v%1").arg(k + 1));
    EXPECT_EQ(value.face, QStringLiteral("C"));
    EXPECT_NEAR(value.x, 0.28 * 171, 1e-9);
    EXPECT_NEAR(value.y, rows[k], 1e-9);
  }
  // A block further down the page gets no rule above it.
  dev.ops.clear();
  EXPECT_NEAR(c.PrintRecord(24, Values(QStringLiteral("w"))), 24 + 4 * 4.8, 1e-9);
  EXPECT_EQ(dev.of(DrawOp::Kind::Line).size(), 1u);
  EXPECT_NEAR(dev.of(DrawOp::Kind::Text)[0].y, 24, 1e-9);
}

TEST(PrintComposer, TwoColumnsFiveFields) {
  RecordingDevice dev;
  PrintComposer c(dev, A4(), Fields(5), Names(), false, 4);
  ASSERT_TRUE(c.begin());
  c.add(Values(QStringLiteral("v")));
  const auto texts = dev.of(DrawOp::Kind::Text);
  ASSERT_EQ(texts.size(), 10u);
  const double r = 171;
  // Fields 4 and 5 go to the right column, rows 0 and 1.
  EXPECT_NEAR(texts[6].x, 0.52 * r, 1e-9);
  EXPECT_NEAR(texts[6].y, 4.8, 1e-9);
  EXPECT_NEAR(texts[9].x, 0.68 * r, 1e-9);
  EXPECT_NEAR(texts[9].y, 9.6, 1e-9);
  EXPECT_NEAR(texts[4].y, 14.4, 1e-9);  // field 3: left column, row 2
  EXPECT_NEAR(dev.of(DrawOp::Kind::Line)[1].y, 4.8 + 3.5 * 4.8, 1e-9);
}

TEST(PrintComposer, A4BreaksBeforeTheThirdBlock) {
  RecordingDevice dev;
  PrintComposer c(dev, A4(), Fields(21), Names(), true, 4);
  ASSERT_TRUE(c.begin());
  c.add(Values(QStringLiteral("a")));
  EXPECT_NEAR(c.y(), 110.4, 1e-9);
  c.add(Values(QStringLiteral("b")));
  EXPECT_TRUE(dev.of(DrawOp::Kind::NewPage).empty());  // 110.4 + 106 <= 231.3
  c.add(Values(QStringLiteral("c")));
  ASSERT_TRUE(c.end());
  EXPECT_EQ(c.pages(), 2);
  // The third record starts the new page with its own rule at L / 2.
  size_t page = 0;
  while (dev.ops[page].kind != DrawOp::Kind::NewPage) ++page;
  ASSERT_LT(page + 2, dev.ops.size());
  EXPECT_EQ(dev.ops[page + 1].kind, DrawOp::Kind::Line);
  EXPECT_NEAR(dev.ops[page + 1].y, 2.4, 1e-9);
  EXPECT_EQ(dev.ops[page + 3].text, QStringLiteral("c1"));
  EXPECT_NEAR(dev.ops[page + 3].y, 4.8, 1e-9);
  EXPECT_EQ(dev.ops.back().kind, DrawOp::Kind::End);
}

TEST(PrintComposer, TextsAreCutNeverWrapped) {
  RecordingDevice dev;  // 9 pt: 3.15 mm per character
  PrintSettings s = A4();
  FieldTexts names = Names();
  names[1] = QStringLiteral("Home_phone_number_long");  // "_" prints as a blank
  names[2] = QStringLiteral("Mobile");
  PrintComposer c(dev, s, {1, 2, 3}, names, false, 4);
  ASSERT_TRUE(c.begin());
  FieldTexts v;
  v[1] = QStringLiteral("line one\r\nline two\nthree");
  v[2] = QString();  // an empty value prints only its label
  v[3] = QString::fromUtf8("北京市海淀区中关村大街一号");
  c.add(v);
  const auto texts = dev.of(DrawOp::Kind::Text);
  ASSERT_EQ(texts.size(), 5u);
  const double r = 171;
  // Label limit 0.15 R = 25.65 mm: 8 characters (25.2 mm) fit.
  EXPECT_EQ(texts[0].text, QStringLiteral("Home pho"));
  // Value limit 0.32 R = 54.72 mm: 17 characters fit; line breaks became blanks.
  EXPECT_EQ(texts[1].text, QStringLiteral("line one line two"));
  EXPECT_EQ(texts[2].text, QStringLiteral("Mobile"));
  EXPECT_EQ(texts[3].text, QStringLiteral("N3"));
  EXPECT_EQ(texts[4].text, QString::fromUtf8("北京市海淀区中关村大街一号"));  // 13 x 3.15 fits
  for (const DrawOp& t : texts) EXPECT_LE(dev.textWidth(t.text), 0.32 * r);

  // The cut keeps surrogate pairs whole.
  dev.setFont(QString(), 10);  // 3.5 mm per UTF-16 unit
  const QString emoji = QString::fromUtf8("ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
  EXPECT_EQ(FitText(dev, emoji, 3.5 * 3.5), QString::fromUtf8("ab"));
  EXPECT_EQ(FitText(dev, emoji, 0.1), QString());
}

}  // namespace
}  // namespace notes::test
