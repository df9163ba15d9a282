#pragma once
// JPEG output of photos over TurboJPEG, and the compression loop that turns a record's photo
// into the bytes stored with it. Failures come back in the result, never as exceptions.

#include <QByteArray>
#include <QString>

class QImage;

namespace notes {

class cDIBSection;

constexpr int kJpegErrorNumber = 26001;

struct JpegResult {
  bool ok = false;
  // On failure: 26001, "<program>.mIntelJPEGLibrary" and one of the two descriptions
  // ("Failed to initialise the IJL library: <status>", "Failed to save to JPG <status>").
  int errorNumber = 0;
  QString errorSource;
  QString errorDescription;
  QByteArray bytes;   // the encoded image (in-memory calls only)
  int quality = 0;    // CompressPhoto: the quality of the bytes returned
  int encodings = 0;  // CompressPhoto: how many encodings ran
};

// Encodes image (bottom-up BGR rows with their padding, as they are) at quality 1-100 (values
// outside are clamped) into memory.
JpegResult EncodeDibAsJpeg(const cDIBSection& image, int quality);

// Writes image as a JPEG file. A file replaced keeps its access and modification times and its
// permissions. The old file is replaced only once the new one is complete.
JpegResult SaveDibAsJpeg(const cDIBSection& image, const QString& fileName, int quality);

// Minimum quality and size limit of a PhotoQuality setting: 1 -> 60 / 12280 bytes,
// 2 -> 90 / 20480, any other value -> 75 / 15360.
struct PhotoLimits {
  int minimumQuality;
  int sizeLimit;
};
PhotoLimits PhotoLimitsFor(int photoQuality);

// The next quality of the loop: floor(q x 0.94), so 94, 88, 82, 77, 72, 67, 62, 58, ... from 100.
constexpr int NextPhotoQuality(int q) { return q * 94 / 100; }

// The photo of a record as stored: encodes picture at falling qualities until the result is
// shorter than the setting's size limit, or a quality below its minimum was tried (that result is
// kept even when still too large). Entirely in memory: a protected book's photos never reach the
// disk in the clear. A null picture gives ok with empty bytes and no encoding.
JpegResult CompressPhoto(const QImage& picture, int photoQuality);

}  // namespace notes
