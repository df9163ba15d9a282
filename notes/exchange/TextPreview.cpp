#include "notes/exchange/TextPreview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/XbaseFile.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"

namespace notes {

namespace {
constexpr int kPreviewRows = 8;
}

FPreview::FPreview(const QString& file, bool textFile, QWidget* parent)
    : QDialog(parent), file_(file), textFile_(textFile) {
  setObjectName(QStringLiteral("fPreview"));
  setWindowTitle(TitleText());
  encodings_ = new QComboBox(this);
  encodings_->setObjectName(QStringLiteral("Encoding"));
  encodings_->addItem(GetText(11596), QString());
  for (const QString& e : TextEncodings()) encodings_->addItem(e, e);
  delimiters_ = new QComboBox(this);
  delimiters_->setObjectName(QStringLiteral("Delimiter"));
  delimiters_->addItem(GetText(11596), QString());
  delimiters_->addItem(GetText(11597), QStringLiteral(","));
  delimiters_->addItem(GetText(11598), QStringLiteral("\t"));
  delimiters_->addItem(GetText(11599), QStringLiteral(";"));
  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName(QStringLiteral("Preview"));
  preview_->setReadOnly(true);
  preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
  preview_->setMinimumSize(520, 180);
  auto* ok = new QPushButton(GetText(11001), this);
  ok->setObjectName(QStringLiteral("Ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(GetText(11002), this);
  cancel->setObjectName(QStringLiteral("Cancel"));

  auto* form = new QFormLayout;
  form->addRow(GetText(11594), encodings_);
  if (textFile_) form->addRow(GetText(11595), delimiters_);
  else delimiters_->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(new QLabel(GetText(11600), this));
  layout->addWidget(preview_);
  layout->addLayout(buttons);
  encodings_->setAccessibleName(GetText(11594));
  delimiters_->setAccessibleName(GetText(11595));
  preview_->setAccessibleName(GetText(11600));

  connect(encodings_, &QComboBox::currentIndexChanged, this, &FPreview::refresh);
  connect(delimiters_, &QComboBox::currentIndexChanged, this, &FPreview::refresh);
  connect(ok, &QPushButton::clicked, this, [this] {
    Tag.clear();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &FPreview::reject);
  connect(this, &QDialog::rejected, this, [this] { Tag = QStringLiteral("Cancel"); });
  ApplyInterfaceFont(this);
  refresh();
}

QString FPreview::encoding() const { return encodings_->currentData().toString(); }

QChar FPreview::delimiter() const {
  const QString d = delimiters_->currentData().toString();
  return d.isEmpty() ? QChar() : d.front();
}

QString FPreview::previewText() const { return preview_->toPlainText(); }

void FPreview::choose(const QString& encoding, QChar delimiter) {
  const int e = encodings_->findData(encoding);
  if (e >= 0) encodings_->setCurrentIndex(e);
  const int d = delimiters_->findData(delimiter.isNull() ? QString() : QString(delimiter));
  if (d >= 0) delimiters_->setCurrentIndex(d);
}

void FPreview::refresh() {
  QStringList lines;
  if (textFile_) {
    TextFileReader reader;
    if (reader.open(file_, {encoding(), delimiter()}).ok()) {
      QStringList record;
      for (int i = 0; i < kPreviewRows && reader.next(record); ++i) {
        // A line break inside a value is shown as a mark, so each record keeps one line.
        for (QString& field : record) field.replace(QStringLiteral("\r\n"), QStringLiteral("↵")).replace(u'\n', QStringLiteral("↵"));
        lines << record.join(QStringLiteral(" | "));
      }
      // Show what was detected, so the user sees what "detect" chose.
      const TextReadInfo& info = reader.info();
      if (encoding().isEmpty()) encodings_->setItemText(0, GetText(11596) + QStringLiteral(" (") + info.encoding + u')');
      const QString d = info.delimiter == u'\t' ? GetText(11598) : info.delimiter == u';' ? GetText(11599) : GetText(11597);
      if (delimiter().isNull()) delimiters_->setItemText(0, GetText(11596) + QStringLiteral(" (") + d + u')');
    }
  } else {
    XbaseTableReader reader;
    if (reader.open(file_, encoding()).ok()) {
      QStringList names;
      for (const SourceColumn& c : reader.columns()) names << c.name;
      lines << names.join(QStringLiteral(" | "));
      std::vector<QVariant> row;
      for (int r = 1; r < kPreviewRows && reader.next(row); ++r) {
        QStringList values;
        for (const QVariant& v : row) values << ValueText(v);
        lines << values.join(QStringLiteral(" | "));
      }
      if (encoding().isEmpty())
        encodings_->setItemText(0, GetText(11596) + QStringLiteral(" (") + reader.info().encoding + u')');
    }
  }
  preview_->setPlainText(lines.join(u'\n'));
}

}  // namespace notes
