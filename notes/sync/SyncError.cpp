#include "notes/sync/SyncError.h"

#include "notes/shell/Language.h"

namespace notes::sync {

int SyncErrorTextId(SyncErrorKind kind) {
  switch (kind) {
    case SyncErrorKind::None: return 0;
    case SyncErrorKind::Cancelled: return 12760;
    case SyncErrorKind::WrongPassword: return 12761;
    case SyncErrorKind::ServerNotFound: return 12762;
    case SyncErrorKind::Unreachable: return 12763;
    case SyncErrorKind::TimedOut: return 12791;
    case SyncErrorKind::NotCardDav: return 12764;
    case SyncErrorKind::NoAddressBook: return 12765;
    case SyncErrorKind::Certificate: return 12766;
    case SyncErrorKind::Quota: return 12767;
    case SyncErrorKind::Forbidden: return 12768;
    case SyncErrorKind::Server: return 12769;
    case SyncErrorKind::Local: return 12002;
  }
  return 12769;
}

QString SyncErrorMessage(const SyncError& e) {
  switch (e.kind) {
    case SyncErrorKind::Certificate: {
      // Groups of two, as certificate viewers show a fingerprint.
      QString fp;
      for (int i = 0; i < e.fingerprint.size(); i += 2) {
        if (i) fp += QLatin1Char(':');
        fp += QString::fromLatin1(e.fingerprint.mid(i, 2)).toUpper();
      }
      return GetText(12766, fp);
    }
    case SyncErrorKind::Server:
      return GetText(12769, QString::number(e.httpStatus) + (e.detail.isEmpty() ? QString() : QStringLiteral(" ") + e.detail));
    case SyncErrorKind::Unreachable:
    case SyncErrorKind::ServerNotFound:
    case SyncErrorKind::TimedOut:
      return GetText(SyncErrorTextId(e.kind), e.detail);
    default:
      return GetText(SyncErrorTextId(e.kind));
  }
}

}  // namespace notes::sync
