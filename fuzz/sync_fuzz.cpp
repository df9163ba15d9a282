// The bytes are a server's answer to a listing. Checked: reading it never fails hard, and every
// href taken as a card of the collection, once made into the request the sync would send, names
// a place below the collection's path. The hrefs are tried as the answer wrote them too, as a
// link kept in a book could hold anything.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <cstdlib>

#include "notes/sync/DavClient.h"
#include "notes/sync/DavXml.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using notes::sync::DavClient;
  static const QUrl collection(QStringLiteral("http://127.0.0.1:5232/alice/contacts/"));
  const notes::sync::Multistatus m =
      notes::sync::ParseMultistatus(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  for (const notes::sync::DavEntry& e : m.entries) {
    // As an answer's href is taken, and as one a book kept could be written.
    for (const QString& href : {DavClient::normalise(collection, e.href), e.href}) {
      if (!DavClient::insideCollection(collection, href)) continue;
      // The card's address as the sync builds it from the href.
      const QUrl request = DavClient::cardUrl(collection, href);
      const QString sent = request.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
      Check(sent.startsWith(collection.path()) && sent.size() > collection.path().size());
      Check(request.host() == collection.host() && request.port() == collection.port());
    }
  }
  return 0;
}
