// The window's side of sync: the account dialog through its real controls, and the Sync
// command's questions and messages, against the same real servers.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTcpServer>
#include <map>

#include "notes/dialogs/MessageBox.h"
#include "notes/sync/Secrets.h"
#include "notes/sync/ui/AccountDialog.h"
#include "notes/sync/ui/SyncRun.h"
#include "tests/notes/sync/SyncFixture.h"
#include "tests/support/ScriptedHost.h"

namespace notes::test {
namespace {

// Stands in for the desktop's secret store.
class MemoryStore final : public sync::SecretStore {
 public:
  MemoryStore() { previous_ = sync::SetSecrets(this); }
  ~MemoryStore() override { sync::SetSecrets(previous_); }
  bool read(const QString& key, QString& password) override {
    auto it = items.find(key);
    if (it == items.end()) return false;
    password = it->second;
    return true;
  }
  bool write(const QString& key, const QString& password) override {
    items[key] = password;
    return true;
  }
  void remove(const QString& key) override { items.erase(key); }
  std::map<QString, QString> items;

 private:
  sync::SecretStore* previous_ = nullptr;
};

using SyncUiTest = SyncTest;

// A new book in a folder of its own, for the dialog tests that bring their own server.
struct BareBook {
  BareBook() {
    tempFolder.point(dir.path());
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    ok = book.create(DefaultLayout(BuiltinLanguage::Simplified)).ok();
  }
  QTemporaryDir dir;
  orvik_test::ScopedTempFolder tempFolder;
  Book book;
  bool ok = false;
};

TEST_P(SyncUiTest, AccountDialogFindsTheBookAndKeepsThePasswordOutOfTheBook) {
  MemoryStore store;
  ASSERT_TRUE(sync::RemoveAccount(book.db()).ok());
  ScriptedHost host;
  host.answerDialog(QStringLiteral("frmAccount"), [&](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("txtServer"))->setText(server->root().toString());
    d.findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(server->user());
    d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(server->password());
    d.findChild<QCheckBox*>(QStringLiteral("chkOnSave"))->setChecked(true);
    d.findChild<QPushButton*>(QStringLiteral("cmdFind"))->click();
    auto* books = d.findChild<QComboBox*>(QStringLiteral("cboBook"));
    EXPECT_GE(books->count(), 1);
    books->setCurrentIndex(books->findData(collection.toString()));
    d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    return d.result();
  });
  EXPECT_TRUE(sync::EditAccount(book.db(), nullptr));
  // Discovery went through the progress window (off the window's thread).
  ASSERT_EQ(host.progressSeen().size(), 1u);
  EXPECT_EQ(host.progressSeen().front().title, GetText(11775));
  sync::Account a;
  ASSERT_TRUE(sync::LoadAccount(book.db(), a).ok());
  EXPECT_EQ(a.book, collection.toString());
  EXPECT_TRUE(a.syncOnSave);
  EXPECT_FALSE(a.syncOnOpen);
  if (server->hasLogin()) {
    EXPECT_EQ(store.items[a.secretKey()], server->password());
    // Nowhere in the book's tables.
    Statement s = book.db().prepare(QStringLiteral("SELECT count(*) FROM SyncAccount WHERE Value LIKE ?"));
    s.bindText(1, QStringLiteral("*") + server->password() + QStringLiteral("*"));
    ASSERT_EQ(s.step(), Statement::Step::Row);
    EXPECT_EQ(s.integer(0), 0);
  }
}

TEST_P(SyncUiTest, SyncCommandAsksThePasswordAgainAfterAWrongOneAndReports) {
  MemoryStore store;
  if (server->hasLogin()) store.items[account.secretKey()] = QStringLiteral("not it");
  sync::ForgetForSession(account.secretKey());
  addRecord(QStringLiteral("Ui Record"));
  ASSERT_TRUE(putCard(QStringLiteral("ui.vcf"), card(QStringLiteral("ui"), QStringLiteral("Ui Card"))).error.ok());
  ScriptedHost host;
  if (server->hasLogin()) {
    host.answerMessage(kResultOk, 12761);
    host.answerDialog(QStringLiteral("frmSyncPassword"), [&](QDialog& d) {
      d.findChild<QLineEdit*>()->setText(server->password());
      return int(QDialog::Accepted);
    });
  }
  host.answerMessage(kResultOk, 0);  // the report
  const sync::SyncOutcome r = sync::RunSync(book.db(), layout, nullptr);
  EXPECT_TRUE(r.ran);
  EXPECT_TRUE(r.changedBook);
  EXPECT_TRUE(r.report.error.ok());
  EXPECT_EQ(r.report.pulled, 1);
  EXPECT_EQ(r.report.pushed, 1);
  ASSERT_FALSE(host.asked().empty());
  EXPECT_EQ(host.asked().back().prompt, sync::ReportText(r.report));
  if (server->hasLogin()) {
    EXPECT_EQ(store.items[account.secretKey()], server->password());
  }
  EXPECT_FALSE(host.progressSeen().empty());
}

// A server that takes the connection and never says a word: discovery gives up after the
// timeout with its message, or at once on Cancel, and the dialog keeps what it showed.
TEST(SyncAccountDialog, ASilentServerTimesOutOrIsCancelled) {
  struct Case {
    const char* name;
    bool cancel;
    int timeoutMs;
  };
  for (const Case& c : {Case{"timeout", false, 300}, Case{"cancel", true, 60000}}) {
    SCOPED_TRACE(c.name);
    BareBook bare;
    ASSERT_TRUE(bare.ok);
    Book& book = bare.book;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));

