#pragma once
// One book, one real server and the sync between them, for each server implementation.

#include <gtest/gtest.h>

#include <QDir>
#include <iostream>
#include <QTemporaryDir>

#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "notes/sync/DavClient.h"
#include "notes/sync/Secrets.h"
#include "notes/sync/SyncEngine.h"
#include "notes/sync/state/SyncState.h"
#include "tests/notes/sync/DavServer.h"
#include "tests/support/TestFiles.h"

namespace notes::test {

inline std::string ServerName(const ::testing::TestParamInfo<ServerKind>& info) {
  return info.param == ServerKind::Radicale ? "Radicale" : "Xandikos";
}

class SyncTest : public ::testing::TestWithParam<ServerKind> {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    tempFolder.point(dir.filePath(QStringLiteral("tmp")));
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
    layout = DefaultLayout(BuiltinLanguage::Simplified);
    server = std::make_unique<DavServer>(GetParam());
    ASSERT_TRUE(server->start()) << server->log().toStdString();
    ASSERT_TRUE(book.create(layout).ok());

    sync::DavClient c(credentials());
    const sync::DiscoveryResult d = c.discover(server->root().toString());
    ASSERT_TRUE(d.error.ok()) << int(d.error.kind) << " " << d.error.detail.toStdString();
    if (d.books.empty()) {
      QUrl made;
      ASSERT_TRUE(c.createAddressBook(d.home, QStringLiteral("Contacts"), &made).ok());
      collection = made;
    } else {
      collection = d.books.front().url;
    }
    account.server = server->root().toString();
    account.user = server->user();
    account.book = collection.toString();
    ASSERT_TRUE(sync::SaveAccount(book.db(), account).ok());
    // Set up here, as the account dialog or notes-cli account does.
    sync::SetBoundBooksFile(dir.filePath(QStringLiteral("books.ini")));
    sync::BindHere(account);
  }

  void TearDown() override {
    sync::SetBoundBooksFile({});
    if (HasFailure() && server) std::cerr << "server log:\n" << server->log().toStdString() << '\n';
  }

  sync::Credentials credentials() const { return {server->user(), server->password(), {}}; }

  sync::SyncReport runSync(const sync::SyncOptions& options = {}, std::function<void(int, int)> progress = {}) {
    sync::DavClient c(credentials());
    c.setTimeout(5000);
    sync::SyncEngine e(book.db(), layout, c, account);
    e.options = options;
    e.onProgress = std::move(progress);
    e.setToday(QStringLiteral("2026-12-25"));
    e.confirmLink = [this](int n) {
      linkAsked += n;
      return linkAnswer;
    };
    return e.run();
  }

  // Another device: writes and reads the server directly.
  QUrl cardUrl(const QString& name) const { return collection.resolved(QUrl(name)); }
  sync::PutResult putCard(const QString& name, const QByteArray& text, const QByteArray& etag = {}) {
    sync::DavClient c(credentials());
    return c.put(cardUrl(name), text, etag);
  }
  std::vector<sync::FetchedCard> serverCards() {
    sync::DavClient c(credentials());
    const sync::ListingResult l = c.list(collection);
    EXPECT_TRUE(l.error.ok());
    QStringList hrefs;
    for (const sync::CardRef& r : l.cards) hrefs << r.href;
    std::vector<sync::FetchedCard> out;
    for (qsizetype i = 0; i < hrefs.size(); i += 100) EXPECT_TRUE(c.multiget(collection, hrefs.mid(i, 100), out).ok());
    // XML hands address data over with plain line feeds: compare by those.
    for (sync::FetchedCard& f : out) f.data.replace("\r\n", "\n");
    return out;
  }
  // The server's card whose text holds needle.
  std::optional<sync::FetchedCard> serverCard(const QByteArray& needle) {
    for (sync::FetchedCard& f : serverCards())
      if (f.data.contains(needle)) return f;
    return std::nullopt;
  }

  static QByteArray card(const QString& uid, const QString& name, const QString& extra = {}) {
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\n%3END:VCARD\r\n")
        .arg(uid, name, extra)
        .toUtf8();
  }

  int addRecord(const QString& name, const QString& nick = {}, std::initializer_list<std::pair<int, QString>> more = {}) {
    RecordData r;
    r.fields[3] = name;
    r.fields[1] = nick;
    for (const auto& [f, v] : more) r.fields[f] = v;
    EXPECT_TRUE(WriteRecord(book.db(), layout, r).ok());
    return r.id;
  }
  RecordData record(int id) {
    RecordData r;
    bool found = false;
    EXPECT_TRUE(ReadRecord(book.db(), id, r, &found).ok());
    EXPECT_TRUE(found) << id;
    return r;
  }
  std::optional<RecordData> recordNamed(const QString& listText) {
    for (const ListItem& i : records())
      if (i.text == listText) return record(i.id);
    return std::nullopt;
  }
  std::vector<ListItem> records() {
    std::vector<ListItem> items;
    EXPECT_TRUE(ListRecords(book.db(), QStringLiteral("txl"), items).ok());
    return items;
  }
  void setField(int id, int field, const QString& value) {
    RecordData r = record(id);
    r.fields[field] = value;
    ASSERT_TRUE(WriteRecord(book.db(), layout, r).ok());
  }

  QTemporaryDir dir;
  orvik_test::ScopedTempFolder tempFolder;
  FieldLayout layout;
  std::unique_ptr<DavServer> server;
  Book book;
  QUrl collection;
  sync::Account account;
  int linkAsked = 0;
  bool linkAnswer = true;
};

}  // namespace notes::test
