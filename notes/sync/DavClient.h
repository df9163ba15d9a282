#pragma once
// A small blocking WebDAV/CardDAV client over QNetworkAccessManager. Each call runs its own
// event loop, so the client lives on the thread that made it (the sync worker, or the command
// line tool's main thread). HTTPS uses the system's certificates; a certificate the system does
// not trust passes only when its SHA-256 fingerprint is the one the user accepted.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <memory>
#include <vector>

#include "notes/sync/DavXml.h"
#include "notes/sync/SyncError.h"

class QNetworkAccessManager;

namespace notes::sync {

struct HttpResult {
  int status = 0;  // HTTP status, 0 when no answer came
  QByteArray body;
  QByteArray etag;
  QUrl url;        // the URL finally answered (after redirects)
  QString location;
  SyncError error;  // transport-level failure (no answer, certificate, cancel)
};

struct Credentials {
  QString user;
  QString password;
  QByteArray trustedFingerprint;  // hex SHA-256 of a certificate the user accepted, or empty
};

// An address book found on the server.
struct AddressBookInfo {
  QUrl url;
  QString displayName;
};

struct DiscoveryResult {
  SyncError error;
  QUrl principal;
  QUrl home;
  std::vector<AddressBookInfo> books;
};

// One card in a listing.
struct CardRef {
  QString href;  // normalised path (see DavClient::normalise)
  QByteArray etag;
};

struct ListingResult {
  SyncError error;
  std::vector<CardRef> cards;
  QString ctag;
};

struct SyncCollectionResult {
  SyncError error;
  bool tokenRefused = false;  // the server no longer knows the token: list everything again
  std::vector<CardRef> changed;
  QStringList removed;
  QString token;
};

struct FetchedCard {
  QString href;
  QByteArray etag;
  QByteArray data;
};

struct PutResult {
  SyncError error;
  int status = 0;
  QByteArray etag;  // the new ETag when the server told it
};

// A request sent and not waited for yet (DavClient::startMultiget); dropping it aborts it.
class PendingRequest {
 public:
  ~PendingRequest();

 private:
  friend class DavClient;
  struct Flight;
  std::unique_ptr<Flight> flight_;
};

class DavClient {
 public:
  explicit DavClient(const Credentials& credentials);
  ~DavClient();

  void setCancelFlag(const std::atomic_bool* cancel) { cancel_ = cancel; }
  // How long a request may go without a byte from the server before it fails as TimedOut.
  void setTimeout(int ms) { timeoutMs_ = ms; }
  // The largest answer taken from the server; a longer one (or one that says it will be) is
  // broken off and fails as a server error, so a broken or hostile server cannot fill the memory.
  void setAnswerLimit(qint64 bytes) { answerLimit_ = bytes; }
  static constexpr qint64 kAnswerLimit = qint64(512) << 20;
  // Counts the requests sent, for a progress window that has no total to show.
  void setSentCounter(std::atomic_int* sent) { sent_ = sent; }
  // The server the credentials belong to (as the user typed it): the user name and password
  // go only to that host and port (or from http up to https on the same host), never to
  // another one a redirect or an answer points at. Without it, the host of the first request.
  void setServer(const QString& serverAddress);

  // One request; follows up to five redirects for PROPFIND/GET/REPORT.
  HttpResult send(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                  const QList<QPair<QByteArray, QByteArray>>& headers = {});

  // From what the user typed ("dav.example.org", "https://host/remote.php/dav"): the principal,
  // its address-book home and the address books there.
  DiscoveryResult discover(const QString& serverAddress);
  // A new address book in home.
  SyncError createAddressBook(const QUrl& home, const QString& name, QUrl* created);

