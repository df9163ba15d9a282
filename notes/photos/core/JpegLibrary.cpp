#include "notes/photos/core/JpegLibrary.h"

#include <dlfcn.h>
#include <turbojpeg.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <algorithm>

#include "notes/photos/core/cDIBSection.h"

namespace notes {

namespace {

QString ErrorSource() {
  QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  if (exe.isEmpty()) exe = QStringLiteral("notes");
  return exe + QStringLiteral(".mIntelJPEGLibrary");
}

JpegResult Failure(const QString& description, int status) {
  JpegResult r;
  r.errorNumber = kJpegErrorNumber;
  r.errorSource = ErrorSource();
  r.errorDescription = description + QString::number(status);
  return r;
}

JpegResult InitFailure(int status) {
  return Failure(QStringLiteral("Failed to initialise the IJL library: "), status);
}
JpegResult SaveFailure(int status) { return Failure(QStringLiteral("Failed to save to JPG "), status); }

// TurboJPEG, loaded when a photo is first encoded rather than at every start.
struct TurboJpeg {
  decltype(&tjInitCompress) initCompress = nullptr;
  decltype(&tjDestroy) destroy = nullptr;
  decltype(&tjCompress2) compress = nullptr;
  decltype(&tjFree) free = nullptr;
};

const TurboJpeg& turboJpeg() {
  static const TurboJpeg api = [] {
    TurboJpeg t;
    void* library = dlopen(ORVIK_TURBOJPEG_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) return t;
    t.initCompress = reinterpret_cast<decltype(t.initCompress)>(dlsym(library, "tjInitCompress"));
    t.destroy = reinterpret_cast<decltype(t.destroy)>(dlsym(library, "tjDestroy"));
    t.compress = reinterpret_cast<decltype(t.compress)>(dlsym(library, "tjCompress2"));
    t.free = reinterpret_cast<decltype(t.free)>(dlsym(library, "tjFree"));
    if (!t.initCompress || !t.destroy || !t.compress || !t.free) t = TurboJpeg{};
    return t;
  }();
  return api;
}

struct CompressorHandle {
  tjhandle h = turboJpeg().initCompress ? turboJpeg().initCompress() : nullptr;
  ~CompressorHandle() {
    if (h) turboJpeg().destroy(h);
  }
};

}  // namespace

JpegResult EncodeDibAsJpeg(const cDIBSection& image, int quality) {
  CompressorHandle tj;
  if (!tj.h) return InitFailure(-1);
  if (image.IsEmpty()) return SaveFailure(-1);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // The real pitch: rows carry pad bytes, and a pitch of 0 would mean unpadded rows.
  const int rc =
      turboJpeg().compress(tj.h, image.DIBSectionBitsPtr(), image.Width(), image.BytesPerScanLine(), image.Height(),
                  TJPF_BGR, &out, &size, TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP);
  if (rc != 0) {
    turboJpeg().free(out);
    return SaveFailure(rc);
  }
  JpegResult r;
  r.ok = true;
  r.bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
  turboJpeg().free(out);
  return r;
}

JpegResult SaveDibAsJpeg(const cDIBSection& image, const QString& fileName, int quality) {
  JpegResult r = EncodeDibAsJpeg(image, quality);
  if (!r.ok) return r;

  const QFileInfo old(fileName);
  const bool existed = old.exists();
  const QDateTime accessed = existed ? old.fileTime(QFileDevice::FileAccessTime) : QDateTime();
  const QDateTime modified = existed ? old.fileTime(QFileDevice::FileModificationTime) : QDateTime();
  const QFileDevice::Permissions permissions = existed ? old.permissions() : QFileDevice::Permissions();

  // Written beside and renamed over: a failed write leaves the old file as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return SaveFailure(int(file.error()));
  if (file.write(r.bytes) != r.bytes.size()) {
    file.cancelWriting();
    return SaveFailure(int(file.error()));
  }
  if (!file.commit()) return SaveFailure(int(file.error()));

  if (existed) {
    QFile replaced(fileName);
    // Times are set through an open file; a file we may not reopen keeps the new times.
    if (replaced.open(QIODevice::ReadWrite)) {
      if (modified.isValid()) replaced.setFileTime(modified, QFileDevice::FileModificationTime);
      if (accessed.isValid()) replaced.setFileTime(accessed, QFileDevice::FileAccessTime);
      replaced.close();
    }
    replaced.setPermissions(permissions);
  }
  r.bytes.clear();
  return r;
}

PhotoLimits PhotoLimitsFor(int photoQuality) {
  switch (photoQuality) {
    case 1:
      return {60, 12280};
    case 2:
      return {90, 20480};
    default:
      return {75, 15360};
  }
}

JpegResult CompressPhoto(const QImage& picture, int photoQuality) {
  if (picture.isNull()) {
    JpegResult none;
    none.ok = true;
    return none;
  }
  cDIBSection dib;
  if (!dib.CreateFromPicture(picture)) return SaveFailure(-1);
  const PhotoLimits limits = PhotoLimitsFor(photoQuality);
  int q = 100;
  int encodings = 0;
  JpegResult r;
  do {
    q = NextPhotoQuality(q);
    r = EncodeDibAsJpeg(dib, q);
    ++encodings;
    if (!r.ok) break;
  } while (q >= limits.minimumQuality && r.bytes.size() >= limits.sizeLimit);
  r.quality = q;
  r.encodings = encodings;
  return r;
}

}  // namespace notes
