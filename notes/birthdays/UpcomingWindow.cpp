#include "notes/birthdays/UpcomingWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogButton.h"
#include "notes/shell/Language.h"

namespace notes {

QStringList UpcomingRowTexts(const UpcomingBirthday& b) {
  // Weekday names from the language tables, Sunday first, so a language file translates them.
  const QStringList weekdays = GetText(11693).split(u'|');
  return {b.date.toString(QStringLiteral("yyyy-MM-dd")),
          weekdays.value(b.date.dayOfWeek() % 7),
          b.daysLeft == 0   ? GetText(11684)
          : b.daysLeft == 1 ? GetText(11870)  // "1 days" reads wrong in English
                            : GetText(11685, QString::number(b.daysLeft)),
          b.listText,
          b.stored,
          b.age < 0 ? QString() : GetText(11686, QString::number(b.age))};
}

UpcomingWindow::UpcomingWindow(const std::vector<UpcomingBirthday>& list, int days, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("fBirthdays"));
  setWindowTitle(GetText(11682));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setAttribute(Qt::WA_DeleteOnClose);

  caption_ = new QLabel(list.empty() ? GetText(11690, QString::number(days)) : GetText(11689, QString::number(days)), this);
  caption_->setObjectName(QStringLiteral("l0"));

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("List"));
  list_->setAccessibleName(GetText(11682));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHeaderLabels(GetText(11683).split(u'|'));
  for (const UpcomingBirthday& b : list) {
    auto* item = new QTreeWidgetItem(list_, UpcomingRowTexts(b));
    item->setData(0, Qt::UserRole, b.id);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
  }
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(true);
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  connect(list_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { emit ShowRecordRequested(item->data(0, Qt::UserRole).toInt()); });

  auto* close = DialogButton(this, "cmdOK", 11001);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  ApplyInterfaceFont(this);
  resize(640, 360);
}

}  // namespace notes
