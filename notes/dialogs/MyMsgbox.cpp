#include "notes/dialogs/MyMsgbox.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/MessageIcons.h"
#include "notes/shell/Language.h"

namespace notes {
namespace {

QRect toPixels(const QRect& twips) {
  auto px = [](int t) { return (t + kTwipsPerPixel / 2) / kTwipsPerPixel; };
  return QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
}

// A word wider than the label (a long path or address in the prompt) would be cut off at the
// label's edge, hiding the rest of the message: such words get zero-width break points between
// their characters so they wrap like the rest of the text.
QString breakableText(const QString& text, const QFontMetrics& fm, int width) {
  static const QChar kBreak(0x200B);
  QString out;
  out.reserve(text.size());
  // Pieces between the places where a line may break anyway (after a blank, between two Chinese
  // characters, ...): only a piece wider than the label needs more.
  QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
  qsizetype start = 0;
  for (qsizetype end = lines.toNextBoundary(); end > start; end = lines.toNextBoundary()) {
    const QString piece = text.mid(start, end - start);
    if (fm.horizontalAdvance(piece.trimmed()) <= width) {
      out += piece;
    } else {
      // Between whole characters only, so no accent or surrogate pair is torn apart.
      QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, piece);
      qsizetype from = 0;
      for (qsizetype to = chars.toNextBoundary(); to > from; to = chars.toNextBoundary()) {
        out += piece.mid(from, to - from);
        if (to < piece.size() && !piece[to].isSpace()) out += kBreak;
        from = to;
      }
    }
    start = end;
  }
  return out;
}

}  // namespace

MyMsgbox::MyMsgbox(const QString& prompt, int style, const QString& title, QWidget* parent)
    : QDialog(parent), prompt_(prompt), style_(style) {
  setObjectName(QStringLiteral("MyMsgbox"));
  setWindowTitle(title.isEmpty() ? QStringLiteral("Orvik Notes") : title);
  setWindowModality(Qt::ApplicationModal);
  setSizeGripEnabled(false);

  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("Label1"));
  // Prompts carry file names and field values: never let them be read as markup.
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setText(prompt);
  image_ = new QLabel(this);
  image_->setObjectName(QStringLiteral("Image1"));

  geometry_ = LayOutMessageBox(style, 0, 0);  // the button set, to create the buttons
  for (size_t i = 0; i < geometry_.buttons.size(); ++i) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("BTN%1").arg(i));
    b->setText(GetText(geometry_.buttons[i].captionId));
    connect(b, &QPushButton::clicked, this, [this, i] { press(int(i)); });
    buttons_.append(b);
  }
  // Yes + No offers no way out but its two buttons.
  if (geometry_.buttonSet == 4) setWindowFlag(Qt::WindowCloseButtonHint, false);
  ApplyInterfaceFont(this);
  layOut();
}

void MyMsgbox::layOut() {
  const QFontMetrics fm(label_->font());
  QString text = prompt_;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  const QStringList lines = text.split(QLatin1Char('\n'));
  int width = 0;
  for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
  const int height = lines.size() == 1 ? fm.height() : int(lines.size()) * fm.lineSpacing();
  geometry_ = LayOutMessageBox(style_, width * kTwipsPerPixel, height * kTwipsPerPixel);

  label_->setWordWrap(geometry_.wrap);
  label_->setGeometry(toPixels(geometry_.label));
  label_->setText(geometry_.wrap ? breakableText(prompt_, fm, label_->width()) : prompt_);
  image_->setVisible(geometry_.icon != 0);
  if (geometry_.icon) {
    image_->setGeometry(toPixels(geometry_.image));
    image_->setPixmap(MessageIcon(geometry_.icon, image_->width(), devicePixelRatioF()));
  }
  for (int i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setGeometry(toPixels(geometry_.buttons[size_t(i)].rect));
    buttons_[i]->setAutoDefault(false);
    buttons_[i]->setDefault(i == geometry_.defaultButton);
  }
  buttons_[geometry_.defaultButton]->setFocus();
  const QRect client = toPixels(QRect(0, 0, geometry_.clientWidth, geometry_.clientHeight));
  setFixedSize(client.size());
}

void MyMsgbox::press(int index) {
  answer_ = MessageBoxResult(style_, index);
  done(answer_);
}

void MyMsgbox::reject() {
  // Escape means Cancel where there is one, No in a plain question, OK where it is alone.
  switch (geometry_.buttonSet) {
    case 1:
    case 3:
      answer_ = 2;
      break;
    case 4:
      answer_ = 7;
      break;
    default:
      answer_ = 1;
      break;
  }
  done(answer_);
}

namespace {

// The letter after the "&" of a caption ("是(&Y)" gives "y"); empty when it has none.
QString mnemonicOf(const QString& caption) {
  for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf(u'&', i + 2)) {
    if (caption[i + 1] != u'&') return caption.mid(i + 1, 1).toLower();
  }
  return {};
}

}  // namespace

void MyMsgbox::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  const QString typed = event->text().toLower();
  // Alt + letter is the buttons' own shortcut; it only gets here when the box is not the active
  // window, and means the same.
  if ((mods == Qt::NoModifier || mods == Qt::AltModifier) && typed.size() == 1 && typed[0].isLetterOrNumber()) {
    // The captions' own letters first, whatever the interface language marks; then Y and N for
    // Yes and No, which every user of a question box expects.
    for (int i = 0; i < buttons_.size(); ++i)
      if (mnemonicOf(buttons_[i]->text()) == typed) return press(i);
    for (int i = 0; i < buttons_.size(); ++i) {
      const int result = MessageBoxResult(style_, i);
      if ((result == 6 && typed == u"y") || (result == 7 && typed == u"n")) return press(i);
    }
  }
  QDialog::keyPressEvent(event);
}

}  // namespace notes
