#pragma once
// Names a screen reader reads out: every input control of a window takes the text of the label
// that stands beside it (left of it on the same line, else just above it), and that label gets
// the control as its buddy, so its mnemonic moves the focus there too. Controls that already
// carry a name keep it.

class QWidget;
class QLabel;
class QString;

namespace notes {

// The label's text as a name: without "&", the trailing colon and surrounding blanks.
QString LabelName(const QString& labelText);

// Links label and control and names the control after the label.
void NameByLabel(QLabel* label, QWidget* control);

// Names the input controls of window by the labels beside them (see above).
void ApplyAccessibleNames(QWidget* window);

}  // namespace notes
