// Find, batch modify and the export range against a real book, the dialog answered through the
// scripted host.

#include "notes/dialogs/MessageBox.h"
#include "notes/search/Search.h"
#include "tests/notes/search/SearchFixture.h"

namespace notes::test {
namespace {

using SearchFlow = SearchTest;

// A dialog script: runs fill on the dialog and submits it.
ScriptedHost::DialogScript submitWith(std::function<void(QDialog&)> fill) {
  return [fill](QDialog& d) {
    fill(d);
    return submit(d);
  };
}

TEST_F(SearchFlow, FindGivesARecordSourceThatSelectsWhatTheRowsSay) {
  makeBook({{"O'Brien", "", "1975-01"}, {"a[1]", "", ""}, {"a1", "", "1980"}, {"Li", "x", "1975-12"}});
  struct Case {
    const char* name;
    int field, op;
    QString value;
    QStringList found;
  };
  const Case cases[] = {
      {"apostrophe", 3, 0, "O'Brien", {"O'Brien"}},
      {"brackets match themselves", 3, 2, "a[1]", {"a[1]"}},
      {"no wildcard added", 3, 2, "a", {}},
      {"wildcards keep their meaning", 5, 2, "1975*", {"O'Brien", "Li[x]"}},
      {"digit wildcard", 3, 2, "a#", {"a1"}},
      {"not matching", 3, 3, "*[*", {"O'Brien", "a1", "Li[x]"}},
      {"letter case ignored", 3, 0, "li", {"Li[x]"}},
      {"quote escape attempt", 3, 0, "x' or '1'='1", {}},
      {"statement escape attempt", 3, 1, "'); delete from txl; --", {"O'Brien", "a[1]", "a1", "Li[x]"}},
      // The engine would pair a lone surrogate with the quote after it.
      {"lone surrogate before a quote", 3, 0, QChar(0xD800) + QStringLiteral("' or 1=1 --"), {}},
      {"lone surrogate in a pattern", 3, 2, QChar(0xDBFF) + QStringLiteral("' or 1=1 or [F03] like '*"), {}},
  };
  for (const Case& c : cases) {
    host.answerDialog("fSearch", submitWith([&](QDialog& d) {
                        EXPECT_EQ(d.windowTitle(), QStringLiteral("查找记录"));
                        EXPECT_FALSE(enabled(d, "Frame3"));
                        addCondition(d, c.field, c.op, c.value);
                      }));
    const std::optional<QString> source = FindRecords(layout);
    ASSERT_TRUE(source) << c.name;
    EXPECT_TRUE(source->startsWith(QLatin1String("Select * from txl where "))) << c.name;
    EXPECT_EQ(names(*source), c.found) << c.name;
  }
  EXPECT_EQ(column(3).size(), 4);
}

TEST_F(SearchFlow, FindAllAndCancel) {
  makeBook({{"a", "", ""}});
  host.answerDialog("fSearch", submitWith([](QDialog& d) { click(d, "All"); }));
  EXPECT_EQ(FindRecords(layout), QStringLiteral("Select * from txl"));
  host.answerDialog("fSearch", [](QDialog& d) {
    addCondition(d, 3, 0, "a");
    click(d, "Cancel");
    return d.result();
  });
  EXPECT_EQ(FindRecords(layout), std::nullopt);
}

TEST_F(SearchFlow, ExportRangeGivesTheWhereClause) {
  host.answerDialog("fSearch", submitWith([](QDialog& d) {
                      EXPECT_EQ(d.windowTitle(), QStringLiteral("导出范围查询"));
                      addCondition(d, 2, 0, "");
                    }));
  EXPECT_EQ(AskExportRange(layout), QStringLiteral(" where [F02]=''"));
  host.answerDialog("fSearch", submitWith([](QDialog& d) { click(d, "All"); }));
  EXPECT_EQ(AskExportRange(layout), QString());
  host.answerDialog("fSearch", [](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_EQ(AskExportRange(layout), std::nullopt);
}

TEST_F(SearchFlow, BatchModifyChangesTheChosenFieldOfTheChosenRecords) {
  makeBook({{"Li", "n1", "a"}, {"Wang", "n2", "b"}, {"Li2", "n3", "c"}});
  struct Case {
    const char* name;
    int mode;
    QString value;
    QStringList f5;
  };
  const Case cases[] = {
      {"fixed, with a quote", 0, "O'Neil", {"O'Neil", "b", "O'Neil"}},
      {"prefix", 1, "<", {"<O'Neil", "b", "<O'Neil"}},
      {"suffix", 2, "'>", {"<O'Neil'>", "b", "<O'Neil'>"}},
      {"merge", 3, "[" + layout.FieldNames[1] + "] + [" + layout.FieldNames[3] + "]", {"n1Li", "b", "n3Li2"}},
  };
  for (const Case& c : cases) {
    host.answerDialog("fSearch", submitWith([&](QDialog& d) {
                        EXPECT_EQ(d.windowTitle(), QStringLiteral("成批修改"));
                        EXPECT_TRUE(enabled(d, "Frame3"));
                        addCondition(d, 3, 2, "Li*");
                        setChange(d, 5, c.mode, c.value);
                      }));
    const BatchModifyResult r = BatchModify(book.db(), layout);
    ASSERT_EQ(r.status, BatchModifyResult::Status::Done) << c.name << r.error.text.toStdString();
    EXPECT_EQ(r.changedRows, 2) << c.name;
    EXPECT_EQ(column(5), c.f5) << c.name;
  }
  EXPECT_EQ(BatchModifyStatusText(2), QStringLiteral("成批修改 共 2 条记录"));
}

TEST_F(SearchFlow, BadMergeShowsTheMessageAndTheDialogAgainAsLeft) {
  makeBook({{"Li", "n1", "a"}});
  host.answerDialog("fSearch", submitWith([](QDialog& d) {
                      click(d, "All");
                      setChange(d, 5, 3, "[nope]+[F01]");
                    }))
      .answerMessage(kResultOk, 12032)
      .answerDialog("fSearch", [](QDialog& d) {
        // Shown again without a reset.
        EXPECT_EQ(control<QLineEdit>(d, "VL2")->text(), QStringLiteral("[nope]+[F01]"));
        EXPECT_EQ(static_cast<FSearch&>(d).rows().row(0).text, QStringLiteral("All"));
        click(d, "Cancel");
        return d.result();
      });
  const BatchModifyResult r = BatchModify(book.db(), layout);
  EXPECT_EQ(r.status, BatchModifyResult::Status::Cancelled);
  EXPECT_EQ(column(5), QStringList{"a"});
  EXPECT_EQ(host.asked()[1].style, kIconError);
}

TEST_F(SearchFlow, AnOverLongValueIsRefusedForEveryRowAndReported) {
  makeBook({{"Li", "", ""}, {"Wang", "", "12345678901234567890"}});
  host.answerDialog("fSearch", submitWith([](QDialog& d) {
                      click(d, "All");
                      setChange(d, 5, 2, "x");  // fits the first record, not the second
                    }))
      .answerMessage(kResultOk);
  const BatchModifyResult r = BatchModify(book.db(), layout);
  EXPECT_EQ(r.status, BatchModifyResult::Status::Failed);
  EXPECT_EQ(r.changedRows, 0);
  EXPECT_EQ(column(5), (QStringList{"", "12345678901234567890"}));
  ASSERT_EQ(host.asked().size(), 2u);
  // In the interface language, naming the field by its label and its length.
  const QString prompt = host.asked()[1].prompt;
  EXPECT_EQ(host.asked()[1].textId, 12507);
  EXPECT_EQ(prompt, GetText(12507, QStringLiteral("出生日期")) + u'\n' + GetText(12508, QStringLiteral("20")));
  EXPECT_FALSE(prompt.contains(QLatin1String("F05"))) << prompt.toStdString();
  EXPECT_EQ(host.asked()[1].style, kIconError);
}

TEST_F(SearchFlow, BatchModifyCancelledChangesNothing) {
  makeBook({{"Li", "", "a"}});
  host.answerDialog("fSearch", [](QDialog& d) {
    click(d, "All");
    setChange(d, 5, 0, "z");
    d.reject();  // the close box
    return d.result();
  });
  EXPECT_EQ(BatchModify(book.db(), layout).status, BatchModifyResult::Status::Cancelled);
  EXPECT_EQ(column(5), QStringList{"a"});
}

TEST_F(SearchFlow, BatchModifyShowsProgressAndItsCancelChangesNothing) {
  std::vector<std::array<QString, 3>> rows;
  for (int i = 0; i < 2000; ++i) rows.push_back({QStringLiteral("n%1").arg(i), "", "a"});
  makeBook(rows);
  auto changeAll = submitWith([](QDialog& d) {
    click(d, "All");
    setChange(d, 5, 0, "z");
  });
  host.answerDialog("fSearch", changeAll).cancelProgressAt(0);
  EXPECT_EQ(BatchModify(book.db(), layout).status, BatchModifyResult::Status::Cancelled);
  ASSERT_EQ(host.progressSeen().size(), 1u);
  EXPECT_EQ(host.progressSeen()[0].title, QStringLiteral("成批修改"));
  EXPECT_TRUE(host.progressSeen()[0].cancelled);
  EXPECT_EQ(column(5).count("a"), 2000);  // not one row changed
  EXPECT_EQ(host.messageIds(), std::vector<int>{});  // a cancel is no failure to report

  host.answerDialog("fSearch", changeAll);
  const BatchModifyResult r = BatchModify(book.db(), layout);
  EXPECT_EQ(r.status, BatchModifyResult::Status::Done);
  EXPECT_EQ(r.changedRows, 2000);
  ASSERT_EQ(host.progressSeen().size(), 2u);
  EXPECT_GT(host.progressSeen()[1].steps, 0);
  EXPECT_EQ(column(5).count("z"), 2000);
}

}  // namespace
}  // namespace notes::test
