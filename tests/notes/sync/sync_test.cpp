// Sync against real servers: every case runs against Radicale and against Xandikos.

#include <QCryptographicHash>
#include <QProcess>
#include <QSet>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <tuple>

#include "notes/sync/CardCodec.h"
#include "tests/notes/sync/SyncFixture.h"
#include "tests/notes/cli/CliRunner.h"

namespace notes::test {
namespace {

using sync::SyncErrorKind;

constexpr int kMobile = 17;
constexpr int kEmail = 20;
constexpr int kTitle = 9;
constexpr int kRemarks = 22;

TEST_P(SyncTest, DiscoveryFromTheBareHostFindsTheAddressBook) {
  sync::DavClient c(credentials());
  const sync::DiscoveryResult d = c.discover(server->root().toString());
  ASSERT_TRUE(d.error.ok());
  ASSERT_FALSE(d.books.empty());
  EXPECT_EQ(d.books.front().url.path(), collection.path());
  EXPECT_FALSE(d.books.front().displayName.isEmpty());
  // Without a scheme the address is taken as HTTPS: a plain-HTTP server does not answer that.
  const sync::DiscoveryResult tls = c.discover(QStringLiteral("127.0.0.1:%1").arg(server->root().port()));
  EXPECT_FALSE(tls.error.ok());
}

TEST_P(SyncTest, FirstSyncOfTwoHundredRecordsBothWaysThenNothingToDo) {
  for (int i = 0; i < 100; ++i) addRecord(QStringLiteral("本机%1").arg(i), {}, {{kMobile, QStringLiteral("139%1").arg(i)}});
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(putCard(QStringLiteral("s%1.vcf").arg(i), card(QStringLiteral("s%1").arg(i), QStringLiteral("Server %1").arg(i),
                                                               QStringLiteral("TEL;TYPE=CELL:188%1\r\n").arg(i)))
                    .error.ok());
  }
  const sync::SyncReport r = runSync({true, 30, 30});
  ASSERT_TRUE(r.error.ok()) << int(r.error.kind) << r.error.detail.toStdString();
  EXPECT_EQ(r.pulled, 100);
  EXPECT_EQ(r.pushed, 100);
  EXPECT_EQ(records().size(), 200u);
  const auto cards = serverCards();
  EXPECT_EQ(cards.size(), 200u);
  ASSERT_TRUE(recordNamed(QStringLiteral("Server 42")));
  EXPECT_EQ(recordNamed(QStringLiteral("Server 42"))->fields[kMobile], QStringLiteral("18842"));
  ASSERT_TRUE(serverCard("本机7\n"));
  EXPECT_TRUE(serverCard("本机7\n")->data.contains("1397"));

