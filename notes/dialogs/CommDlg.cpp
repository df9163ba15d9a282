#include "notes/dialogs/CommDlg.h"

#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>

#include "notes/dialogs/DialogHost.h"
#include "notes/shell/Settings.h"

namespace notes {

QStringList QtNameFilters(const QString& oldFilter) {
  QStringList parts = oldFilter.split(QLatin1Char('|'));
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();  // the closing bar
  QStringList filters;
  // A description without its pattern (an odd part at the end) is dropped, as the old dialog did.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (!p.trimmed().isEmpty()) patterns << p.trimmed();
    if (patterns.isEmpty()) continue;
    // Qt takes the patterns from the last parenthesis of the text: put them there, in Qt's form,
    // in place of the pattern list the old description already shows.
    QString description = parts[i].trimmed();
    static const QRegularExpression shown(QStringLiteral("\\s*\\(\\s*\\*[^()]*\\)$"));
    description.remove(shown);
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

DialogOutcome CommDlg::Action(int action) {
  switch (action) {
    case kOpen:
      return fileDialog(false);
    case kSave:
      return fileDialog(true);
    case kColor:
      return colorDialog();
    case kFont:
      return fontDialog();
    default:
      return DialogOutcome::Unavailable;
  }
}

DialogOutcome CommDlg::fileDialog(bool save) {
  FileRequest r;
  r.kind = save ? FileRequest::Kind::Save : FileRequest::Kind::Open;
  r.title = DialogTitle;
  r.filter = Filter;
  r.filterIndex = FilterIndex;
  r.defaultExt = DefaultExt;
  r.initialDir = InitDir;
  r.fileName = FileName;
  r.flags = flags;
  r.owner = Owner;
  std::optional<QString> chosen = Host().file(r);
  if (!chosen || chosen->isEmpty()) return DialogOutcome::Cancelled;
  QString path = *chosen;
  const QFileInfo info(path);
  QString ext = DefaultExt;
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  if (!ext.isEmpty() && info.suffix().isEmpty() && !path.endsWith(QLatin1Char('.'))) {
    const QString withExt = path + QLatin1Char('.') + ext;
    // On opening, a typed name that exists as it is stays as it is.
    if (save || QFileInfo::exists(withExt) || !QFileInfo::exists(path)) path = withExt;
  }
  FileName = path;
  FileTitle = QFileInfo(path).fileName();
  return DialogOutcome::Done;
}

DialogOutcome CommDlg::colorDialog() {
  // Flag 1 starts from RGBResult; without it the dialog starts from black.
  const QColor initial = (flags & 1) ? ColourFromBgr(RGBResult) : QColor(Qt::black);
  std::optional<QColor> chosen = Host().color(initial);
  if (!chosen || !chosen->isValid()) return DialogOutcome::Cancelled;
  RGBResult = BgrFromColour(*chosen);
  return DialogOutcome::Done;
}

DialogOutcome CommDlg::fontDialog() {
  QFont initial(FontName);
  if (FontSize > 0) initial.setPointSize(FontSize);
  initial.setBold(Bold);
  initial.setItalic(Italic);
  initial.setUnderline(Underline);
  initial.setStrikeOut(StrikeThru);
  std::optional<QFont> chosen = Host().font(initial);
  if (!chosen) return DialogOutcome::Cancelled;
  FontName = chosen->family();
  if (chosen->pointSize() > 0) FontSize = chosen->pointSize();
  Bold = chosen->bold();
  Italic = chosen->italic();
  Underline = chosen->underline();
  StrikeThru = chosen->strikeOut();
  return DialogOutcome::Done;
}

QString ShowOpenDialog(const QString& filter, const QString& defaultExt) {
  CommDlg d;
  d.Filter = filter;
  d.flags = kOfnFileMustExist | kOfnHideReadOnly;  // 0x1004
  d.DefaultExt = defaultExt;
  return d.Action(CommDlg::kOpen) == DialogOutcome::Done ? d.FileName : QString();
}

QString ShowSaveDialog(const QString& initDir, const QString& filter, const QString& defaultExt) {
  CommDlg d;
  d.InitDir = initDir;
  d.FileName.clear();
  d.Filter = filter;
  d.flags = 0x88806;  // explorer style, no read-only result, path must exist, hide read-only, ask before
                      // overwriting
  d.DefaultExt = defaultExt;
  return d.Action(CommDlg::kSave) == DialogOutcome::Done ? d.FileName : QString();
}

std::optional<uint32_t> ShowColorDialog(std::optional<uint32_t> initial) {
  CommDlg d;
  if (initial) d.RGBResult = *initial;
  d.flags = 1;
  if (d.Action(CommDlg::kColor) != DialogOutcome::Done) return std::nullopt;
  return d.RGBResult;
}

}  // namespace notes
