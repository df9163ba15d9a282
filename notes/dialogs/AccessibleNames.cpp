#include "notes/dialogs/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <limits>

namespace notes {
namespace {

bool isInput(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

// A line edit inside a combo box or spin box is named through its owner.
bool isPart(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) return true;
  return false;
}

QRect rectIn(QWidget* w, QWidget* root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

}  // namespace

QString LabelName(const QString& labelText) {
  QString t = labelText;
  t.remove(QLatin1Char('&'));
  t = t.trimmed();
  while (t.endsWith(QLatin1Char(':')) || t.endsWith(QChar(0xFF1A))) t.chop(1);
  // Field names are spaced with ideographic blanks ("姓　　名"); a reader reads them better whole.
  t.remove(QChar(0x3000));
  return t.trimmed();
}

void NameByLabel(QLabel* label, QWidget* control) {
  if (!label || !control) return;
  label->setBuddy(control);
  const QString name = LabelName(label->text());
  if (!name.isEmpty()) control->setAccessibleName(name);
}

void ApplyAccessibleNames(QWidget* window) {
  if (!window) return;
  if (QLayout* l = window->layout()) l->activate();
  const QList<QLabel*> labels = window->findChildren<QLabel*>();
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!isInput(w) || isPart(w) || !w->accessibleName().isEmpty()) continue;
    const QRect r = rectIn(w, window);
    QLabel* best = nullptr;
    int bestScore = std::numeric_limits<int>::max();
    for (QLabel* label : labels) {
      if (label->text().trimmed().isEmpty() || label->buddy() || label->pixmap().cacheKey() != 0) continue;
      if (label->parentWidget() != w->parentWidget()) continue;
      const QRect lr = rectIn(label, window);
      int score;
      if (lr.right() <= r.left() + 4 && lr.bottom() >= r.top() - 4 && lr.top() <= r.bottom() + 4)
        score = r.left() - lr.right();  // left of it on the same line
      else if (lr.bottom() <= r.top() + 4 && lr.left() <= r.left() + 40 && lr.right() >= r.left() - 4)
        score = 1000 + r.top() - lr.bottom();  // just above it
      else
        continue;
      if (score < bestScore) {
        bestScore = score;
        best = label;
      }
    }
    if (best) {
      NameByLabel(best, w);
      continue;
    }
    // A control alone in a titled group takes the group's title.
    if (auto* box = qobject_cast<QGroupBox*>(w->parentWidget()); box && !box->title().isEmpty())
      w->setAccessibleName(LabelName(box->title()));
  }
}

}  // namespace notes
