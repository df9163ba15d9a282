#include "notes/sync/SyncEngine.h"

#include <QDate>
#include <QUuid>
#include <map>
#include <memory>
#include <set>

#include "notes/shell/Language.h"
#include "notes/store/Records.h"
#include "notes/sync/CardCodec.h"

namespace notes::sync {
namespace {

constexpr int kMaxRetries = 3;  // a card that keeps changing under us is left for the next run

SyncError LocalError(const EngineError& e) { return {SyncErrorKind::Local, 0, e.text, {}}; }

bool SameValues(const FieldValues& a, const FieldValues& b) {
  for (int i = 1; i <= kPhotoField; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

QString NameKey(const QString& f03, const QString& f01) { return ListText(f03, f01).toCaseFolded(); }

}  // namespace

struct SyncEngine::Impl {
  SyncEngine& eng;
  Database& db;
  const FieldLayout& layout;
  DavClient& client;
  QUrl coll;
  SyncReport rep;
  RecordWriter writer;
  std::unique_ptr<CardStateWriter> links;  // once the tables exist
  Statement deleteRecord;
  std::map<QString, CardState> byHref;
  std::map<int, QString> hrefOf;          // record -> href
  std::map<int, QByteArray> local;        // record -> digest now
  std::set<int> handled;                  // records the remote phase already settled
  std::map<QString, std::vector<int>> unlinked;  // name key -> records without a card
  int remarks = kFieldCount;
  int done = 0, total = 0;

  Impl(SyncEngine& e)
      : eng(e), db(e.db_), layout(e.layout_), client(e.client_), coll(e.account_.book), writer(e.db_, e.layout_) {
    remarks = RemarksField(layout);
  }

  bool cancelled() const { return eng.cancel_ && eng.cancel_->load(); }
  void step(int n = 1) {
    done += n;
    if (eng.onProgress) eng.onProgress(std::min(done, total), total);
  }

  QUrl urlOf(const QString& href) const { return DavClient::cardUrl(coll, href); }

  EngineError saveState(const CardState& s) {
    if (EngineError e = links->save(s)) return e;
    if (auto old = hrefOf.find(s.record); old != hrefOf.end() && old->second != s.href) byHref.erase(old->second);
    byHref[s.href] = s;
    hrefOf[s.record] = s.href;
    return {};
  }
  EngineError dropState(int record) {
    if (EngineError e = links->remove(record)) return e;
    if (auto it = hrefOf.find(record); it != hrefOf.end()) {
      byHref.erase(it->second);
      hrefOf.erase(it);
    }
    return {};
  }

  // Writes rec (a new row when rec.id < 0) and returns its stored values.
  EngineError writeRecord(RecordData& rec, FieldValues& stored, QByteArray& digest) {
    if (EngineError e = writer.write(rec)) return e;
    for (int i = 1; i <= kFieldCount; ++i) stored[i] = rec.fields[i];
    stored[kPhotoField] = PhotoHash(rec.photo);
    digest = RecordDigest(rec.fields, rec.photo);
    local[rec.id] = digest;
    handled.insert(rec.id);
    return {};
  }

  // The server's card into the record (a new record when id < 0); the link then says "as pulled".
  SyncError takeRemote(const FetchedCard& fc, const ParsedCard& rc, int id, const QString& uid) {
    RecordData rec = rc.record;
    rec.id = id;
    FieldValues stored;
    QByteArray digest;
    if (EngineError e = writeRecord(rec, stored, digest)) return LocalError(e);
    CardState s{rec.id, fc.href, fc.etag, uid, fc.data, PackFields(stored), digest};
    if (EngineError e = saveState(s)) return LocalError(e);
    return {};
  }

  // Both sides changed (or, for a link, both exist): field by field, a side that did not change
  // a field yields to the one that did; where both changed it, the server's value wins and the
  // local one goes into the remarks with a dated note. The record is stored merged and its link
  // is set to the server's card, so the local phase uploads whatever the merge took from here.
  SyncError merge(const FetchedCard& fc, const ParsedCard& rc, const RecordData& L, const FieldValues* base,
                  const FieldValues* remoteBase, const QString& uid) {
    const FieldValues Lv = StoredValues(L, layout);
    const FieldValues Rv = StoredValues(rc.record, layout);
    RecordData M = L;
    QStringList notes;
    bool remoteChanged = false;
    for (int i = 1; i <= kPhotoField; ++i) {
      const bool lc = base ? Lv[i] != (*base)[i] : true;
      const bool rchg = remoteBase ? Rv[i] != (*remoteBase)[i] : true;
      if (rchg && Rv[i] != (base ? (*base)[i] : QString())) remoteChanged = true;
      auto takeRemoteValue = [&] {
        if (i == kPhotoField) M.photo = rc.record.photo;
        else M.fields[i] = rc.record.fields[i];
      };
      if (Lv[i] == Rv[i]) continue;
      if (!lc) takeRemoteValue();
      else if (!rchg) continue;  // keep ours
      else if (!base && Rv[i].isEmpty()) continue;  // a link fills in what the card lacks
      else if (Lv[i].isEmpty() && i != kPhotoField) takeRemoteValue();
      else {
        takeRemoteValue();
        if (i != kPhotoField) notes << layout.FieldNames[i].trimmed().replace(QLatin1Char('_'), QLatin1Char(' ')) +
                                          QStringLiteral("：") + Lv[i];
      }
    }
    if (!notes.isEmpty()) {
      QString& r = M.fields[remarks];
      if (!r.isEmpty()) r += QLatin1Char('\n');
      r += eng.noteText_.arg(eng.today_) + QLatin1Char('\n') + notes.join(QLatin1Char('\n'));
      ++rep.conflicts;
      rep.conflictNames << ListText(M.fields[3], M.fields[1]);
    }
    if (base && remoteChanged) ++rep.merged;
    FieldValues stored;
    QByteArray digest;
    if (EngineError e = writeRecord(M, stored, digest)) return LocalError(e);
    // As pulled: base and digest are the server's, so the record differs where it kept ours.
    const FieldValues pulled = Rv;
    CardState s{M.id, fc.href, fc.etag, uid, fc.data, PackFields(pulled), {}};
    RecordData asPulled = rc.record;
    for (int i = 1; i <= kFieldCount; ++i) asPulled.fields[i] = Rv[i];
    s.digest = RecordDigest(asPulled.fields, asPulled.photo);
    if (s.digest == digest) s.base = PackFields(stored);  // nothing of ours left to upload
    if (EngineError e = saveState(s)) return LocalError(e);
    return {};
  }

  SyncError applyRemote(const FetchedCard& fc) {
    const ParsedCard rc = ParseCard(fc.data, layout);
    if (!rc.ok) return {};  // not a card we can read: leave it alone
    const QString uid = rc.uid.isEmpty() ? fc.href.section(QLatin1Char('/'), -1) : rc.uid;
    auto it = byHref.find(fc.href);
    if (it == byHref.end()) {
      // New on the server: the record of the same name, if one has no card yet, or a new record.
      auto u = unlinked.find(NameKey(rc.record.fields[3].trimmed(), rc.record.fields[1].trimmed()));
      if (u != unlinked.end() && !u->second.empty()) {
        const int id = u->second.back();
        u->second.pop_back();
        RecordData L;
        bool found = false;
        if (EngineError e = ReadRecord(db, id, L, &found)) return LocalError(e);
        if (found) {
          ++rep.linked;
          return merge(fc, rc, L, nullptr, nullptr, uid);
        }
      }
      ++rep.pulled;
      return takeRemote(fc, rc, -1, uid);
    }
    const CardState S = it->second;
    if (!fc.etag.isEmpty() && fc.etag == S.etag) return {};  // seen already
    const FieldValues base = UnpackFields(S.base);
    const ParsedCard bc = ParseCard(S.card, layout);
    const FieldValues remoteBase = bc.ok ? StoredValues(bc.record, layout) : base;
    const FieldValues Rv = StoredValues(rc.record, layout);
    const bool remoteChanged = !SameValues(Rv, remoteBase);
    if (!local.count(S.record)) {
      // Deleted here. A card changed there comes back (the server wins); otherwise the local
      // phase deletes it with its new ETag.
      if (remoteChanged) {
        ++rep.pulled;
        if (EngineError e = dropState(S.record)) return LocalError(e);
        return takeRemote(fc, rc, -1, uid);
      }
      CardState s = S;
      s.etag = fc.etag;
      s.card = fc.data;
      if (EngineError e = saveState(s)) return LocalError(e);
      return {};
    }
    RecordData L;
    bool found = false;
    if (EngineError e = ReadRecord(db, S.record, L, &found)) return LocalError(e);
    const bool localChanged = local[S.record] != S.digest;
    if (localChanged) return merge(fc, rc, L, &base, &remoteBase, uid);
    if (SameValues(Rv, StoredValues(L, layout))) {
      CardState s = S;
      s.etag = fc.etag;
      s.card = fc.data;
      s.uid = uid;
      if (EngineError e = saveState(s)) return LocalError(e);
      handled.insert(S.record);
      return {};
    }
    ++rep.pulled;
    return takeRemote(fc, rc, S.record, uid);
  }

  SyncError removedRemotely(const QString& href) {
    auto it = byHref.find(href);
    if (it == byHref.end()) return {};
    const CardState S = it->second;
    if (local.count(S.record) && local[S.record] != S.digest) {
      // Changed here since: nothing is lost, the record goes up again as a new card.
      if (EngineError e = dropState(S.record)) return LocalError(e);
      return {};
    }
    if (local.count(S.record)) {
      deleteRecord.reset();
      deleteRecord.bindInt(1, S.record);
      if (EngineError r = deleteRecord.run()) return LocalError(r);
      local.erase(S.record);
      ++rep.deletedLocal;
    }
    if (EngineError e = dropState(S.record)) return LocalError(e);
    return {};
  }

  SyncError fetchOne(const QString& href, FetchedCard& fc, bool* found) {
    return client.get(urlOf(href), fc, found);
  }

  bool isFresh(int id) {
    auto h = hrefOf.find(id);
    return h == hrefOf.end() || byHref[h->second].etag.isEmpty();
  }

  // A record without a card gets its place on the server first, in the book: a run broken after
  // the upload finds it again there instead of uploading a second card.
  SyncError prepareFresh(int id) {
    RecordData L;
    bool found = false;
    if (EngineError e = ReadRecord(db, id, L, &found)) return LocalError(e);
    if (!found) return {};
    CardState s;
    if (auto h = hrefOf.find(id); h != hrefOf.end()) {
      s = byHref[h->second];  // an upload not confirmed last time: same place, same UID
    } else {
      s.record = id;
      s.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
      QString path = coll.path();
      if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
      s.href = path + s.uid + QStringLiteral(".vcf");
    }
    s.card = NewCardText(L, layout, s.uid);
    s.base = PackFields(StoredValues(L, layout));
    s.digest = local[id];
    s.etag.clear();
    if (EngineError e = saveState(s)) return LocalError(e);
    return {};
  }

  // Uploads a record: a new card (If-None-Match *) or the linked one (If-Match its ETag).
  SyncError push(int id, int attempt = 0) {
    RecordData L;
    bool found = false;
    if (EngineError e = ReadRecord(db, id, L, &found)) return LocalError(e);
    auto h = hrefOf.find(id);
    if (!found || h == hrefOf.end()) return {};
    const FieldValues Lv = StoredValues(L, layout);
    const QByteArray digest = local[id];
    CardState s = byHref[h->second];
    const bool fresh = s.etag.isEmpty();
    QByteArray text;
    if (fresh) {
      text = s.card;
    } else {
      const FieldValues base = UnpackFields(s.base);
      ParsedCard pc = ParseCard(s.card, layout);
      RecordData out = pc.ok ? pc.record : L;
      for (int i = 1; i <= kFieldCount; ++i)
        if (!pc.ok || Lv[i] != base[i]) out.fields[i] = L.fields[i];
      if (!pc.ok || Lv[kPhotoField] != base[kPhotoField]) out.photo = L.photo;
      text = pc.ok ? UpdatedCardText(pc.card, out, layout) : NewCardText(out, layout, s.uid);
    }
    const PutResult r = client.put(urlOf(s.href), text, fresh ? QByteArray() : s.etag);
    if (!r.error.ok()) return r.error;
    if (r.status == 412) {
      // Changed (or, for a new card, already there) on the server: merge with what it holds.
      if (attempt >= kMaxRetries) return {};
      FetchedCard fc;
      bool there = false;
      if (SyncError e = fetchOne(s.href, fc, &there); !e.ok()) return e;
      if (!there) {
        if (EngineError e = dropState(id)) return LocalError(e);
        if (SyncError e = prepareFresh(id); !e.ok()) return e;
        return push(id, attempt + 1);
      }
      if (fresh) byHref[s.href].etag = "\"?\"";  // ours, as far as we know: compare, don't skip
      if (SyncError e = applyRemote(fc); !e.ok()) return e;
      auto again = hrefOf.find(id);
      if (again == hrefOf.end()) return {};
      if (local[id] == byHref[again->second].digest) return {};
      return push(id, attempt + 1);
    }
    QByteArray etag = r.etag;
    if (etag.isEmpty()) {
      FetchedCard fc;
      bool there = false;
      if (SyncError e = fetchOne(s.href, fc, &there); !e.ok()) return e;
      etag = fc.etag;
    }
    s.etag = etag;
    s.card = text;
    s.base = PackFields(Lv);
    s.digest = digest;
    if (EngineError e = saveState(s)) return LocalError(e);
    ++rep.pushed;
    return {};
  }

  SyncError pushDelete(const CardState& S, int attempt = 0) {
    QByteArray etag = S.etag;
    if (etag.isEmpty()) {
      // An upload never confirmed: delete it only if it is there, by the ETag it has.
      FetchedCard fc;
      bool there = false;
      if (SyncError e = fetchOne(S.href, fc, &there); !e.ok()) return e;
      if (!there) {
        if (EngineError e = dropState(S.record)) return LocalError(e);
        return {};
      }
      etag = fc.etag;
    }
    const PutResult r = client.remove(urlOf(S.href), etag);
    if (!r.error.ok()) return r.error;
    if (r.status == 412 && attempt < kMaxRetries) {
      FetchedCard fc;
      bool there = false;
      if (SyncError e = fetchOne(S.href, fc, &there); !e.ok()) return e;
      if (there) {
        // Changed there: a real change brings the record back; a new ETag alone, delete again.
        if (SyncError e = applyRemote(fc); !e.ok()) return e;
        auto it = byHref.find(S.href);
        if (it == byHref.end() || local.count(it->second.record)) return {};
        return pushDelete(it->second, attempt + 1);
      }
    }
    if (EngineError e = dropState(S.record)) return LocalError(e);
    if (r.status != 412) ++rep.deletedRemote;
    return {};
  }

  SyncReport run();
};

SyncEngine::SyncEngine(Database& db, const FieldLayout& layout, DavClient& client, const Account& account)
    : db_(db), layout_(layout), client_(client), account_(account) {
  today_ = QDate::currentDate().toString(Qt::ISODate);
  // The password is the account's: it goes to the server the user named, wherever the stored
  // address book or an answer points.
  if (!account.server.trimmed().isEmpty()) client_.setServer(account.server);
}

SyncReport SyncEngine::run() {
  if (noteText_.isEmpty()) noteText_ = GetText(12790);
  Impl impl(*this);
  return impl.run();
}

SyncReport SyncEngine::Impl::run() {
  client.setCancelFlag(eng.cancel_);
  auto fail = [&](const SyncError& e) {
    rep.error = e;
    return rep;
  };
  if (!coll.isValid() || coll.isEmpty()) return fail({SyncErrorKind::NoAddressBook, 0, {}, {}});
  if (EngineError e = EnsureSyncTables(db)) return fail(LocalError(e));
  links = std::make_unique<CardStateWriter>(db);
  {
    EngineError e;
    deleteRecord = db.prepare(QStringLiteral("DELETE FROM txl WHERE F00 = ?"), &e);
    if (e) return fail(LocalError(e));
  }

  std::vector<CardState> states;
  if (EngineError e = LoadCardStates(db, states)) return fail(LocalError(e));
  for (CardState& s : states) {
    // A link to a place outside the address book (a damaged or foreign book) is no link: the
    // record goes up as a new card, and nothing there is touched.
    if (!DavClient::insideCollection(coll, s.href)) continue;
    hrefOf[s.record] = s.href;
    byHref[s.href] = std::move(s);
  }
  std::vector<LocalRow> rows;
  if (EngineError e = LocalDigests(db, rows)) return fail(LocalError(e));
  for (const LocalRow& r : rows) local[r.id] = r.digest;
  {
    std::vector<ListItem> items;
    if (EngineError e = ListRecords(db, QStringLiteral("txl"), items)) return fail(LocalError(e));
    for (const ListItem& i : items)
      if (!hrefOf.count(i.id)) unlinked[i.text.toCaseFolded()].push_back(i.id);
  }

  QString token, storedCtag, linked;
  ReadValue(db, QStringLiteral("SyncToken"), token);
  ReadValue(db, QStringLiteral("CTag"), storedCtag);
  ReadValue(db, QStringLiteral("Linked"), linked);

  // What changed on the server.
  // Some servers compute the ctag and the token from every card they hold: ask for what the
  // chosen way needs, and nothing else.
  QString ctag;
  bool syncReport = false;
  if (SyncError e = client.supportsSyncCollection(coll, &syncReport); !e.ok()) return fail(e);
  const bool useSync = eng.options.useSyncCollection && syncReport;
  if (!useSync)
    if (SyncError e = client.ctag(coll, &ctag); !e.ok()) return fail(e);
  QStringList toFetch, removed;
  QString newToken;
  if (useSync) {
    SyncCollectionResult r = client.syncCollection(coll, token);
    if (r.tokenRefused) r = client.syncCollection(coll, QString());
    if (!r.error.ok()) return fail(r.error);
    newToken = r.token;
    std::set<QString> seen;
    for (const CardRef& c : r.changed) {
      seen.insert(c.href);
      auto it = byHref.find(c.href);
      if (it == byHref.end() || c.etag.isEmpty() || it->second.etag != c.etag) toFetch << c.href;
    }
    removed = r.removed;
    if (token.isEmpty() || r.token.isEmpty()) {
      // A full listing: whatever we know of and it no longer holds was deleted there.
      for (const auto& [href, s] : byHref)
        if (!seen.count(href) && !s.etag.isEmpty()) removed << href;
    }
  } else if (ctag.isEmpty() || ctag != storedCtag || byHref.empty()) {
    ListingResult l = client.list(coll);
    if (!l.error.ok()) return fail(l.error);
    std::set<QString> seen;
    for (const CardRef& c : l.cards) {
      seen.insert(c.href);
      auto it = byHref.find(c.href);
      if (it == byHref.end() || c.etag.isEmpty() || it->second.etag != c.etag) toFetch << c.href;
    }
    for (const auto& [href, s] : byHref)
      if (!seen.count(href) && !s.etag.isEmpty()) removed << href;
  }

  // Local work, known up front for the progress.
  int localWork = 0;
  for (const auto& [id, digest] : local) {
    auto h = hrefOf.find(id);
    if (h == hrefOf.end() || byHref[h->second].digest != digest || byHref[h->second].etag.isEmpty()) ++localWork;
  }
  for (const auto& [id, href] : hrefOf)
    if (!local.count(id)) ++localWork;
  total = 2 * int(toFetch.size()) + localWork;
  step(0);

  // Fetch what changed there. Asked for but not delivered: gone in the meantime.
  std::vector<FetchedCard> fetched;
  auto fetch = [&](std::unique_ptr<PendingRequest>& pending, const QStringList& part) -> SyncError {
    const size_t before = fetched.size();
    if (SyncError e = client.finishMultiget(*pending, fetched); !e.ok()) return e;
    std::set<QString> got;
    for (size_t k = before; k < fetched.size(); ++k) got.insert(fetched[k].href);
    for (const QString& h : part)
      if (!got.count(h) && byHref.count(h) && !byHref[h].etag.isEmpty()) removed << h;
    step(int(part.size()));
    return {};
  };
  // Bring the server's changes in, a batch to a transaction.
  auto bringIn = [&]() -> SyncError {
    for (size_t i = 0; i < fetched.size();) {
      if (cancelled()) return {SyncErrorKind::Cancelled, 0, {}, {}};
      Transaction t(db);
      if (t.error()) return LocalError(t.error());
      const size_t start = i, end = std::min(fetched.size(), i + size_t(eng.options.batch));
      for (; i < end; ++i)
        if (SyncError e = applyRemote(fetched[i]); !e.ok()) return e;
      if (EngineError e = t.commit()) return LocalError(e);
      step(int(end - start));
    }
    fetched.clear();
    return {};
  };
  const QList<QStringList> parts = [&] {
    QList<QStringList> out;
    for (qsizetype i = 0; i < toFetch.size(); i += eng.options.fetchBatch) out << toFetch.mid(i, eng.options.fetchBatch);
    return out;
  }();
  const bool askLink = linked != QLatin1String("1") && !unlinked.empty();
  if (!askLink) {
    // Nothing to ask first: each batch is brought in while the server prepares the next one.
    std::unique_ptr<PendingRequest> pending;
    if (!parts.isEmpty()) pending = client.startMultiget(coll, parts.front());
    for (qsizetype k = 0; k < parts.size(); ++k) {
      if (cancelled()) return fail({SyncErrorKind::Cancelled, 0, {}, {}});
      if (SyncError e = fetch(pending, parts[k]); !e.ok()) return fail(e);
      if (k + 1 < parts.size()) pending = client.startMultiget(coll, parts[k + 1]);
      if (SyncError e = bringIn(); !e.ok()) return fail(e);
    }
  } else {
    for (const QStringList& part : parts) {
      if (cancelled()) return fail({SyncErrorKind::Cancelled, 0, {}, {}});
      std::unique_ptr<PendingRequest> pending = client.startMultiget(coll, part);
      if (SyncError e = fetch(pending, part); !e.ok()) return fail(e);
    }
  }

  // The first sync links records to cards of the same name, once the user agreed.
  if (askLink) {
    int matches = 0;
    std::map<QString, int> left;
    for (const auto& [k, ids] : unlinked) left[k] = int(ids.size());
    for (const FetchedCard& f : fetched) {
      if (byHref.count(f.href)) continue;
      const ParsedCard pc = ParseCard(f.data, layout);
      auto it = left.find(NameKey(pc.record.fields[3].trimmed(), pc.record.fields[1].trimmed()));
      if (it != left.end() && it->second > 0) {
        --it->second;
        ++matches;
      }
    }
    if (matches > 0 && eng.confirmLink && !eng.confirmLink(matches)) return fail({SyncErrorKind::Cancelled, 0, {}, {}});
    if (EngineError e = WriteValue(db, QStringLiteral("Linked"), QStringLiteral("1"))) return fail(LocalError(e));
  }

  if (SyncError e = bringIn(); !e.ok()) return fail(e);
  {
    Transaction t(db);
    for (const QString& h : removed)
      if (SyncError e = removedRemotely(h); !e.ok()) return fail(e);
    if (EngineError e = t.commit()) return fail(LocalError(e));
  }

  // Then ours go up: new and changed records, and deletions.
  std::vector<int> ups;
  for (const auto& [id, digest] : local) {
    auto h = hrefOf.find(id);
    if (h == hrefOf.end() || byHref[h->second].digest != digest || byHref[h->second].etag.isEmpty()) ups.push_back(id);
  }
  for (size_t i = 0; i < ups.size();) {
    if (cancelled()) return fail({SyncErrorKind::Cancelled, 0, {}, {}});
    const size_t end = std::min(ups.size(), i + size_t(eng.options.batch));
    {
      Transaction t(db);
      if (t.error()) return fail(LocalError(t.error()));
      for (size_t k = i; k < end; ++k)
        if (isFresh(ups[k]))
          if (SyncError e = prepareFresh(ups[k]); !e.ok()) return fail(e);
      if (EngineError e = t.commit()) return fail(LocalError(e));
    }
    Transaction t(db);
    if (t.error()) return fail(LocalError(t.error()));
    for (; i < end; ++i) {
      SyncError e = push(ups[i]);
      if (!e.ok()) {
        t.commit();  // keep what went through
        return fail(e);
      }
      step();
    }
    if (EngineError e = t.commit()) return fail(LocalError(e));
  }
  std::vector<CardState> gone;
  for (const auto& [id, href] : hrefOf)
    if (!local.count(id)) gone.push_back(byHref[href]);
  for (const CardState& s : gone) {
    if (cancelled()) return fail({SyncErrorKind::Cancelled, 0, {}, {}});
    if (SyncError e = pushDelete(s); !e.ok()) return fail(e);
    step();
  }

  // Only now is the server's state ours: the next run starts from here.
  if (useSync && !newToken.isEmpty())
    if (EngineError e = WriteValue(db, QStringLiteral("SyncToken"), newToken)) return fail(LocalError(e));
  if (!useSync)
    if (EngineError e = WriteValue(db, QStringLiteral("CTag"), ctag)) return fail(LocalError(e));
  return rep;
}

}  // namespace notes::sync
