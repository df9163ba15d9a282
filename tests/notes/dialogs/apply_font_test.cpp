#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/shell/InterfaceFont.h"

namespace notes {
namespace {

TEST(ApplyInterfaceFont, TextControlsTakeTheFontOtherKindsAndTheToolbarDoNot) {
  QString face = QStringLiteral("WenQuanYi Micro Hei");
  int charset = 134;
  SetInterfaceFont(face, charset);
  QDialog d;
  auto* box = new QGroupBox(&d);
  QWidget* controls[] = {
      new QLabel(box),      new QLineEdit(box), new QComboBox(box),    new QListWidget(box),
      new QPushButton(box), new QCheckBox(box), new QRadioButton(box), box};
  auto* progress = new QProgressBar(&d);
  auto* bar = new QToolBar(&d);
  auto* tool = new QToolButton(bar);
  const QFont before = progress->font();
  ApplyInterfaceFont(&d);
  for (QWidget* w : controls) {
    EXPECT_EQ(w->font().family(), face) << w->metaObject()->className();
    EXPECT_EQ(w->font().pointSize(), 9) << w->metaObject()->className();
  }
  EXPECT_EQ(progress->font(), before);
  EXPECT_FALSE(tool->testAttribute(Qt::WA_SetFont));
  ApplyInterfaceFont(nullptr);  // harmless
}

}  // namespace
}  // namespace notes