  for (const bool syncCollection : {true, false}) {
    const sync::SyncReport again = runSync({syncCollection, 100});
    ASSERT_TRUE(again.error.ok());
    EXPECT_EQ(again.pulled + again.pushed + again.deletedLocal + again.deletedRemote, 0);
  }
  EXPECT_EQ(records().size(), 200u);
}

TEST_P(SyncTest, EditsDeletionsAndCreationsGoBothWays) {
  const int a = addRecord(QStringLiteral("Alpha")), b = addRecord(QStringLiteral("Bravo"));
  ASSERT_TRUE(putCard(QStringLiteral("x.vcf"), card(QStringLiteral("x"), QStringLiteral("Xray"))).error.ok());
  ASSERT_TRUE(putCard(QStringLiteral("y.vcf"), card(QStringLiteral("y"), QStringLiteral("Yankee"))).error.ok());
  ASSERT_TRUE(runSync().error.ok());

  // Once with the sync-collection report, once by ctag and ETags alone.
  int round = 0;
  for (const bool syncCollection : {true, false}) {
    ++round;
    const QString n = QString::number(round);
    setField(a, kMobile, QStringLiteral("100") + n);
    if (round == 1) {
      ASSERT_TRUE(DeleteRecords(book.db(), {b}).ok());
    }
    const int c = addRecord(QStringLiteral("Charlie") + n);
    const auto x = serverCard("FN:Xray");
    ASSERT_TRUE(x);
    ASSERT_TRUE(putCard(x->href.section(u'/', -1), card(QStringLiteral("x"), QStringLiteral("Xray"), QStringLiteral("TEL;TYPE=CELL:200%1\r\n").arg(n)), x->etag)
                    .error.ok());
    if (round == 1) {
      const auto y = serverCard("FN:Yankee");
      ASSERT_TRUE(y);
      sync::DavClient dc(credentials());
      ASSERT_EQ(dc.remove(cardUrl(y->href.section(u'/', -1)), y->etag).status / 100, 2);
    }
    ASSERT_TRUE(putCard(QStringLiteral("z%1.vcf").arg(n), card(QStringLiteral("z") + n, QStringLiteral("Zulu") + n)).error.ok());

    const sync::SyncReport r = runSync({syncCollection, 100});
    ASSERT_TRUE(r.error.ok()) << round << " " << int(r.error.kind) << " " << r.error.httpStatus << r.error.detail.toStdString();
    EXPECT_EQ(recordNamed(QStringLiteral("Xray"))->fields[kMobile], QStringLiteral("200") + n) << round;
    EXPECT_FALSE(recordNamed(QStringLiteral("Yankee"))) << round;
    EXPECT_TRUE(recordNamed(QStringLiteral("Zulu") + n)) << round;
    EXPECT_TRUE(serverCard("FN:Alpha")->data.contains(("100" + n).toUtf8())) << round;
    EXPECT_FALSE(serverCard("FN:Bravo")) << round;
    EXPECT_TRUE(serverCard(("FN:Charlie" + n).toUtf8())) << round;
    EXPECT_EQ(records().size(), serverCards().size()) << round;
    EXPECT_TRUE(record(c).id == c);
    const sync::SyncReport quiet = runSync({syncCollection, 100});
    EXPECT_EQ(quiet.pulled + quiet.pushed + quiet.deletedLocal + quiet.deletedRemote, 0) << round;
  }
}

TEST_P(SyncTest, SameFieldChangedOnBothSidesServerWinsLocalKeptInRemarks) {
  const int id = addRecord(QStringLiteral("Li Si"), {}, {{kMobile, QStringLiteral("1")}, {kRemarks, QStringLiteral("old friend")}});
  ASSERT_TRUE(runSync().error.ok());
  setField(id, kMobile, QStringLiteral("111"));
  setField(id, kEmail, QStringLiteral("li@example.org"));
  auto s = serverCard("FN:Li Si");
  ASSERT_TRUE(s);
  QByteArray text = s->data;
  text.replace("TEL;TYPE=CELL:1\n", "TEL;TYPE=CELL:222\nTITLE:Boss\n");
  ASSERT_TRUE(text.contains("222"));
  ASSERT_TRUE(putCard(s->href.section(u'/', -1), text, s->etag).error.ok());

  const sync::SyncReport r = runSync();
  ASSERT_TRUE(r.error.ok());
  EXPECT_EQ(r.merged, 1);
  EXPECT_EQ(r.conflicts, 1);
  EXPECT_EQ(r.conflictNames, QStringList{QStringLiteral("Li Si")});
  const RecordData local = record(id);
  EXPECT_EQ(local.fields[kMobile], QStringLiteral("222"));        // the server's value won
  EXPECT_EQ(local.fields[kTitle], QStringLiteral("Boss"));        // a field only the server changed
  EXPECT_EQ(local.fields[kEmail], QStringLiteral("li@example.org"));  // a field only we changed
  EXPECT_TRUE(local.fields[kRemarks].startsWith(QStringLiteral("old friend\n")));
  EXPECT_TRUE(local.fields[kRemarks].contains(QStringLiteral("2026-12-25")));
  EXPECT_TRUE(local.fields[kRemarks].contains(QStringLiteral("111")));
  const auto after = serverCard("FN:Li Si");
  EXPECT_TRUE(after->data.contains("li@example.org"));
  EXPECT_TRUE(after->data.contains("TITLE:Boss"));
  EXPECT_TRUE(after->data.contains("222"));
  EXPECT_TRUE(after->data.contains("2026-12-25"));
  const sync::SyncReport quiet = runSync();
  EXPECT_EQ(quiet.pulled + quiet.pushed + quiet.merged, 0);
}

TEST_P(SyncTest, PreconditionFailedOnUploadForcesTheMerge) {
  const int id = addRecord(QStringLiteral("Zhao Liu"), {}, {{kMobile, QStringLiteral("5")}});
  ASSERT_TRUE(runSync({false, 100}).error.ok());
  setField(id, kEmail, QStringLiteral("zl@example.org"));
  auto s = serverCard("FN:Zhao Liu");
  ASSERT_TRUE(s);
  QByteArray text = s->data;
  text.replace("TEL;TYPE=CELL:5\n", "TEL;TYPE=CELL:6\n");
  ASSERT_TRUE(putCard(s->href.section(u'/', -1), text, s->etag).error.ok());
  // The book believes the collection unchanged, so the upload meets the server's change.
  sync::DavClient c(credentials());
  QString ctag;
  ASSERT_TRUE(c.ctag(collection, &ctag).ok());
  ASSERT_TRUE(sync::WriteValue(book.db(), QStringLiteral("CTag"), ctag).ok());

  const sync::SyncReport r = runSync({false, 100});
  ASSERT_TRUE(r.error.ok()) << int(r.error.kind) << " " << r.error.httpStatus << r.error.detail.toStdString();
  EXPECT_EQ(r.merged, 1);
  EXPECT_EQ(r.conflicts, 0);
  EXPECT_EQ(record(id).fields[kMobile], QStringLiteral("6"));
  EXPECT_EQ(record(id).fields[kEmail], QStringLiteral("zl@example.org"));
  const auto after = serverCard("FN:Zhao Liu");
  EXPECT_TRUE(after->data.contains("TEL;TYPE=CELL:6"));
  EXPECT_TRUE(after->data.contains("zl@example.org"));
}

TEST_P(SyncTest, PropertiesWithoutAFieldAreWrittenBackUnchanged) {
  const QString extra = QStringLiteral(
      "TEL;TYPE=CELL:123\r\nX-PHONE-THING;TYPE=foo:keep me\r\nIMPP:xmpp:w@example.org\r\n"
      "item1.X-ABLABEL:Coach\r\nitem1.EMAIL;TYPE=INTERNET:coach@example.org\r\n");
  ASSERT_TRUE(putCard(QStringLiteral("p.vcf"), card(QStringLiteral("p"), QStringLiteral("Phone Made"), extra)).error.ok());
  ASSERT_TRUE(runSync().error.ok());
  const auto rec = recordNamed(QStringLiteral("Phone Made"));
  ASSERT_TRUE(rec);
  EXPECT_FALSE(rec->fields[kRemarks].contains(QStringLiteral("keep me")));  // the card keeps it, not the remarks
  setField(rec->id, kMobile, QStringLiteral("456"));
  ASSERT_TRUE(runSync().error.ok());
  const auto after = serverCard("FN:Phone Made");
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->data.contains("456"));
  EXPECT_FALSE(after->data.contains("123"));
  for (const char* line : {"X-PHONE-THING;TYPE=foo:keep me\n", "IMPP:xmpp:w@example.org\n", "item1.X-ABLABEL:Coach\n",
                           "item1.EMAIL;TYPE=INTERNET:coach@example.org\n", "UID:p\n"})
    EXPECT_TRUE(after->data.contains(line)) << line << "\n" << after->data.toStdString();
}

