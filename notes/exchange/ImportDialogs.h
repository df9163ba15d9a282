#pragma once
// The import's windows: the format choice (SelDataFormat), the field mapping (fImport) and the
// duplicate question (REP). Each is shown through the dialog host and read afterwards.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/exchange/core/ImportCore.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace notes {

class SelDataFormat : public QDialog {
  Q_OBJECT
 public:
  SelDataFormat(std::vector<ExchangeFormat> formats, QWidget* parent = nullptr);
  // "Cancel" unless Command1 was pressed with a format chosen.
  QString FormatText = QStringLiteral("Cancel");
  QString Filter;

 private:
  std::vector<ExchangeFormat> formats_;
  QComboBox* combo_;
};

class FImport : public QDialog {
  Q_OBJECT
 public:
  // Reads the columns of a table when it is chosen; false (after telling the user) when the
  // table cannot be read.
  using TableLoader = std::function<bool(const QString& table, QStringList& columns)>;

  FImport(const FieldLayout& layout, QWidget* parent = nullptr);
  // Tables in Combo1; fixedTable (2.x) selects the only table and disables the list.
  void setTables(const QStringList& tables, bool fixedTable, TableLoader loader);
  // 2.x files bring their photos from the companion file: no photo target.
  void removePhotoTarget();
  void setFileBased(bool fileBased);  // List1's tag "Y"
  // The mapping a table brings once its columns are read (recognised headers, vCard); the
  // user can still change every entry.
  void setAutoMapping(std::function<FieldMapping()> autoMapping) { autoMapping_ = std::move(autoMapping); }
  void presetMapping(const FieldMapping& mapping);

  QString Tag;  // "Cancel" when cancelled
  QString table() const;
  FieldMapping mapping() const;

  // The controls' actions, for the windows tests as for the buttons.
  void mapSelected();    // Command2
  void unmapSelected();  // Command1
  void chooseTable(int index);

 private:
  void updateButtons();
  FieldLayout layout_;
  TableLoader loader_;
  std::function<FieldMapping()> autoMapping_;
  QComboBox* tables_;
  QListWidget* sources_;  // List1
  QListWidget* mapped_;   // List2
  QListWidget* targets_;  // List3
  QPushButton* map_;
  QPushButton* unmap_;
};

class Rep : public QDialog {
  Q_OBJECT
 public:
  explicit Rep(const QString& label1, QWidget* parent = nullptr);
  int Result = 0;  // 1 skip, 2 update, +10 for apply to all; 0 closed otherwise

 private:
  QCheckBox* all_;
};

}  // namespace notes