    ScriptedHost host;
    QElapsedTimer clock;
    host.answerDialog(QStringLiteral("frmAccount"), [&](QDialog& d) {
      static_cast<sync::AccountDialog&>(d).setTimeout(c.timeoutMs);
      d.findChild<QLineEdit*>(QStringLiteral("txtServer"))->setText(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
      d.findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(QStringLiteral("u"));
      d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("p"));
      clock.start();
      d.findChild<QPushButton*>(QStringLiteral("cmdFind"))->click();
      EXPECT_LT(clock.elapsed(), 20000);
      EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("cboBook"))->count(), 0);
      return int(QDialog::Rejected);
    });
    if (c.cancel) host.cancelProgressAt(1);  // once the first request is out
    else host.answerMessage(kResultOk);
    EXPECT_FALSE(sync::EditAccount(book.db(), nullptr));
    EXPECT_TRUE(silent.hasPendingConnections() || silent.waitForNewConnection(2000));
    ASSERT_EQ(host.progressSeen().size(), 1u);
    EXPECT_EQ(host.progressSeen().front().cancelled, c.cancel);
    if (c.cancel) {
      EXPECT_TRUE(host.asked().size() == 1);  // the dialog only: Cancel needs no message
    } else {
      ASSERT_EQ(host.asked().size(), 2u);
      EXPECT_EQ(host.asked().back().prompt, GetText(12791, QStringLiteral("0.3")));
      EXPECT_GE(clock.elapsed(), 250);
    }
  }
}

// A certificate the system does not trust is refused in the dialog until the user accepts it;
// the accepted fingerprint is kept with the account.
TEST(SyncAccountDialog, AnUntrustedCertificateIsAskedAboutAndRemembered) {
  BareBook bare;
  ASSERT_TRUE(bare.ok);
  Book& book = bare.book;
  DavServer server(ServerKind::Radicale);
  ASSERT_TRUE(server.useTls());
  ASSERT_TRUE(server.start()) << server.log().toStdString();
  const QByteArray fingerprint = server.certificateFingerprint();
  ASSERT_FALSE(fingerprint.isEmpty());
  const QString shown = QString::fromLatin1(fingerprint.left(4)).toUpper().insert(2, u':');

  MemoryStore store;
  ScriptedHost host;
  int booksAfterRefusal = -1;
  host.answerDialog(QStringLiteral("frmAccount"), [&](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("txtServer"))->setText(server.root().toString());
    d.findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(server.user());
    d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(server.password());
    auto* find = d.findChild<QPushButton*>(QStringLiteral("cmdFind"));
    auto* books = d.findChild<QComboBox*>(QStringLiteral("cboBook"));
    find->click();
    booksAfterRefusal = books->count();
    find->click();
    EXPECT_EQ(books->count(), 1);
    d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    return d.result();
  });
  host.answerMessage(kResultNo);   // first Find: refused
  host.answerMessage(kResultYes);  // second Find: accepted
  host.answerMessage(kResultYes, 12780);  // a fresh server has no address book: make one
  EXPECT_TRUE(sync::EditAccount(book.db(), nullptr));
  EXPECT_EQ(booksAfterRefusal, 0);
  ASSERT_EQ(host.asked().size(), 4u);
  EXPECT_TRUE(host.asked()[1].prompt.contains(shown)) << host.asked()[1].prompt.toStdString();
  EXPECT_TRUE(host.asked()[2].prompt.contains(shown));
  sync::Account a;
  ASSERT_TRUE(sync::LoadAccount(book.db(), a).ok());
  EXPECT_EQ(a.fingerprint, fingerprint);
  EXPECT_EQ(QUrl(a.book).scheme(), QStringLiteral("https"));
}