// A first sync of local records and remote cards, broken by stopping the server once half its
// work is done, then run again: every record and card once, nothing lost.
void BreakAndResume(SyncTest& t, int localCount, int remoteCount) {
  for (int i = 0; i < localCount; ++i) t.addRecord(QStringLiteral("Local %1").arg(i));
  for (int i = 0; i < remoteCount; ++i) {
    ASSERT_TRUE(t.putCard(QStringLiteral("r%1.vcf").arg(i), SyncTest::card(QStringLiteral("r%1").arg(i), QStringLiteral("Remote %1").arg(i)))
                    .error.ok());
  }
  bool stopped = false;
  const sync::SyncReport broken = t.runSync({true, 10, 10}, [&](int done, int total) {
    if (!stopped && done > total / 2) {
      stopped = true;
      t.server->stop();
    }
  });
  ASSERT_TRUE(stopped);
  EXPECT_EQ(broken.error.kind, SyncErrorKind::Unreachable);
  if (localCount == 0) {
    // The batches before the break are in the book already.
    EXPECT_GT(broken.pulled, 0);
    EXPECT_LT(broken.pulled, remoteCount);
  }
  ASSERT_TRUE(t.server->start());
  const sync::SyncReport resumed = t.runSync();
  ASSERT_TRUE(resumed.error.ok()) << int(resumed.error.kind);

  const size_t all = size_t(localCount + remoteCount);
  const auto cards = t.serverCards();
  EXPECT_EQ(cards.size(), all);
  EXPECT_EQ(t.records().size(), all);
  QSet<QString> names;
  for (const ListItem& i : t.records()) names.insert(i.text);
  EXPECT_EQ(size_t(names.size()), all);
  QSet<QString> uids;
  for (const sync::FetchedCard& f : cards) uids.insert(sync::ParseCard(f.data, t.layout).uid);
  EXPECT_EQ(size_t(uids.size()), all);
  const sync::SyncReport quiet = t.runSync();
  EXPECT_EQ(quiet.pulled + quiet.pushed, 0);
}

// Broken in the uploads (the cards came in whole, after the linking question).
TEST_P(SyncTest, ASyncBrokenHalfwayResumesWithoutDuplicateOrLoss) { BreakAndResume(*this, 60, 30); }

