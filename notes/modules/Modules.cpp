#include "notes/modules/Modules.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/Language.h"

namespace notes {

namespace {

SyncFeature* providedSync = nullptr;
PrintFeature* providedPrint = nullptr;

QString ModulePath(const char* file) {
  // applicationDirPath() comes from the executable's own path (/proc/self/exe), absolute.
  return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(file);
}

bool WritableByOthers(const QFileInfo& info) { return info.permissions() & QFileDevice::WriteOther; }

// The module's factory, or nullptr with why not (in the interface language where it is ours).
void* LoadFactory(const QString& path, const char* symbol, QString& why) {
  const QFileInfo file(path);
  if (!file.isFile()) {
    why = GetText(12624);
    return nullptr;
  }
  // Code anyone may swap is not run.
  if (WritableByOthers(file) || WritableByOthers(QFileInfo(file.absolutePath()))) {
    why = GetText(12626);
    return nullptr;
  }
  // RTLD_NOW: a module that does not fit this executable fails here, not halfway through a job.
  // A loaded module stays loaded: its code is in use until the program ends.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    why = QString::fromLocal8Bit(dlerror());
    return nullptr;
  }
  void* factory = dlsym(handle, symbol);
  if (!factory) why = GetText(12625);
  return factory;
}

template <typename Feature>
Feature* Load(const QString& path, const char* symbol, QString& why) {
  using Factory = Feature* (*)(int);
  void* factory = LoadFactory(path, symbol, why);
  if (!factory) return nullptr;
  Feature* feature = reinterpret_cast<Factory>(factory)(kFeatureInterfaceVersion);
  if (!feature) why = GetText(12625);
  return feature;
}

void TellUnavailable(int textId, const QString& path, const QString& why) {
  MessageRequest r;
  r.textId = textId;
  r.arg = path;
  r.prompt = GetText(textId, path).replace(QLatin1String("%2"), why);
  r.style = kIconError;
  r.title = QStringLiteral("Orvik Notes");
  Host().message(r);
}

template <typename Feature>
Feature* Obtain(Feature* provided, Feature*& loaded, const QString& path, const char* symbol, int textId) {
  if (provided) return provided;
  if (loaded) return loaded;
  QString why;
  loaded = Load<Feature>(path, symbol, why);
  if (!loaded) TellUnavailable(textId, path, why);
  return loaded;
}

SyncFeature* loadedSync = nullptr;
PrintFeature* loadedPrint = nullptr;

}  // namespace

QString SyncModulePath() { return ModulePath("orvik-notes-sync.so"); }
QString PrintModulePath() { return ModulePath("orvik-notes-print.so"); }

SyncFeature* Sync() { return Obtain(providedSync, loadedSync, SyncModulePath(), kSyncFeatureSymbol, 12623); }
PrintFeature* Print() { return Obtain(providedPrint, loadedPrint, PrintModulePath(), kPrintFeatureSymbol, 12622); }

void ProvideSync(SyncFeature* feature) { providedSync = feature; }
void ProvidePrint(PrintFeature* feature) { providedPrint = feature; }

QStringList LoadModulesQuietly() {
  QStringList failures;
  QString why;
  if (!loadedSync && !(loadedSync = Load<SyncFeature>(SyncModulePath(), kSyncFeatureSymbol, why)))
    failures << SyncModulePath() + QStringLiteral(": ") + why;
  if (!loadedPrint && !(loadedPrint = Load<PrintFeature>(PrintModulePath(), kPrintFeatureSymbol, why)))
    failures << PrintModulePath() + QStringLiteral(": ") + why;
  return failures;
}

}  // namespace notes
