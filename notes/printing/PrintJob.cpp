#include "notes/printing/PrintJob.h"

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
                        const FieldLayout& layout) {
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
  for (int id : ids) {
    RecordData data;
    bool found = false;
    if (ReadRecord(*source.db, id, data, &found)) return result;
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
  for (const FieldTexts& r : records) composer.add(r);
  if (!composer.end()) return result;
  result.outcome = PrintOutcome::Printed;
  result.records = int(records.size());
  result.pages = composer.pages();
  return result;
}

}  // namespace notes