// Broken while cards come in batch by batch, the next batch already asked for.
TEST_P(SyncTest, ASyncBrokenWhileFetchingResumesWithoutDuplicateOrLoss) { BreakAndResume(*this, 0, 60); }

TEST_P(SyncTest, FirstSyncLinksARecordOfTheSameNameOnceConfirmed) {
  const int id = addRecord(QStringLiteral("Wang Wu"), QStringLiteral("Xiao Wang"), {{kMobile, QStringLiteral("777")}});
  ASSERT_TRUE(putCard(QStringLiteral("w.vcf"),
                      card(QStringLiteral("w"), QStringLiteral("Wang Wu"), QStringLiteral("NICKNAME:Xiao Wang\r\nEMAIL:ww@example.org\r\n")))
                  .error.ok());
  linkAnswer = false;
  const sync::SyncReport declined = runSync();
  EXPECT_EQ(declined.error.kind, SyncErrorKind::Cancelled);
  EXPECT_EQ(linkAsked, 1);
  EXPECT_EQ(records().size(), 1u);
  EXPECT_EQ(serverCards().size(), 1u);

  linkAnswer = true;
  const sync::SyncReport r = runSync();
  ASSERT_TRUE(r.error.ok());
  EXPECT_EQ(r.linked, 1);
  EXPECT_EQ(records().size(), 1u);
  EXPECT_EQ(serverCards().size(), 1u);
  EXPECT_EQ(record(id).fields[kEmail], QStringLiteral("ww@example.org"));
  EXPECT_TRUE(serverCard("FN:Wang Wu")->data.contains("777"));
}

TEST_P(SyncTest, WrongPasswordGivesItsMessage) {
  if (!server->hasLogin()) GTEST_SKIP() << "this server has no login";
  sync::DavClient c({server->user(), QStringLiteral("wrong"), {}});
  const sync::DiscoveryResult d = c.discover(server->root().toString());
  EXPECT_EQ(d.error.kind, SyncErrorKind::WrongPassword);
  EXPECT_EQ(sync::SyncErrorTextId(d.error.kind), 12761);
  sync::SyncEngine e(book.db(), layout, c, account);
  EXPECT_EQ(e.run().error.kind, SyncErrorKind::WrongPassword);
  EXPECT_EQ(sync::SyncErrorMessage(d.error), GetText(12761));
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncTest, ::testing::Values(ServerKind::Radicale, ServerKind::Xandikos), ServerName);

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// A server that answers every request with an empty 200: no listing or report of it may pass
// for an empty one (a multiget read that way would take every asked-for card as deleted).
TEST(SyncAnswers, ASuccessThatIsNoMultistatusIsAnError) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
        s->readAll();
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
      });
    }
  });
  const QUrl coll(QStringLiteral("http://127.0.0.1:%1/u/c/").arg(server.serverPort()));
  sync::DavClient c({});
  c.setTimeout(5000);
  std::vector<sync::FetchedCard> got;
  EXPECT_EQ(c.multiget(coll, {QStringLiteral("/u/c/a.vcf")}, got).kind, SyncErrorKind::Server);
  EXPECT_EQ(c.list(coll).error.kind, SyncErrorKind::Server);
  EXPECT_EQ(c.syncCollection(coll, QString()).error.kind, SyncErrorKind::Server);
  bool supported = false;
  EXPECT_EQ(c.supportsSyncCollection(coll, &supported).kind, SyncErrorKind::Server);
  EXPECT_EQ(c.discover(coll.toString()).error.kind, SyncErrorKind::NotCardDav);
}

