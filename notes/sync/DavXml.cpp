#include "notes/sync/DavXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace notes::sync {
namespace {

bool Is(const QXmlStreamReader& r, const char* ns, const char* name) {
  return r.namespaceUri() == QLatin1String(ns) && r.name() == QLatin1String(name);
}

// Reads one property element (the reader stands on its start); leaves the reader on its end.
DavProp ReadProp(QXmlStreamReader& r) {
  DavProp p;
  p.ns = r.namespaceUri().toString();
  p.name = r.name().toString();
  int depth = 0;
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1) p.childNames << r.namespaceUri().toString() + QLatin1Char('|') + r.name().toString();
      if (Is(r, kDavNs, "href")) {
        p.hrefs << r.readElementText().trimmed();
        --depth;
      }
    } else if (t == QXmlStreamReader::EndElement) {
      if (depth == 0) break;
      --depth;
    } else if (t == QXmlStreamReader::Characters || t == QXmlStreamReader::EntityReference) {
      if (depth == 0) p.text += r.text();
    }
  }
  if (p.name != QLatin1String("address-data")) p.text = p.text.trimmed();
  return p;
}

void ReadPropstat(QXmlStreamReader& r, DavEntry& e) {
  std::vector<DavProp> props;
  int status = 200;  // some servers leave the status out of a propstat of found properties
  while (r.readNextStartElement()) {
    if (Is(r, kDavNs, "prop")) {
      while (r.readNextStartElement()) props.push_back(ReadProp(r));
    } else if (Is(r, kDavNs, "status")) {
      status = StatusCode(r.readElementText());
    } else {
      r.skipCurrentElement();
    }
  }
  if (status / 100 == 2)
    for (DavProp& p : props) e.props.push_back(std::move(p));
}

DavEntry ReadResponse(QXmlStreamReader& r) {
  DavEntry e;
  while (r.readNextStartElement()) {
    if (Is(r, kDavNs, "href")) e.href = r.readElementText().trimmed();
    else if (Is(r, kDavNs, "status")) e.status = StatusCode(r.readElementText());
    else if (Is(r, kDavNs, "propstat")) ReadPropstat(r, e);
    else r.skipCurrentElement();
  }
  return e;
}

}  // namespace

const DavProp* DavEntry::prop(const char* ns, const char* name) const {
  for (const DavProp& p : props)
    if (p.ns == QLatin1String(ns) && p.name == QLatin1String(name)) return &p;
  return nullptr;
}

QString DavEntry::text(const char* ns, const char* name) const {
  const DavProp* p = prop(ns, name);
  return p ? p->text : QString();
}

bool DavEntry::hasChild(const char* ns, const char* name, const char* childNs, const char* child) const {
  const DavProp* p = prop(ns, name);
  return p && p->childNames.contains(QLatin1String(childNs) + QLatin1Char('|') + QLatin1String(child));
}

Multistatus ParseMultistatus(const QByteArray& xml) {
  Multistatus m;
  QXmlStreamReader r(xml);
  if (!r.readNextStartElement() || !Is(r, kDavNs, "multistatus")) return m;
  while (r.readNextStartElement()) {
    if (Is(r, kDavNs, "response")) m.entries.push_back(ReadResponse(r));
    else if (Is(r, kDavNs, "sync-token")) m.syncToken = r.readElementText().trimmed();
    else r.skipCurrentElement();
  }
  m.valid = !r.hasError();
  return m;
}

int StatusCode(const QString& statusLine) {
  // The second word; read in place, as every propstat of a long answer has one.
  const QStringView s(statusLine);
  qsizetype i = 0;
  auto skip = [&](bool space) {
    while (i < s.size() && s.at(i).isSpace() == space) ++i;
  };
  skip(true);
  skip(false);
  skip(true);
  const qsizetype start = i;
  skip(false);
  bool ok = false;
  const int code = s.mid(start, i - start).toInt(&ok);
  return ok ? code : 0;
}

namespace {

struct Doc {
  QByteArray bytes;
  QXmlStreamWriter w{&bytes};
  Doc() {
    w.writeStartDocument();
    w.writeNamespace(QLatin1String(kDavNs), QStringLiteral("d"));
    w.writeNamespace(QLatin1String(kCardDavNs), QStringLiteral("c"));
    w.writeNamespace(QLatin1String(kCalServerNs), QStringLiteral("cs"));
  }
  void start(const char* ns, const char* name) { w.writeStartElement(QLatin1String(ns), QLatin1String(name)); }
  void empty(const char* ns, const char* name) { w.writeEmptyElement(QLatin1String(ns), QLatin1String(name)); }
  void text(const char* ns, const char* name, const QString& value) {
    w.writeTextElement(QLatin1String(ns), QLatin1String(name), value);
  }
  // <d:prop> naming the properties asked for.
  void prop(const std::vector<std::pair<const char*, const char*>>& names) {
    start(kDavNs, "prop");
    for (const auto& [ns, name] : names) empty(ns, name);
    end();
  }
  void end() { w.writeEndElement(); }
  QByteArray done() {
    w.writeEndDocument();
    return bytes;
  }
};

}  // namespace

QByteArray PropfindBody(const std::vector<std::pair<const char*, const char*>>& props) {
  Doc d;
  d.start(kDavNs, "propfind");
  d.prop(props);
  d.end();
  return d.done();
}

QByteArray SyncCollectionBody(const QString& token) {
  Doc d;
  d.start(kDavNs, "sync-collection");
  d.text(kDavNs, "sync-token", token);
  d.text(kDavNs, "sync-level", QStringLiteral("1"));
  d.prop({{kDavNs, "getetag"}});
  d.end();
  return d.done();
}

QByteArray MultigetBody(const QStringList& hrefs) {
  Doc d;
  d.start(kCardDavNs, "addressbook-multiget");
  d.prop({{kDavNs, "getetag"}, {kCardDavNs, "address-data"}});
  for (const QString& h : hrefs) d.text(kDavNs, "href", h);
  d.end();
  return d.done();
}

QByteArray MkcolAddressBookBody(const QString& displayName) {
  Doc d;
  d.start(kDavNs, "mkcol");
  d.start(kDavNs, "set");
  d.start(kDavNs, "prop");
  d.start(kDavNs, "resourcetype");
  d.empty(kDavNs, "collection");
  d.empty(kCardDavNs, "addressbook");
  d.end();
  d.text(kDavNs, "displayname", displayName);
  d.end();
  d.end();
  d.end();
  return d.done();
}

}  // namespace notes::sync
