#pragma once
// A main window over a fresh program folder and a scripted dialog host, for the flow tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <memory>

#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/Startup.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/engine/Database.h"
#include "tests/support/ScriptedHost.h"

namespace notes::test {

// How many of this process's descriptors are open on the file, also once it has been deleted
// or replaced: a connection left behind keeps one.
inline int DescriptorsOn(const QString& path) {
  int n = 0;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
    const QString target = QFile::symLinkTarget(fds.filePath(fd));
    if (target == path || target == path + QStringLiteral(" (deleted)")) ++n;
  }
  return n;
}

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ORVIK_NO_DESKTOP", "1");
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    App() = AppState{};
    InitProgramFolder(dir.path());
    InitDefaultLayout();
    window = std::make_unique<MainWindow>();
  }
  void TearDown() override {
    if (window && window->database()) window->CloseDataFile(false);
    window.reset();
  }

  QString path(const QString& name) const { return dir.filePath(name); }

  // A new book with records (name, nickname) added straight into the table.
  void newBookWith(const std::vector<std::pair<QString, QString>>& records) {
    window->NewBook();
    ASSERT_NE(window->database(), nullptr);
    for (const auto& [name, nick] : records) {
      Statement st = window->database()->prepare(QStringLiteral("insert into [txl] ([F03],[F01]) values (?,?)"));
      st.bindText(1, name).bindText(2, nick);
      ASSERT_TRUE(st.run().ok());
    }
    window->FillList();
    window->SetUiMode(1);
  }

  void select(int row) {
    QListView* list = window->list();
    list->setCurrentIndex(list->model()->index(row, 0));
  }

  QTemporaryDir dir;
  ScriptedHost host;
  std::unique_ptr<MainWindow> window;
};

}  // namespace notes::test