// Hrefs compare by one normal form, however the server wrote them.
TEST(SyncHrefs, EveryFormOfAPathNormalisesAlike) {
  const QUrl base(QStringLiteral("http://127.0.0.1:5232/alice/contacts/"));
  const struct {
    const char* href;
    const char* normal;
  } cases[] = {
      {"/alice/contacts/c1.vcf", "/alice/contacts/c1.vcf"},
      {"c1.vcf", "/alice/contacts/c1.vcf"},
      {"http://127.0.0.1:5232/alice/contacts/c1.vcf", "/alice/contacts/c1.vcf"},
      {"/alice/contacts/./c1.vcf", "/alice/contacts/c1.vcf"},
      {"/alice/other/../contacts/c1.vcf", "/alice/contacts/c1.vcf"},
      {"/alice/contacts/%E5%BC%A0.vcf", "/alice/contacts/张.vcf"},
      {"/alice/contacts/张.vcf", "/alice/contacts/张.vcf"},
      {"/alice/contacts/a%20b.vcf", "/alice/contacts/a b.vcf"},
      {"/alice/contacts/x..y~_-.vcf", "/alice/contacts/x..y~_-.vcf"},
      {"/alice/contacts/", "/alice/contacts/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sync::DavClient::normalise(base, QString::fromUtf8(c.href)), QString::fromUtf8(c.normal)) << c.href;
}

// Status lines as servers write them.
TEST(SyncAnswers, StatusLinesAreReadByTheirSecondWord) {
  const std::pair<const char*, int> cases[] = {
      {"HTTP/1.1 200 OK", 200},         {"  HTTP/1.1   404 Not Found ", 404}, {"HTTP/1.1\t207\tMulti-Status", 207},
      {"HTTP/1.1 412", 412},            {"HTTP/1.1", 0},                      {"", 0},
      {"HTTP/1.1 abc Bad", 0},
  };
  for (const auto& [line, code] : cases) EXPECT_EQ(sync::StatusCode(QString::fromLatin1(line)), code) << line;
}

// The digest of a record is kept in every synced book: it must not change between versions.
TEST(SyncState, TheRecordDigestStaysAsStored) {
  std::array<QString, kFieldCount + 1> fields;
  fields[1] = QStringLiteral("x");
  fields[3] = QStringLiteral("张伟");
  fields[22] = QStringLiteral("note");
  EXPECT_EQ(sync::RecordDigest(fields, "PHOTO").toHex(), QByteArray("9bbeb2858c9c86271a45dfa75464429bbc0b7c84"));
}

TEST(SyncTls, ACertificateTheSystemDoesNotTrustIsRefusedUntilAccepted) {
  DavServer server(ServerKind::Radicale);
  ASSERT_TRUE(server.useTls());
  ASSERT_TRUE(server.start()) << server.log().toStdString();
  const QByteArray fingerprint = server.certificateFingerprint();
  ASSERT_FALSE(fingerprint.isEmpty());

  sync::DavClient plain({server.user(), server.password(), {}});
  const sync::DiscoveryResult refused = plain.discover(server.root().toString());
  EXPECT_EQ(refused.error.kind, sync::SyncErrorKind::Certificate);
  EXPECT_EQ(refused.error.fingerprint, fingerprint);
  EXPECT_TRUE(sync::SyncErrorMessage(refused.error).contains(QString::fromLatin1(fingerprint.left(2)).toUpper() + u':'));

  sync::DavClient other({server.user(), server.password(), QByteArray(64, 'a')});
  EXPECT_EQ(other.discover(server.root().toString()).error.kind, sync::SyncErrorKind::Certificate);

  sync::DavClient accepted({server.user(), server.password(), fingerprint});
  const sync::DiscoveryResult d = accepted.discover(server.root().toString());
  EXPECT_TRUE(d.error.ok()) << int(d.error.kind) << d.error.detail.toStdString();
  EXPECT_EQ(d.home.scheme(), QStringLiteral("https"));
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// notes-cli account and sync, as a cron job would run them (in the built-in simplified Chinese).
TEST_P(SyncTest, CommandLineSetsUpTheAccountAndSyncs) {
  addRecord(QStringLiteral("Cli Record"));
  ASSERT_TRUE(putCard(QStringLiteral("cli.vcf"), card(QStringLiteral("cli"), QStringLiteral("Cli Card"))).error.ok());
  ASSERT_TRUE(sync::RemoveAccount(book.db()).ok());
  const QString file = dir.filePath(QStringLiteral("cli.Kp3"));
  ASSERT_TRUE(book.save(file).ok);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
  auto run = [&](const QStringList& args, const QByteArray& input, QString* out) {
    const CliResult r = RunCli(args, env, input);
    *out = r.out + r.err;
    return r.code;
  };
  const QByteArray password = server->password().toUtf8() + '\n';
  QString out;
  if (server->hasLogin()) {
    EXPECT_EQ(run({QStringLiteral("account"), file, server->root().toString(), server->user()}, "wrong\n", &out), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("用户名或密码错误"))) << out.toStdString();
  }
  ASSERT_EQ(run({QStringLiteral("account"), file, server->root().toString(), server->user()}, password, &out), 0) << out.toStdString();
  ASSERT_EQ(run({QStringLiteral("sync"), file}, password, &out), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("取回 1 条，上传 1 条，合并 0 条"))) << out.toStdString();
  ASSERT_EQ(run({QStringLiteral("sync"), file}, password, &out), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("取回 0 条，上传 0 条，合并 0 条"))) << out.toStdString();
  EXPECT_EQ(serverCards().size(), 2u);
}

