#include "notes/dialogs/BirthdayOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

#include "notes/dialogs/AccessibleNames.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"

namespace notes {
namespace {

const QString kSection = QStringLiteral("Birthdays");

}  // namespace

BirthdaySettings LoadBirthdaySettings(const QString& path) {
  BirthdaySettings s;
  s.showAtStart = IniNumber(ReadIniKey(kSection, QStringLiteral("ShowAtStart"), QStringLiteral("0"), path)) != 0;
  const QString days = ReadIniKey(kSection, QStringLiteral("Days"), QString(), path);
  if (!days.isEmpty()) s.days = std::clamp(IniNumber(days), 0, kBirthdayDaysMax);
  return s;
}

bool SaveBirthdaySettings(const BirthdaySettings& s, const QString& path) {
  bool ok = WriteIniKey(kSection, QStringLiteral("ShowAtStart"), s.showAtStart ? QStringLiteral("1") : QStringLiteral("0"), path);
  ok &= WriteIniKey(kSection, QStringLiteral("Days"), QString::number(std::clamp(s.days, 0, kBirthdayDaysMax)), path);
  return ok;
}

BirthdayOptionsBox::BirthdayOptionsBox(const BirthdaySettings& s, QWidget* parent)
    : QGroupBox(GetText(11687), parent), initial_(s) {
  setObjectName(QStringLiteral("frmBirthdays"));
  atStart_ = new QCheckBox(GetText(11688), this);
  atStart_->setObjectName(QStringLiteral("CkBirthdays"));
  atStart_->setChecked(s.showAtStart);
  days_ = new QSpinBox(this);
  days_->setObjectName(QStringLiteral("TxtBirthdayDays"));
  days_->setRange(0, kBirthdayDaysMax);
  days_->setValue(s.days);
  auto* label = new QLabel(GetText(11692), this);
  label->setObjectName(QStringLiteral("lBirthdayDays"));
  NameByLabel(label, days_);
  // A reader meets the box's own text field too.
  if (auto* edit = days_->findChild<QLineEdit*>()) edit->setAccessibleName(LabelName(label->text()));
  auto* grid = new QGridLayout(this);
  grid->addWidget(atStart_, 0, 0, 1, 3);
  grid->addWidget(label, 1, 0);
  grid->addWidget(days_, 1, 1);
  grid->setColumnStretch(2, 1);
}

BirthdaySettings BirthdayOptionsBox::Settings() const { return {atStart_->isChecked(), days_->value()}; }

}  // namespace notes
