#pragma once
// Sample address books of fictional people with Chinese and Latin names, realistic field
// contents and a few photos. The same options always give the same book.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "notes/shell/AppState.h"
#include "notes/store/WorkingCopy.h"

namespace notes {

struct SampleOptions {
  int records = 300;
  int photoPercent = 5;
  uint32_t seed = 20020520;
};

// A drawn head-and-shoulders picture as the bytes of a JPEG file (QtGui only, no display).
QByteArray SamplePhoto(uint32_t seed, int width = 120, int height = 150);

// Adds the sample records and value lists to an open book.
EngineError FillSampleBook(Book& book, const FieldLayout& layout, const SampleOptions& options);

// Creates, fills and saves a sample book at path (with the built-in layout).
SaveResult WriteSampleBook(const QString& path, const SampleOptions& options);

}  // namespace notes