// A book whose account was not set up on this machine (here: one made elsewhere, naming this
// user's account) is refused by a scheduled sync until accepted once with --accept-account;
// from then on it syncs as any book set up here.
TEST_P(SyncTest, CommandLineSyncsABookFromElsewhereOnlyOnceAccepted) {
  addRecord(QStringLiteral("Cli Stranger"));
  ASSERT_TRUE(sync::WriteValue(book.db(), QStringLiteral("BookId"), QStringLiteral("made-elsewhere")).ok());
  const QString file = dir.filePath(QStringLiteral("elsewhere.Kp3"));
  ASSERT_TRUE(book.save(file).ok);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  const QByteArray password = server->password().toUtf8() + '\n';
  CliResult r = RunCli({QStringLiteral("sync"), file}, env, password);
  EXPECT_EQ(r.code, 1) << r.out.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("--accept-account"))) << r.err.toStdString();
  EXPECT_TRUE(serverCards().empty());
  for (const bool accept : {true, false}) {
    QStringList args{QStringLiteral("sync"), file};
    if (accept) args << QStringLiteral("--accept-account");
    r = RunCli(args, env, password);
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
  }
  EXPECT_EQ(serverCards().size(), 1u);
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// The state travels with the file: saved, opened elsewhere (the schema check knows the sync
// tables) and synced from where it stood.
TEST_P(SyncTest, ASavedBookOpensWithItsSyncStateAndSyncsOnFromThere) {
  addRecord(QStringLiteral("Traveller"));
  ASSERT_TRUE(putCard(QStringLiteral("t.vcf"), card(QStringLiteral("t"), QStringLiteral("Stay Home"))).error.ok());
  ASSERT_TRUE(runSync().error.ok());
  const QString file = dir.filePath(QStringLiteral("copy.Kp3"));
  ASSERT_TRUE(book.save(file).ok);
  book.close();
  ASSERT_EQ(book.unpack(file).status, UnpackStatus::Ok);
  const EngineError opened = book.open();
  ASSERT_TRUE(opened.ok()) << opened.number << " " << opened.text.toStdString();
  std::vector<sync::CardState> states;
  ASSERT_TRUE(sync::LoadCardStates(book.db(), states).ok());
  EXPECT_EQ(states.size(), 2u);
  const sync::SyncReport quiet = runSync();
  ASSERT_TRUE(quiet.error.ok());
  EXPECT_EQ(quiet.pulled + quiet.pushed + quiet.linked, 0);
  EXPECT_EQ(records().size(), 2u);
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// A loopback HTTP server that keeps every request it got (head and body) and answers each by
// the given function: enough to see what the client sends where.
class RecordingServer {
 public:
  std::function<QByteArray(const QByteArray& request)> answer;
  QList<QByteArray> requests;

  RecordingServer() {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
          *buffer += s->readAll();
          for (;;) {
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            qsizetype length = 0;
            for (const QByteArray& line : buffer->left(end).split('\n'))
              if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
            if (buffer->size() < end + 4 + length) return;
            const QByteArray request = buffer->left(end + 4 + length);
            buffer->remove(0, request.size());
            requests << request;
            s->write(answer(request));
          }
        });
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QLatin1String(path)); }
  // Whether any request carried an Authorization header.
  bool sawCredentials() const {
    for (const QByteArray& r : requests)
      if (r.toLower().contains("\r\nauthorization:")) return true;
    return false;
  }

 private:
  QTcpServer server_;
};

QByteArray Reply(const QByteArray& status, const QByteArray& headers = {}, const QByteArray& body = {}) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray PrincipalAnswer(const QString& principal) {
  return Reply("207 Multi-Status", "Content-Type: application/xml\r\n",
               "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/</d:href><d:propstat><d:prop>"
               "<d:current-user-principal><d:href>" + principal.toUtf8() + "</d:href></d:current-user-principal>"
               "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>");
}

