#include "notes/sync/DavClient.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace notes::sync {
namespace {

const QByteArray kXml = "application/xml; charset=utf-8";

bool Redirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

SyncError TransportError(QNetworkReply::NetworkError e, const QString& text) {
  SyncError err;
  err.detail = text;
  switch (e) {
    case QNetworkReply::HostNotFoundError:
      err.kind = SyncErrorKind::ServerNotFound;
      break;
    case QNetworkReply::SslHandshakeFailedError:
      err.kind = SyncErrorKind::Certificate;
      break;
    default:
      err.kind = SyncErrorKind::Unreachable;
      break;
  }
  return err;
}

// An absolute path of plain characters without dot segments: its own normal and encoded form.
bool PlainPath(const QString& href) {
  if (!href.startsWith(QLatin1Char('/')) || href.startsWith(QLatin1String("//"))) return false;
  for (qsizetype i = 0; i < href.size(); ++i) {
    const char16_t c = href.at(i).unicode();
    if (c == u'.') {
      if (href.at(i - 1) == QLatin1Char('/')) return false;
    } else if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/' ||
                 c == u'-' || c == u'_' || c == u'~')) {
      return false;
    }
  }
  return true;
}

// Discovery speaks of "no address book service here" where another server would have an error.
SyncError AsNotCardDav(SyncError e) {
  if (e.kind == SyncErrorKind::Server) e.kind = SyncErrorKind::NotCardDav;
  return e;
}

}  // namespace

DavClient::DavClient(const Credentials& credentials)
    : cred_(credentials), nam_(std::make_unique<QNetworkAccessManager>()) {
  // Credentials go with every request; the challenge path below only serves Digest servers.
  QObject::connect(nam_.get(), &QNetworkAccessManager::authenticationRequired, nam_.get(),
                   [this](QNetworkReply* reply, QAuthenticator* auth) {
                     // Wrong (the 401 goes through), or another host asking for them.
                     if (reply->property("authTried").toBool() || !reply->property("withCredentials").toBool()) return;
                     reply->setProperty("authTried", true);
                     auth->setUser(cred_.user);
                     auth->setPassword(cred_.password);
                   });
}

DavClient::~DavClient() = default;

// What a request needs from being sent until its answer is read.
struct PendingRequest::Flight {
  QByteArray verb;
  QUrl url;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  QPointer<QNetworkReply> reply;  // null: cancelled before it went out, or nothing to ask
  QByteArray untrusted;           // the fingerprint of a certificate refused on the way
  bool tooLarge = false;          // broken off: the answer was longer than the limit
  QElapsedTimer clock;
};

PendingRequest::~PendingRequest() {
  if (flight_ && flight_->reply) {
    flight_->reply->abort();
    flight_->reply->deleteLater();
  }
}

std::unique_ptr<PendingRequest::Flight> DavClient::start(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                                         const QList<QPair<QByteArray, QByteArray>>& headers) {
  auto f = std::make_unique<PendingRequest::Flight>();
  f->verb = verb;
  f->url = url;
  f->body = body;
  f->headers = headers;
  if (cancel_ && cancel_->load()) return f;
  QNetworkRequest req(url);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setTransferTimeout(timeoutMs_);
  req.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("OrvikNotes/3.0"));
  if (server_.isEmpty()) server_ = url;
  const bool withCredentials = sameServer(server_, url);
  if (withCredentials && !cred_.user.isEmpty()) {
    const QByteArray pair = (cred_.user + QLatin1Char(':') + cred_.password).toUtf8();
    req.setRawHeader("Authorization", "Basic " + pair.toBase64());
  }
  if (!body.isEmpty()) req.setHeader(QNetworkRequest::ContentTypeHeader, kXml);
  for (const auto& [k, v] : headers) req.setRawHeader(k, v);

  f->clock.start();
  QNetworkReply* reply = nam_->sendCustomRequest(req, verb, body);
  reply->setProperty("withCredentials", withCredentials);
  f->reply = reply;
  if (sent_) ++*sent_;
  PendingRequest::Flight* flight = f.get();
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [this, reply, flight](const QList<QSslError>&) {
    const QSslCertificate cert = reply->sslConfiguration().peerCertificate();
    const QByteArray fp = cert.digest(QCryptographicHash::Sha256).toHex();
    if (!cred_.trustedFingerprint.isEmpty() && fp == cred_.trustedFingerprint) reply->ignoreSslErrors();
    else flight->untrusted = fp;
  });
  auto breakOff = [reply, flight] {
    flight->tooLarge = true;
    reply->abort();
  };
  // The length the answer says it has is known with its headers, before any of it is read.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, breakOff, limit = answerLimit_] {
    if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit) breakOff();
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [breakOff, limit = answerLimit_](qint64 received, qint64 total) {
                     if (received > limit || total > limit) breakOff();
                   });
  // Qt hands the request to its network thread from this thread's event loop: let it go now, so
  // the server is at work while the caller is busy.
  QCoreApplication::processEvents();
  return f;
}