  // Every card of a collection with its ETag, and the collection's ctag.
  ListingResult list(const QUrl& collection);
  // Whether the collection offers the sync-collection report (a cheap Depth 0 PROPFIND).
  SyncError supportsSyncCollection(const QUrl& collection, bool* supported);
  // The collection's ctag (some servers compute it from every card: ask only when needed).
  SyncError ctag(const QUrl& collection, QString* ctag);
  // Changes since token (empty: everything).
  SyncCollectionResult syncCollection(const QUrl& collection, const QString& token);
  // The cards behind hrefs (addressbook-multiget); cards the server no longer has are left out.
  SyncError multiget(const QUrl& collection, const QStringList& hrefs, std::vector<FetchedCard>& out);
  // The same in two halves: the request goes out now, and the server works on it while the
  // caller does something else; finishMultiget waits for the answer and reads it.
  std::unique_ptr<PendingRequest> startMultiget(const QUrl& collection, const QStringList& hrefs);
  SyncError finishMultiget(PendingRequest& pending, std::vector<FetchedCard>& out);
  // One card by GET; found is false for 404.
  SyncError get(const QUrl& url, FetchedCard& out, bool* found);
  // PUT with If-Match etag, or If-None-Match * for a new card (etag empty).
  PutResult put(const QUrl& url, const QByteArray& vcard, const QByteArray& etag);
  // DELETE with If-Match; status 412 means it changed on the server, 404 it was gone already.
  PutResult remove(const QUrl& url, const QByteArray& etag);

  // The path of an href resolved against base, percent-encoded the one way, for comparing hrefs.
  static QString normalise(const QUrl& base, const QString& href);
  // Whether a card's normalised href lies inside the collection (below its path, and not a
  // collection itself): only such a place is fetched, written or deleted.
  static bool insideCollection(const QUrl& collection, const QString& href);
  // The address a card's href is fetched, written or deleted at.
  static QUrl cardUrl(const QUrl& collection, const QString& href);

  // The error an HTTP status stands for (None for 2xx).
  static SyncError statusError(int status, const QByteArray& body = {});
  // What the user typed as the server's address, as a URL: https:// when no scheme is given.
  static QUrl serverUrl(const QString& serverAddress);
  // Whether a request to url may carry the credentials of the account at server.
  static bool sameServer(const QUrl& server, const QUrl& url);

 private:
  HttpResult sendOnce(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                      const QList<QPair<QByteArray, QByteArray>>& headers);
  std::unique_ptr<PendingRequest::Flight> start(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                                const QList<QPair<QByteArray, QByteArray>>& headers);
  HttpResult finish(PendingRequest::Flight& flight);
  // Follows the redirects of first, the answer to verb at url, as send() does.
  HttpResult follow(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                    const QList<QPair<QByteArray, QByteArray>>& headers, HttpResult first);

  // A PROPFIND or REPORT whose answer must be a multi-status. error is set for a transport
  // failure and for any other status (404 of a collection: NoAddressBook); http keeps the answer.
  enum class On404 { ServerError, NoAddressBook };
  struct Answer {
    SyncError error;
    HttpResult http;
    Multistatus m;
    QString href(const DavEntry& e) const { return normalise(http.url, e.href); }
    // Whether the entry is a card inside the collection that answered.
    bool insideAnswered(const QString& href) const { return insideCollection(http.url, href); }
  };
  Answer ask(const QByteArray& verb, const QUrl& url, const QByteArray& body, const char* depth,
             On404 on404 = On404::ServerError);
  static Answer read(HttpResult http, On404 on404);
  SyncError readMultiget(const Answer& a, std::vector<FetchedCard>& out);
  SyncError findPrincipal(const QUrl& start, QUrl* principal, QUrl* answered);

  Credentials cred_;
  std::unique_ptr<QNetworkAccessManager> nam_;
  const std::atomic_bool* cancel_ = nullptr;
  std::atomic_int* sent_ = nullptr;
  int timeoutMs_ = 60000;
  qint64 answerLimit_ = kAnswerLimit;
  QUrl server_;  // where the credentials may go (see setServer)
};

}  // namespace notes::sync