// The user name and password belong to the server the user named. A redirect or an answer that
// points at another host or port (which then asks for a login) gets neither; the same server
// reached by another path keeps them.
TEST(SyncCredentials, GoOnlyToTheServerTheUserNamed) {
  const sync::Credentials cred{QStringLiteral("alice"), QStringLiteral("secret"), {}};
  const QByteArray basic = "Basic " + QByteArray("alice:secret").toBase64();
  RecordingServer other;
  other.answer = [](const QByteArray&) { return Reply("401 Unauthorized", "WWW-Authenticate: Basic realm=\"x\"\r\n"); };

  struct Case {
    const char* name;
    std::function<QByteArray(RecordingServer& named, const QByteArray& request)> named;
  };
  const Case cases[] = {
      {"redirect to another server",
       [&](RecordingServer&, const QByteArray&) { return Reply("301 Moved", "Location: " + other.url("/dav/").toUtf8() + "\r\n"); }},
      {"principal on another server",
       [&](RecordingServer&, const QByteArray&) { return PrincipalAnswer(other.url("/principal/")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    other.requests.clear();
    RecordingServer named;
    named.answer = [&](const QByteArray& r) { return c.named(named, r); };
    sync::DavClient client(cred);
    client.setTimeout(5000);
    EXPECT_FALSE(client.discover(named.url("/dav/")).error.ok());
    ASSERT_FALSE(named.requests.isEmpty());
    EXPECT_TRUE(named.requests.front().contains(basic));
    ASSERT_FALSE(other.requests.isEmpty());
    EXPECT_FALSE(other.sawCredentials());
  }

  // A redirect within the named server keeps the login.
  RecordingServer named;
  named.answer = [&](const QByteArray& r) {
    if (r.startsWith("PROPFIND /.well-known/carddav ")) return Reply("301 Moved", "Location: /dav/\r\n");
    return Reply("401 Unauthorized", "WWW-Authenticate: Basic realm=\"x\"\r\n");
  };
  sync::DavClient client(cred);
  client.setTimeout(5000);
  EXPECT_EQ(client.discover(named.url("/")).error.kind, SyncErrorKind::WrongPassword);
  ASSERT_GE(named.requests.size(), 2);
  EXPECT_TRUE(named.requests.at(1).startsWith("PROPFIND /dav/ "));
  EXPECT_TRUE(named.requests.at(1).contains(basic));
}

// A book whose stored address book lies on another server than the account's (a file from
// someone else, or an answer that pointed there) syncs without sending the password there.
TEST(SyncCredentials, TheStoredAddressBookGetsThemOnlyOnTheAccountsServer) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  orvik_test::ScopedTempFolder tempFolder;
  tempFolder.point(dir.path());
  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  Book book;
  ASSERT_TRUE(book.create(layout).ok());
  RecordingServer named, other;
  other.answer = [](const QByteArray&) { return Reply("401 Unauthorized", "WWW-Authenticate: Basic realm=\"x\"\r\n"); };
  sync::Account account;
  account.server = named.url("/");
  account.user = QStringLiteral("alice");
  account.book = other.url("/alice/contacts/");
  sync::DavClient client({account.user, QStringLiteral("secret"), {}});
  client.setTimeout(5000);
  sync::SyncEngine engine(book.db(), layout, client, account);
  EXPECT_EQ(engine.run().error.kind, SyncErrorKind::WrongPassword);
  ASSERT_FALSE(other.requests.isEmpty());
  EXPECT_FALSE(other.sawCredentials());
  EXPECT_TRUE(named.requests.isEmpty());
}

// A multi-status of the given entries: href, what goes into its prop, and its status line.
QByteArray Entries(const std::vector<std::tuple<QString, QString, QByteArray>>& entries) {
  QByteArray body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">";
  for (const auto& [href, prop, status] : entries)
    body += "<d:response><d:href>" + href.toUtf8() + "</d:href><d:propstat><d:prop>" + prop.toUtf8() +
            "</d:prop><d:status>HTTP/1.1 " + status + "</d:status></d:propstat></d:response>";
  return Reply("207 Multi-Status", "Content-Type: application/xml\r\n", body + "</d:multistatus>");
}

// Only cards inside the chosen address book are read, written or deleted: what a server lists
// elsewhere (the home, another book, a calendar) is left out of every answer, and a link the
// book holds to such a place (a damaged or foreign book) is never followed up there.
TEST(SyncHrefs, OnlyCardsInsideTheAddressBookAreTouched) {
  RecordingServer server;
  const QString card = QStringLiteral("<d:getetag>\"1\"</d:getetag><c:address-data>BEGIN:VCARD\nVERSION:3.0\nUID:u\nFN:x\nEND:VCARD\n</c:address-data>");
  const std::vector<std::tuple<QString, QString, QByteArray>> mixed = {
      {QStringLiteral("/alice/contacts/"), QStringLiteral("<d:resourcetype><d:collection/></d:resourcetype>"), "200 OK"},
      {QStringLiteral("/alice/contacts/a.vcf"), card, "200 OK"},
      {QStringLiteral("/alice/other/b.vcf"), card, "200 OK"},
      {QStringLiteral("/alice/"), card, "200 OK"},
      {QStringLiteral("/alice/contacts/../calendar/e.ics"), card, "200 OK"},
      {server.url("/bob/contacts/c.vcf"), card, "200 OK"},
      {QStringLiteral("/alice/calendar/gone.ics"), QString(), "404 Not Found"},
  };
  server.answer = [&](const QByteArray&) { return Entries(mixed); };
  const QUrl collection(server.url("/alice/contacts/"));
  sync::DavClient client({});
  client.setTimeout(5000);
  const sync::ListingResult listed = client.list(collection);
  ASSERT_TRUE(listed.error.ok());
  ASSERT_EQ(listed.cards.size(), 1u);
  EXPECT_EQ(listed.cards.front().href, QStringLiteral("/alice/contacts/a.vcf"));
  const sync::SyncCollectionResult changes = client.syncCollection(collection, QString());
  ASSERT_TRUE(changes.error.ok());
  ASSERT_EQ(changes.changed.size(), 1u);
  EXPECT_EQ(changes.changed.front().href, QStringLiteral("/alice/contacts/a.vcf"));
  EXPECT_TRUE(changes.removed.isEmpty());
  std::vector<sync::FetchedCard> fetched;
  ASSERT_TRUE(client.multiget(collection, {QStringLiteral("/alice/contacts/a.vcf")}, fetched).ok());
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched.front().href, QStringLiteral("/alice/contacts/a.vcf"));

  // Links to places outside the book, for records the book no longer has: a sync would delete
  // those cards if it took them at their word.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  orvik_test::ScopedTempFolder tempFolder;
  tempFolder.point(dir.path());
  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  Book book;
  ASSERT_TRUE(book.create(layout).ok());
  ASSERT_TRUE(sync::EnsureSyncTables(book.db()).ok());
  sync::CardStateWriter links(book.db());
  ASSERT_TRUE(links.save({901, QStringLiteral("/alice/calendar/e.ics"), {}, QStringLiteral("e"), {}, {}, {}}).ok());
  ASSERT_TRUE(links.save({902, QStringLiteral("/alice/"), "\"7\"", QStringLiteral("h"), {}, {}, {}}).ok());
  ASSERT_TRUE(links.save({903, QStringLiteral("/alice/contacts/../calendar/f.ics"), {}, QStringLiteral("f"), {}, {}, {}}).ok());
  server.requests.clear();
  server.answer = [&](const QByteArray& r) {
    if (r.startsWith("PROPFIND"))
      return Entries({{QStringLiteral("/alice/contacts/"),
                       QStringLiteral("<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype><g:getctag xmlns:g=\"http://calendarserver.org/ns/\">1</g:getctag>"),
                       "200 OK"}});
    if (r.startsWith("GET")) return Reply("200 OK", "ETag: \"7\"\r\n", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:e\r\nFN:e\r\nEND:VCARD\r\n");
    return Reply("204 No Content");
  };
  sync::Account account;
  account.server = server.url("/");
  account.book = collection.toString();
  sync::SyncEngine engine(book.db(), layout, client, account);
  EXPECT_TRUE(engine.run().error.ok());
  ASSERT_FALSE(server.requests.isEmpty());
  for (const QByteArray& r : server.requests) EXPECT_TRUE(r.left(r.indexOf('\r')).contains(" /alice/contacts/ ")) << r.left(r.indexOf('\r')).constData();
}

// An answer longer than the client takes is broken off as a server error, whether its length
// says so up front or it just keeps coming; one within the limit is read as always.
TEST(SyncAnswers, AnAnswerLongerThanTheLimitIsBrokenOff) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
        const QByteArray request = s->readAll();
        const QByteArray chunk(64 << 10, 'x');
        if (request.startsWith("GET /declared ")) {
          s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n" + chunk);
        } else if (request.startsWith("GET /endless ")) {
          // No length: the answer ends when the connection does, which it never does here.
          s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
          auto* more = new QTimer(s);
          QObject::connect(more, &QTimer::timeout, s, [s, chunk] { s->write(chunk); });
          more->start(1);
        } else {
          s->write("HTTP/1.1 200 OK\r\nContent-Length: 65536\r\n\r\n" + chunk);
        }
      });
    }
  });
  sync::DavClient c({});
  c.setTimeout(5000);
  c.setAnswerLimit(1 << 20);
  for (const char* path : {"/declared", "/endless"}) {
    SCOPED_TRACE(path);
    sync::FetchedCard card;
    bool found = false;
    const sync::SyncError e = c.get(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path))), card, &found);
    EXPECT_EQ(e.kind, SyncErrorKind::Server) << int(e.kind) << e.detail.toStdString();
    EXPECT_TRUE(card.data.isEmpty());
  }
  sync::FetchedCard card;
  bool found = false;
  ASSERT_TRUE(c.get(QUrl(QStringLiteral("http://127.0.0.1:%1/small").arg(server.serverPort())), card, &found).ok());
  EXPECT_EQ(card.data.size(), 64 << 10);
}

}  // namespace
}  // namespace notes::test
