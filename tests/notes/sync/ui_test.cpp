// The window's side of sync: the account dialog through its real controls, and the Sync
// command's questions and messages, against the same real servers.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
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

INSTANTIATE_TEST_SUITE_P(Servers, SyncUiTest, ::testing::Values(ServerKind::Radicale, ServerKind::Xandikos), ServerName);

}  // namespace
}  // namespace notes::test