HttpResult DavClient::finish(PendingRequest::Flight& f) {
  HttpResult out;
  out.url = f.url;
  QNetworkReply* reply = f.reply;
  if (!reply) {
    out.error.kind = SyncErrorKind::Cancelled;
    return out;
  }
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer poll;
  if (cancel_) {
    QObject::connect(&poll, &QTimer::timeout, reply, [&] {
      if (cancel_->load()) reply->abort();
    });
    poll.start(50);
  }
  if (!reply->isFinished()) loop.exec();
  poll.stop();

  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->isOpen()) out.body = reply->readAll();  // an aborted reply is closed
  out.etag = reply->rawHeader("ETag");
  out.location = QString::fromUtf8(reply->rawHeader("Location"));
  const auto e = reply->error();
  if (!f.untrusted.isEmpty()) {
    out.error.kind = SyncErrorKind::Certificate;
    out.error.fingerprint = f.untrusted;
    out.error.detail = f.url.host();
    out.status = 0;
  } else if (cancel_ && cancel_->load()) {
    out.error.kind = SyncErrorKind::Cancelled;
  } else if (f.tooLarge) {
    out.error = {SyncErrorKind::Server, out.status,
                 QStringLiteral("the answer is larger than %1 MB").arg(answerLimit_ / double(1 << 20)), {}};
    out.body.clear();
    out.status = 0;
  } else if (out.status == 0 && (e == QNetworkReply::OperationCanceledError || e == QNetworkReply::TimeoutError)) {
    // Only the transfer timeout aborts a reply without our cancel flag: the server went silent.
    out.error.kind = SyncErrorKind::TimedOut;
    out.error.detail = QString::number(timeoutMs_ / 1000.0);
  } else if (out.status == 0 && e != QNetworkReply::NoError) {
    out.error = TransportError(e, reply->errorString());
  }
  reply->deleteLater();
  f.reply = nullptr;
  // For measuring a server: what was asked, how it answered and how long it took (no headers,
  // so no credentials).
  static const bool trace = qEnvironmentVariableIsSet("ORVIK_SYNC_TRACE");
  if (trace)
    qInfo("%s %s -> %d, %lld bytes, %lld ms", f.verb.constData(), qPrintable(f.url.path()), out.status,
          qint64(out.body.size()), qint64(f.clock.elapsed()));
  return out;
}

HttpResult DavClient::sendOnce(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                               const QList<QPair<QByteArray, QByteArray>>& headers) {
  return finish(*start(verb, url, body, headers));
}

HttpResult DavClient::send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                           const QList<QPair<QByteArray, QByteArray>>& headers) {
  return follow(verb, url, body, headers, sendOnce(verb, url, body, headers));
}

