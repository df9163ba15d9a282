// The Print command end to end: the printer dialog and PrePrint through the dialog host, the
// pages written by a real printer (PDF).

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

#include "notes/dialogs/MessageBox.h"
#include "notes/printing/PrePrint.h"
#include "notes/printing/PrintRecords.h"
#include "notes/printing/PrinterDevice.h"
#include "tests/notes/printing/PrintFixture.h"

namespace notes::test {
namespace {

class PrintFlowTest : public PrintFixture {
 protected:
  // The printer dialog answered as a user choosing "print to file" would.
  void choosePdf(const QString& file) {
    host.answerDialog(QStringLiteral("PrintDlg"), [file](QDialog& d) {
      auto* dialog = qobject_cast<QPrintDialog*>(&d);
      EXPECT_NE(dialog, nullptr);
      if (!dialog) return int(QDialog::Rejected);
      dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog->printer()->setOutputFileName(file);
      dialog->printer()->setPageSize(QPageSize(QPageSize::A4));
      return int(QDialog::Accepted);
    });
  }
  void pressStart() {
    host.answerDialog(QStringLiteral("PrePrint"), [](QDialog& d) {
      d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
      return d.result();
    });
  }
  static QString pdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
  }
};

TEST_F(PrintFlowTest, PrintsChineseRecordsToPdf) {
  std::vector<int> ids = addRecords(3);
  RecordData r;
  r.fields[3] = QString::fromUtf8("张三");
  r.fields[1] = QString::fromUtf8("小张");
  r.fields[9] = QString::fromUtf8("海淀区");
  r.fields[22] = QString::fromUtf8("第一行\n第二行");
  ASSERT_TRUE(WriteRecord(book.db(), App().layout, r).ok());

  const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
  choosePdf(pdf);
  pressStart();
  ASSERT_TRUE(PrintRecords(source(-1, {})));
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains(QString::fromUtf8("张三"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("海淀区")));
  EXPECT_TRUE(text.contains(QStringLiteral("name2")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("出生日期")));  // a label

  // On request the sample is kept, to look at.
  const QString keep = qEnvironmentVariable("ORVIK_PRINT_SAMPLE");
  if (!keep.isEmpty()) {
    QFile::remove(keep);
    QFile::copy(pdf, keep);
  }
}

TEST_F(PrintFlowTest, DeviceMeasuresInMillimetresAtEverySize) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("m.pdf")));
  PrinterDevice device(printer);
  // A full-width character is one em: the sample of six is 6 x size x 25.4 / 72 mm wide, also at
  // the small sizes where a few device pixels per em would be rounded.
  for (int points : {7, 9, 18}) {
    device.setFont(kCjkFace, points);
    const double em = points * 25.4 / 72;
    EXPECT_NEAR(device.textWidth(QString::fromUtf8("扩展查询范围")), 6 * em, 0.01 * 6 * em) << points;
    EXPECT_GT(device.textHeight(QString()), em);
    EXPECT_LT(device.textHeight(QString()), 1.6 * em);
  }
  EXPECT_NEAR(device.printableWidth(), printer.pageRect(QPrinter::Millimeter).width(), 1e-9);
}

TEST_F(PrintFlowTest, PaperAndSettingsStartFromThePrinter) {
  addRecords(1);
  const QString pdf = dir.filePath(QStringLiteral("a5.pdf"));
  host.answerDialog(QStringLiteral("PrintDlg"), [pdf](QDialog& d) {
    QPrinter* p = static_cast<QPrintDialog&>(d).printer();
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(pdf);
    p->setPageSize(QPageSize(QPageSize::A5));
    p->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    return int(QDialog::Accepted);
  });
  host.answerDialog(QStringLiteral("PrePrint"), [](QDialog& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("Tx0"))->text(), QStringLiteral("128.0"));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("Tx1"))->text(), QStringLiteral("190.0"));
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(PrintRecords(source(-1, {})));
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintFlowTest, CancelledPrinterDialogAndEmptyListStop) {
  addRecords(1);
  host.answerDialog(QStringLiteral("PrintDlg"), [](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_FALSE(PrintRecords(source(-1, {})));  // no PrePrint asked for

  const QString pdf = dir.filePath(QStringLiteral("none.pdf"));
  choosePdf(pdf);
  host.answerMessage(kResultOk, 12035);
  EXPECT_FALSE(PrintRecords(source(-1, {}, QStringLiteral("Select * from txl where [F03] = 'nobody'"))));
  EXPECT_EQ(host.asked().back().style, kIconError);
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintFlowTest, ProgressCountsReadingAndComposingAndCancelWithdrawsThePdf) {
  addRecords(40);
  const QString pdf = dir.filePath(QStringLiteral("progress.pdf"));
  choosePdf(pdf);
  pressStart();
  ASSERT_TRUE(PrintRecords(source(-1, {})));
  ASSERT_EQ(host.progressSeen().size(), 1u);
  EXPECT_EQ(host.progressSeen()[0].title, QStringLiteral("打印记录"));
  EXPECT_EQ(host.progressSeen()[0].steps, 80);  // each record read, then composed
  EXPECT_EQ(host.progressSeen()[0].lastTotal, 80);
  EXPECT_TRUE(QFile::exists(pdf));

  // Cancelled while composing: no file is left, the set-up dialog closes, nothing to report.
  QFile::remove(pdf);
  choosePdf(pdf);
  pressStart();
  host.cancelProgressAt(60);
  EXPECT_FALSE(PrintRecords(source(-1, {})));
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(host.messageIds(), std::vector<int>{});
}

}  // namespace
}  // namespace notes::test