// A book made elsewhere brings its account with a certificate accepted there. Here that alone
// does not vouch for the certificate: the Sync command asks about it before the password goes
// to the server, and once it is accepted here it is not asked about again.
TEST(SyncAccountDialog, ACertificateTheBookBringsIsTrustedOnlyOnceAcceptedHere) {
  BareBook bare;
  ASSERT_TRUE(bare.ok);
  QTemporaryDir here;
  sync::SetAcceptedCertificatesFile(here.filePath(QStringLiteral("certificates.ini")));
  sync::SetBoundBooksFile(here.filePath(QStringLiteral("books.ini")));
  DavServer server(ServerKind::Radicale);
  ASSERT_TRUE(server.useTls());
  ASSERT_TRUE(server.start()) << server.log().toStdString();
  const QByteArray fingerprint = server.certificateFingerprint();
  ASSERT_FALSE(fingerprint.isEmpty());
  sync::DavClient elsewhere({server.user(), server.password(), fingerprint});
  const sync::DiscoveryResult d = elsewhere.discover(server.root().toString());
  ASSERT_TRUE(d.error.ok());
  QUrl collection = d.books.empty() ? QUrl() : d.books.front().url;
  if (d.books.empty()) {
    ASSERT_TRUE(elsewhere.createAddressBook(d.home, QStringLiteral("Contacts"), &collection).ok());
  }
  sync::Account account;
  account.server = server.root().toString();
  account.user = server.user();
  account.book = collection.toString();
  account.fingerprint = fingerprint;
  ASSERT_TRUE(sync::SaveAccount(bare.book.db(), account).ok());
  MemoryStore store;
  store.items[account.secretKey()] = server.password();
  sync::ForgetForSession(account.secretKey());

  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first sync here" : "second sync");
    ScriptedHost host;
    if (first) host.answerMessage(kResultYes);  // the account, set up elsewhere
    if (first) host.answerMessage(kResultYes);  // the certificate, with its fingerprint
    host.answerMessage(kResultOk, 0);           // the report
    const sync::SyncOutcome r = sync::RunSync(bare.book.db(), layout, nullptr);
    EXPECT_TRUE(r.report.error.ok()) << int(r.report.error.kind);
    ASSERT_EQ(host.asked().size(), first ? 3u : 1u);
    if (first) {
      EXPECT_TRUE(host.asked()[1].prompt.contains(QString::fromLatin1(fingerprint.left(2)).toUpper() + u':'));
    }
  }
  sync::SetAcceptedCertificatesFile({});
  sync::SetBoundBooksFile({});
}

// A book from someone else may name this user's own account, whose password is kept here: it
// reaches that server only once the user accepts it for this book, and until then the dialog
// neither shows nor removes the password kept for that account.
TEST_P(SyncUiTest, ABookFromElsewhereNamingThisUsersAccountSyncsOnlyOnceAccepted) {
  MemoryStore store;
  if (server->hasLogin()) store.items[account.secretKey()] = server->password();
  sync::ForgetForSession(account.secretKey());
  ASSERT_TRUE(sync::WriteValue(book.db(), QStringLiteral("BookId"), QStringLiteral("made-elsewhere")).ok());
  addRecord(QStringLiteral("Stranger"));

  {
    ScriptedHost host;
    host.answerMessage(kResultNo);
    const sync::SyncOutcome r = sync::RunSync(book.db(), layout, nullptr, true);
    EXPECT_FALSE(r.ran);
    ASSERT_EQ(host.asked().size(), 1u);
    EXPECT_TRUE(host.asked().front().prompt.contains(account.user)) << host.asked().front().prompt.toStdString();
    EXPECT_TRUE(serverCards().empty());
  }
  {
    sync::AccountDialog d(book.db());
    EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->text().isEmpty());
  }
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "accepted" : "accepted before");
    ScriptedHost host;
    if (first) host.answerMessage(kResultYes);
    host.answerMessage(kResultOk, 0);  // the report
    const sync::SyncOutcome r = sync::RunSync(book.db(), layout, nullptr);
    EXPECT_TRUE(r.report.error.ok()) << int(r.report.error.kind);
    EXPECT_EQ(host.asked().size(), first ? 2u : 1u);
  }
  EXPECT_EQ(serverCards().size(), 1u);

  // The same book pointed at another address book is another account: asked again.
  sync::Account loaded;
  ASSERT_TRUE(sync::LoadAccount(book.db(), loaded).ok());
  EXPECT_TRUE(sync::BoundHere(loaded));
  loaded.book += QStringLiteral("other/");
  EXPECT_FALSE(sync::BoundHere(loaded));

  if (server->hasLogin()) {
    ASSERT_TRUE(sync::WriteValue(book.db(), QStringLiteral("BookId"), QStringLiteral("made-elsewhere-too")).ok());
    sync::ForgetForSession(account.secretKey());
    sync::AccountDialog d(book.db());
    d.removeAccount();
    EXPECT_EQ(store.items[account.secretKey()], server->password());
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncUiTest, ::testing::Values(ServerKind::Radicale, ServerKind::Xandikos), ServerName);

}  // namespace
}  // namespace notes::test