HttpResult DavClient::follow(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                             const QList<QPair<QByteArray, QByteArray>>& headers, HttpResult r) {
  QUrl at = url;
  for (int hop = 0;; ++hop) {
    const bool follow = verb == "PROPFIND" || verb == "GET" || verb == "REPORT";
    if (!follow || !Redirect(r.status) || r.location.isEmpty() || hop >= 5) return r;
    const QUrl next = at.resolved(QUrl(r.location));
    // Never follow a redirect from HTTPS down to plain HTTP: the password would travel in the clear.
    if (at.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https")) return r;
    at = next;
    r = sendOnce(verb, at, body, headers);
  }
}

DavClient::Answer DavClient::ask(const QByteArray& verb, const QUrl& url, const QByteArray& body, const char* depth,
                                 On404 on404) {
  return read(send(verb, url, body, {{"Depth", depth}}), on404);
}

DavClient::Answer DavClient::read(HttpResult http, On404 on404) {
  Answer a;
  a.http = std::move(http);
  if (!a.http.error.ok()) {
    a.error = a.http.error;
  } else if (a.http.status == 404 && on404 == On404::NoAddressBook) {
    a.error = {SyncErrorKind::NoAddressBook, 404, {}, {}};
  } else if (a.http.status != 207) {
    a.error = statusError(a.http.status, a.http.body);
    // Another success is no answer to these requests: taking it for an empty one would read
    // every card as deleted.
    if (a.error.ok()) a.error = {SyncErrorKind::Server, a.http.status, {}, {}};
  } else {
    a.m = ParseMultistatus(a.http.body);
  }
  return a;
}

void DavClient::setServer(const QString& serverAddress) { server_ = serverUrl(serverAddress); }

QUrl DavClient::serverUrl(const QString& serverAddress) {
  QString text = serverAddress.trimmed();
  if (!text.contains(QStringLiteral("://"))) text = QStringLiteral("https://") + text;
  return QUrl(text, QUrl::TolerantMode);
}

bool DavClient::sameServer(const QUrl& server, const QUrl& url) {
  const QString from = server.scheme().toLower(), to = url.scheme().toLower();
  if (server.host().isEmpty() || server.host().compare(url.host(), Qt::CaseInsensitive) != 0) return false;
  auto port = [](const QUrl& u, const QString& scheme) { return u.port(scheme == u"https" ? 443 : 80); };
  if (from == to) return port(server, from) == port(url, to);
  // Up from plain http to https on the same host, as servers redirect: the default ports.
  return from == u"http" && to == u"https" && port(server, from) == 80 && port(url, to) == 443;
}

SyncError DavClient::statusError(int status, const QByteArray& body) {
  SyncError e;
  e.httpStatus = status;
  if (status / 100 == 2) return e;
  e.detail = QString::fromUtf8(body.left(200)).simplified();
  if (status == 401) e.kind = SyncErrorKind::WrongPassword;
  else if (status == 403) e.kind = SyncErrorKind::Forbidden;
  else if (status == 507 || status == 413) e.kind = SyncErrorKind::Quota;
  else e.kind = SyncErrorKind::Server;
  return e;
}

QString DavClient::normalise(const QUrl& base, const QString& href) {
  // The common answer: parsing and resolving it as a URL would give it back unchanged.
  if (PlainPath(href)) return href;
  const QUrl u = base.resolved(QUrl(href));
  return QUrl::fromPercentEncoding(u.path(QUrl::FullyEncoded).toUtf8());
}

bool DavClient::insideCollection(const QUrl& collection, const QString& href) {
  QString root = normalise(collection, collection.path());
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  if (href.size() <= root.size() || !href.startsWith(root) || href.endsWith(QLatin1Char('/'))) return false;
  // No step back out: whoever reads the path resolves "..", so "contacts/../calendar" is not in contacts.
  for (const QStringView step : QStringView(href).mid(root.size()).split(u'/'))
    if (step.isEmpty() || step == u"." || step == u"..") return false;
  return true;
}

QUrl DavClient::cardUrl(const QUrl& collection, const QString& href) {
  QUrl u = collection;
  u.setPath(href, QUrl::DecodedMode);
  return u;
}

SyncError DavClient::findPrincipal(const QUrl& start, QUrl* principal, QUrl* answered) {
  const Answer a = ask("PROPFIND", start, PropfindBody({{kDavNs, "current-user-principal"}, {kDavNs, "resourcetype"}}), "0");
  if (!a.error.ok()) return AsNotCardDav(a.error);
  if (!a.m.valid) return {SyncErrorKind::NotCardDav, a.http.status, {}, {}};
  *answered = a.http.url;
  for (const DavEntry& e : a.m.entries) {
    const DavProp* p = e.prop(kDavNs, "current-user-principal");
    if (p && !p->hrefs.isEmpty()) {
      *principal = a.http.url.resolved(QUrl(p->hrefs.first()));
      return {};
    }
  }
  *principal = a.http.url;  // no principal named: the address itself may be the principal or home
  return {};
}

DiscoveryResult DavClient::discover(const QString& serverAddress) {
  DiscoveryResult out;
  QUrl base = serverUrl(serverAddress);
  server_ = base;
  if (!base.isValid() || base.host().isEmpty()) {
    out.error = {SyncErrorKind::ServerNotFound, 0, serverAddress, {}};
    return out;
  }
  if (base.path().isEmpty()) base.setPath(QStringLiteral("/"));

  // A bare host is looked up the RFC 6764 way first; an address with a path is taken at its word.
  std::vector<QUrl> starts;
  const QUrl wellKnown = base.resolved(QUrl(QStringLiteral("/.well-known/carddav")));
  if (base.path() == QLatin1String("/")) starts = {wellKnown, base};
  else starts = {base, wellKnown};

  QUrl answered;
  SyncError last;
  bool found = false;
  for (const QUrl& s : starts) {
    last = findPrincipal(s, &out.principal, &answered);
    if (last.ok()) {
      found = true;
      break;
    }
    // A wrong password, an unknown host or a refused certificate will not get better elsewhere.
    if (last.kind != SyncErrorKind::NotCardDav && last.kind != SyncErrorKind::Server) {
      out.error = last;
      return out;
    }
  }
  if (!found) {
    out.error = last;
    out.error.kind = SyncErrorKind::NotCardDav;
    return out;
  }

  Answer a = ask("PROPFIND", out.principal, PropfindBody({{kCardDavNs, "addressbook-home-set"}}), "0");
  // Without a home set the principal is taken as the home; only a transport failure or a
  // refused login ends the search here.
  if (!a.http.error.ok() || a.http.status == 401) {
    out.error = a.error;
    return out;
  }
  out.home = out.principal;
  bool carddav = false;
  for (const DavEntry& e : a.m.entries)
    if (const DavProp* p = e.prop(kCardDavNs, "addressbook-home-set"); p && !p->hrefs.isEmpty()) {
      out.home = a.http.url.resolved(QUrl(p->hrefs.first()));
      carddav = true;
    }

  a = ask("PROPFIND", out.home, PropfindBody({{kDavNs, "resourcetype"}, {kDavNs, "displayname"}}), "1");
  if (!a.error.ok()) {
    out.error = AsNotCardDav(a.error);
    return out;
  }
  for (const DavEntry& e : a.m.entries) {
    if (!e.hasChild(kDavNs, "resourcetype", kCardDavNs, "addressbook")) continue;
    AddressBookInfo b;
    b.url = a.http.url.resolved(QUrl(e.href));
    b.displayName = e.text(kDavNs, "displayname");
    if (b.displayName.isEmpty()) {
      QString path = b.url.path();
      if (path.endsWith(QLatin1Char('/'))) path.chop(1);
      b.displayName = path.section(QLatin1Char('/'), -1);
    }
    out.books.push_back(b);
    carddav = true;
  }
  if (!carddav) out.error = {SyncErrorKind::NotCardDav, 0, {}, {}};
  return out;
}

SyncError DavClient::createAddressBook(const QUrl& home, const QString& name, QUrl* created) {
  QString slug;
  for (const QChar c : name.toLower())
    if (c.isLetterOrNumber() && c.unicode() < 128) slug += c;
  if (slug.isEmpty()) slug = QStringLiteral("contacts");
  QUrl url = home.resolved(QUrl(slug + QLatin1Char('/')));
  const HttpResult r = send("MKCOL", url, MkcolAddressBookBody(name));
  if (!r.error.ok()) return r.error;
  if (r.status != 201) return statusError(r.status == 200 ? 201 : r.status, r.body);
  if (created) *created = url;
  return {};
}

ListingResult DavClient::list(const QUrl& collection) {
  ListingResult out;
  const Answer a = ask("PROPFIND", collection,
                       PropfindBody({{kDavNs, "getetag"}, {kDavNs, "resourcetype"}, {kCalServerNs, "getctag"}}), "1",
                       On404::NoAddressBook);
  if (!a.error.ok()) {
    out.error = a.error;
    return out;
  }
  const QString self = normalise(collection, collection.path());
  for (const DavEntry& e : a.m.entries) {
    const QString href = a.href(e);
    if (href == self) {
      out.ctag = e.text(kCalServerNs, "getctag");
      continue;
    }
    if (e.hasChild(kDavNs, "resourcetype", kDavNs, "collection")) continue;
    // A server speaks only for what the collection holds: anything else is left alone.
    if (!a.insideAnswered(href)) continue;
    out.cards.push_back({href, e.text(kDavNs, "getetag").toUtf8()});
  }
  return out;
}

SyncError DavClient::supportsSyncCollection(const QUrl& collection, bool* supported) {
  const Answer a = ask("PROPFIND", collection, PropfindBody({{kDavNs, "resourcetype"}, {kDavNs, "supported-report-set"}}),
                       "0", On404::NoAddressBook);
  if (!a.error.ok()) return a.error;
  if (a.m.entries.empty()) return {SyncErrorKind::NotCardDav, a.http.status, {}, {}};
  // supported-report-set holds supported-report/report/<name>, one level deeper than the
  // parser keeps: the report's name in the answer is enough.
  *supported = a.http.body.contains("sync-collection");
  return {};
}

SyncError DavClient::ctag(const QUrl& collection, QString* ctag) {
  const Answer a = ask("PROPFIND", collection, PropfindBody({{kCalServerNs, "getctag"}}), "0", On404::NoAddressBook);
  if (!a.error.ok()) return a.error;
  if (a.m.entries.empty()) return {SyncErrorKind::NotCardDav, a.http.status, {}, {}};
  *ctag = a.m.entries.front().text(kCalServerNs, "getctag");
  return {};
}

SyncCollectionResult DavClient::syncCollection(const QUrl& collection, const QString& token) {
  SyncCollectionResult out;
  const Answer a = ask("REPORT", collection, SyncCollectionBody(token), "0", On404::NoAddressBook);
  const int status = a.http.status;
  if (!token.isEmpty() && a.http.error.ok() && (status == 403 || status == 409 || status == 400 || status == 412)) {
    out.tokenRefused = true;
    return out;
  }
  if (!a.error.ok()) {
    out.error = a.error;
    return out;
  }
  if (!a.m.valid) {
    out.error = {SyncErrorKind::Server, status, QStringLiteral("multistatus"), {}};
    return out;
  }
  const QString self = normalise(collection, collection.path());
  for (const DavEntry& e : a.m.entries) {
    const QString href = a.href(e);
    if (href == self || !a.insideAnswered(href)) continue;
    if (e.status == 404) out.removed << href;
    else if (e.prop(kDavNs, "getetag")) out.changed.push_back({href, e.text(kDavNs, "getetag").toUtf8()});
    else if (e.status / 100 == 2 || e.status == 0) out.changed.push_back({href, {}});
  }
  out.token = a.m.syncToken;
  return out;
}

SyncError DavClient::multiget(const QUrl& collection, const QStringList& hrefs, std::vector<FetchedCard>& out) {
  const std::unique_ptr<PendingRequest> p = startMultiget(collection, hrefs);
  return finishMultiget(*p, out);
}

std::unique_ptr<PendingRequest> DavClient::startMultiget(const QUrl& collection, const QStringList& hrefs) {
  auto p = std::make_unique<PendingRequest>();
  if (hrefs.isEmpty()) return p;
  QStringList encoded;
  for (const QString& h : hrefs) encoded << (PlainPath(h) ? h : QString::fromLatin1(QUrl(h).toEncoded(QUrl::FullyEncoded)));
  p->flight_ = start("REPORT", collection, MultigetBody(encoded), {{"Depth", "1"}});
  return p;
}

SyncError DavClient::finishMultiget(PendingRequest& p, std::vector<FetchedCard>& out) {
  if (!p.flight_) return {};  // nothing was asked
  PendingRequest::Flight& f = *p.flight_;
  const Answer a = read(follow(f.verb, f.url, f.body, f.headers, finish(f)), On404::ServerError);
  p.flight_.reset();
  return readMultiget(a, out);
}

SyncError DavClient::readMultiget(const Answer& a, std::vector<FetchedCard>& out) {
  if (!a.error.ok()) return a.error;
  if (!a.m.valid) return {SyncErrorKind::Server, a.http.status, QStringLiteral("multistatus"), {}};
  for (const DavEntry& e : a.m.entries) {
    const DavProp* data = e.prop(kCardDavNs, "address-data");
    const QString href = a.href(e);
    if (!data || !a.insideAnswered(href)) continue;
    out.push_back({href, e.text(kDavNs, "getetag").toUtf8(), data->text.toUtf8()});
  }
  return {};
}

SyncError DavClient::get(const QUrl& url, FetchedCard& out, bool* found) {
  const HttpResult r = send("GET", url);
  if (!r.error.ok()) return r.error;
  *found = r.status != 404 && r.status != 410;
  if (!*found) return {};
  if (r.status != 200) return statusError(r.status, r.body);
  out.href = normalise(url, url.path());
  out.etag = r.etag;
  out.data = r.body;
  return {};
}

PutResult DavClient::put(const QUrl& url, const QByteArray& vcard, const QByteArray& etag) {
  PutResult out;
  QList<QPair<QByteArray, QByteArray>> h = {{"Content-Type", "text/vcard; charset=utf-8"}};
  if (etag.isEmpty()) h.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
  else h.append(qMakePair(QByteArray("If-Match"), etag));
  const HttpResult r = send("PUT", url, vcard, h);
  out.status = r.status;
  out.etag = r.etag;
  if (!r.error.ok()) out.error = r.error;
  else if (r.status != 412) out.error = statusError(r.status, r.body);
  return out;
}

PutResult DavClient::remove(const QUrl& url, const QByteArray& etag) {
  PutResult out;
  QList<QPair<QByteArray, QByteArray>> h;
  if (!etag.isEmpty()) h.append(qMakePair(QByteArray("If-Match"), etag));
  const HttpResult r = send("DELETE", url, {}, h);
  out.status = r.status;
  if (!r.error.ok()) out.error = r.error;
  else if (r.status != 412 && r.status != 404) out.error = statusError(r.status, r.body);
  return out;
}

}  // namespace notes::sync
