#pragma once
// The birthday reminder's two settings and their box in the options dialog: whether the
// upcoming-birthdays window opens at start-up, and how many days ahead it looks. Kept in the
// settings file, section "Birthdays" (keys ShowAtStart 0/1, Days).

#include <QGroupBox>

class QCheckBox;
class QSpinBox;

namespace notes {

constexpr int kBirthdayDaysDefault = 30;
constexpr int kBirthdayDaysMax = 366;

struct BirthdaySettings {
  bool showAtStart = false;
  int days = kBirthdayDaysDefault;  // 0 to 366
  friend bool operator==(const BirthdaySettings&, const BirthdaySettings&) = default;
};

BirthdaySettings LoadBirthdaySettings(const QString& path);
bool SaveBirthdaySettings(const BirthdaySettings& s, const QString& path);

class BirthdayOptionsBox final : public QGroupBox {
  Q_OBJECT
 public:
  explicit BirthdayOptionsBox(const BirthdaySettings& s, QWidget* parent = nullptr);
  BirthdaySettings Settings() const;
  // Whether the user changed anything: only then are the keys written.
  bool Changed() const { return Settings() != initial_; }

 private:
  BirthdaySettings initial_;
  QCheckBox* atStart_ = nullptr;
  QSpinBox* days_ = nullptr;
};

}  // namespace notes
