// Sync benchmarks against a local Radicale holding 10,000 cards.
//
//   first sync:  SyncEngine::run into an empty book (listing, multiget in batches, parsing,
//                mapping, writing records and links)  vs  one addressbook-query REPORT that
//                returns every card, parsed not at all (target: within 3x). Also reported:
//                requests_ms, the same requests the sync makes (sync-collection, multiget in
//                batches of 1000) sent raw, so the server's share and ours can be told apart.
//   incremental: 10 cards changed on the server, then SyncEngine::run on the synced book
//                (target: under 1 s, not growing with the book)

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"
#include "notes/sync/DavClient.h"
#include "notes/sync/SyncEngine.h"
#include "notes/sync/state/SyncState.h"
#include "tests/notes/sync/DavServer.h"

namespace {

using namespace notes;
constexpr int kCards = 10000;

QByteArray Card(int i, int version = 0) {
  return QStringLiteral(
             "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c%1\r\nFN:Contact %1\r\nN:%1;Contact;;;\r\n"
             "TEL;TYPE=CELL:139%2\r\nEMAIL;TYPE=INTERNET:c%1@example.org\r\nORG:Example %3\r\n"
             "ADR;TYPE=HOME:;;%1 Long Street;Springfield;;%4;\r\nNOTE:version %5\r\nEND:VCARD\r\n")
      .arg(i)
      .arg(i, 8, 10, QLatin1Char('0'))
      .arg(i % 97)
      .arg(10000 + i)
      .arg(version)
      .toUtf8();
}

struct World {
  std::unique_ptr<test::DavServer> server;
  QUrl collection;
  sync::Credentials cred;
  FieldLayout layout;
  bool ok = false;
};

World& TheWorld() {
  static World w = [] {
    World w;
    w.layout = DefaultLayout(BuiltinLanguage::Simplified);
    w.server = std::make_unique<test::DavServer>(test::ServerKind::Radicale);
    if (!w.server->start()) return w;
    w.cred = {w.server->user(), w.server->password(), {}};
    {
      sync::DavClient c(w.cred);
      const sync::DiscoveryResult d = c.discover(w.server->root().toString());
      if (!d.error.ok() || !c.createAddressBook(d.home, QStringLiteral("Bench"), &w.collection).ok()) return w;
    }
    // Ten thousand PUTs would take minutes: the cards go straight into the server's folder.
    w.server->stop();
    const QString folder = w.server->folderOf(w.collection.path());
    for (int i = 0; i < kCards; ++i) {
      QFile f(QDir(folder).filePath(QStringLiteral("c%1.vcf").arg(i)));
      if (!f.open(QIODevice::WriteOnly)) return w;
      f.write(Card(i));
    }
    if (!w.server->start()) return w;
    // The server reads and caches its folder once; neither side below should pay for that.
    sync::DavClient c(w.cred);
    c.setTimeout(600000);
    w.ok = c.list(w.collection).error.ok() && c.syncCollection(w.collection, QString()).error.ok();
    return w;
  }();
  return w;
}

sync::SyncReport RunSync(World& w, Book& book) {
  sync::DavClient c(w.cred);
  c.setTimeout(600000);
  sync::Account a;
  a.server = w.server->root().toString();
  a.user = w.cred.user;
  a.book = w.collection.toString();
  sync::SyncEngine e(book.db(), w.layout, c, a);
  e.setNoteText(QStringLiteral("[%1]"));
  return e.run();
}

double Seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_FirstSync(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ok) {
    state.SkipWithError("no Radicale");
    return;
  }
  const QByteArray query =
      "<?xml version=\"1.0\"?><c:addressbook-query xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
      "<d:prop><d:getetag/><c:address-data/></d:prop></c:addressbook-query>";
  double ours = 0, base = 0, requests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto book = std::make_unique<Book>();
    if (book->create(w.layout)) state.SkipWithError("no book");
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    const sync::SyncReport r = RunSync(w, *book);
    const double s = Seconds(t);
    if (!r.error.ok() || r.pulled != kCards) state.SkipWithError("sync failed");
    state.SetIterationTime(s);
    ours += s;

    t.start();
    sync::DavClient c(w.cred);
    c.setTimeout(600000);
    const sync::HttpResult plain = c.send("REPORT", w.collection, query, {{"Depth", "1"}});
    base += Seconds(t);
    if (plain.status != 207) state.SkipWithError("plain REPORT failed");
    benchmark::DoNotOptimize(plain.body.size());

    t.start();
    const sync::SyncCollectionResult listing = c.syncCollection(w.collection, QString());
    QStringList hrefs;
    for (const sync::CardRef& r : listing.changed) hrefs << r.href;
    for (qsizetype i = 0; i < hrefs.size(); i += 1000) {
      QStringList encoded;
      for (const QString& h : hrefs.mid(i, 1000)) encoded << h;
      benchmark::DoNotOptimize(
          c.send("REPORT", w.collection, sync::MultigetBody(encoded), {{"Depth", "1"}}).body.size());
    }
    requests += Seconds(t);
  }
  state.counters["baseline_ms"] = base * 1000 / double(state.iterations());
  state.counters["requests_ms"] = requests * 1000 / double(state.iterations());
  state.counters["ratio"] = ours / base;
}

void BM_IncrementalSync(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ok) {
    state.SkipWithError("no Radicale");
    return;
  }
  Book book;
  if (book.create(w.layout) || !RunSync(w, book).error.ok()) {
    state.SkipWithError("first sync failed");
    return;
  }
  int version = 1;
  for (auto _ : state) {
    state.PauseTiming();
    {
      sync::DavClient c(w.cred);
      for (int k = 0; k < 10; ++k) {
        const int i = (version * 37 + k * 911) % kCards;
        sync::FetchedCard fc;
        bool found = false;
        const QUrl url = w.collection.resolved(QUrl(QStringLiteral("c%1.vcf").arg(i)));
        if (!c.get(url, fc, &found).ok() || !found) state.SkipWithError("get failed");
        if (c.put(url, Card(i, version), fc.etag).status / 100 != 2) state.SkipWithError("put failed");
      }
    }
    ++version;
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    const sync::SyncReport r = RunSync(w, book);
    state.SetIterationTime(Seconds(t));
    if (!r.error.ok() || r.pulled != 10) state.SkipWithError("incremental sync failed");
  }
}

BENCHMARK(BM_FirstSync)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalSync)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  SetCodePage(LegacyCodePage::Gbk);
  QTemporaryDir temp;  // working copies of the books land here
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheWorld().server.reset();
  return 0;
}
