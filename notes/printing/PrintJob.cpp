#include "notes/printing/PrintJob.h"

#include "notes/dialogs/Progress.h"
#include "notes/store/Records.h"

namespace notes {

bool RecordsInRange(const PrintSource& source, PrintRange range, std::vector<int>& ids) {
  ids.clear();
  switch (range) {
    case PrintRange::Current:
      if (source.currentRecordId >= 0) ids.push_back(source.currentRecordId);
      return true;
    case PrintRange::Selected:
      ids = source.selectedIds;
      return true;
    case PrintRange::All: {
      if (!source.db) return false;
      std::vector<ListItem> items;
      if (ListRecords(*source.db, source.recordSource, items)) return false;
      ids.reserve(items.size());
      for (const ListItem& item : items) ids.push_back(item.id);
      return true;
    }
  }
  return false;
}

PrintResult RunPrintJob(PrintDevice& device, const PrintSource& source, const PrintChoice& choice,
                        const FieldLayout& layout, Progress* progress) {
  PrintResult result;
  FieldTexts names;
  for (int i = 1; i <= kFieldCount; ++i) names[i] = layout.FieldNames[i];
  PrintComposer composer(device, choice.settings, choice.order, names, choice.oneColumn, choice.sampleHeight);
  if (!composer.geometry().holdsOneBlock()) {
    result.outcome = PrintOutcome::PageTooSmall;
    return result;
  }
  std::vector<int> ids;
  if (!source.db || !RecordsInRange(source, choice.range, ids)) return result;
  // Read every record before the printer opens, so a failed read leaves no half-printed job.
  std::vector<FieldTexts> records;
  records.reserve(ids.size());
  // Reading and composing each count as half of the work.
  const qint64 steps = qint64(ids.size()) * 2;
  qint64 done = 0;
  auto goOn = [&] { return !progress || progress->step(done++, steps); };
  RecordReader reader(*source.db);
  for (int id : ids) {
    if (!goOn()) {
      result.outcome = PrintOutcome::Cancelled;
      return result;
    }
    RecordData data;
    bool found = false;
    if (reader.read(id, data, &found)) return result;
    if (!found) continue;
    FieldTexts texts;
    for (int i = 1; i <= kFieldCount; ++i) texts[i] = data.fields[i];
    records.push_back(std::move(texts));
  }
  if (records.empty()) {  // nothing left to print: no blank page
    result.outcome = PrintOutcome::Printed;
    return result;
  }
  if (!composer.begin()) return result;
  done = steps - qint64(records.size());
  for (const FieldTexts& r : records) {
    if (!goOn()) {
      device.abort();
      result.outcome = PrintOutcome::Cancelled;
      return result;
    }
    composer.add(r);
  }
  if (!composer.end()) return result;
  result.outcome = PrintOutcome::Printed;
  result.records = int(records.size());
  result.pages = composer.pages();
  return result;
}

}  // namespace notes
