#pragma once
// WebDAV multi-status answers (RFC 4918) read with QXmlStreamReader, and the request bodies the
// CardDAV client sends. Namespaces are matched by URI, never by prefix: every server picks its own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace notes::sync {

inline constexpr char kDavNs[] = "DAV:";
inline constexpr char kCardDavNs[] = "urn:ietf:params:xml:ns:carddav";
inline constexpr char kCalServerNs[] = "http://calendarserver.org/ns/";

// One property of a propstat with status 200.
struct DavProp {
  QString ns, name;
  QString text;             // the element's text (address-data, getetag, displayname, ...)
  QStringList hrefs;        // DAV:href children (current-user-principal, addressbook-home-set)
  QStringList childNames;   // "ns|local" of direct child elements (resourcetype, supported-report)
};

struct DavEntry {
  QString href;      // as the server wrote it
  int status = 0;    // response-level status (a removed member in sync-collection), else 0
  std::vector<DavProp> props;  // found properties only (propstat 200)

  const DavProp* prop(const char* ns, const char* name) const;
  QString text(const char* ns, const char* name) const;
  bool hasChild(const char* ns, const char* name, const char* childNs, const char* child) const;
};

struct Multistatus {
  bool valid = false;  // a DAV:multistatus document was read
  std::vector<DavEntry> entries;
  QString syncToken;   // top-level DAV:sync-token (sync-collection)
};

Multistatus ParseMultistatus(const QByteArray& xml);

// "HTTP/1.1 404 Not Found" -> 404; 0 when unreadable.
int StatusCode(const QString& statusLine);

// Request bodies.
QByteArray PropfindBody(const std::vector<std::pair<const char*, const char*>>& props);
QByteArray SyncCollectionBody(const QString& token);
QByteArray MultigetBody(const QStringList& hrefs);
QByteArray MkcolAddressBookBody(const QString& displayName);

}  // namespace notes::sync
