#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QLineEdit>

#include "widgets/db_grid.h"
#include "widgets/table_model.h"
#include "dialogs/message_box.h"
#include "participant_data_fixture.h"

namespace {

// A message shown while a post is refused takes the focus away from the window, which
// then posts again: the operator must see the message once.
TEST_F(DataModuleTest, ARefusalIsShownOnceWhenTheWindowPostsAgainMeanwhile) {
  struct Reposting : FakeHost {
    db::TableModel* model = nullptr;
    db::MsgAnswer ShowMessage(const std::string& text, db::MsgIcon icon, db::MsgButtons buttons) override {
      if (model) {
        EXPECT_FALSE(model->PostPending());  // the window loses the focus
      }
      return FakeHost::ShowMessage(text, icon, buttons);
    }
  };
  Reposting host;
  db::ParticipantData dm(host);
  dm_->CloseTables();
  dm.DataModuleCreate(folder_);
  db::TableModel seats(dm.SeatingTable);
  host.model = &seats;
  dm.SeatingTable.Insert();
  dm.SeatingTable.Set("SeatNumber", std::int64_t{501});
  EXPECT_FALSE(seats.PostPending());
  EXPECT_EQ(host.shown.size(), 1u);
}

// The same with a cell: its refusal takes the focus away, and the window saves and posts
// again while the cell's own save is still on screen.
TEST_F(DataModuleTest, ARefusedCellIsShownOnceWhenTheWindowSavesAgainMeanwhile) {
  AddDelegate("Anna", "Aho");
  dialogs::MessageBoxSeam seam;
  db::TableModel delegates(dm_->DelegateTable);
  db::TableModel::Column last, number;
  last.field = "LastName";
  number.field = "OrderNumber";
  delegates.SetColumns({last, number});
  db::DbGrid grid(delegates);
  const QModelIndex cell = delegates.index(0, delegates.ColumnOf("OrderNumber"));
  grid.setCurrentIndex(cell);
  grid.edit(cell);
  auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("kolme"));
  int saves = 0;
  seam.whileShown = [&] {
    if (saves++ == 0) {
      EXPECT_FALSE(grid.SaveAndPost());
    }
  };
  emit grid.itemDelegateForIndex(cell)->commitData(editor);
  EXPECT_EQ(seam.Shown().size(), 1u);
  EXPECT_EQ(saves, 1);
}

}  // namespace
