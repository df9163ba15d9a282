#pragma once
// The preview of a text or xBase file before its columns are mapped: the first rows as they
// decode, with a choice of encoding (and, for text files, of delimiter) when the guess is wrong.

#include <QDialog>
#include <QString>

class QComboBox;
class QPlainTextEdit;

namespace notes {

class FPreview : public QDialog {
  Q_OBJECT
 public:
  // textFile: a delimited text file (else an xBase table, which has no delimiter).
  FPreview(const QString& file, bool textFile, QWidget* parent = nullptr);
  QString Tag;  // "Cancel" when cancelled

  // The choice: empty encoding / null delimiter for the detected ones.
  QString encoding() const;
  QChar delimiter() const;
  QString previewText() const;  // what the box shows
  void choose(const QString& encoding, QChar delimiter);

 private:
  void refresh();
  QString file_;
  bool textFile_;
  QComboBox* encodings_;
  QComboBox* delimiters_;
  QPlainTextEdit* preview_;
};

}  // namespace notes
