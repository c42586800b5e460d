#include <gtest/gtest.h>

#include "database/table_model.h"
#include "dm1_fixture.h"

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
  db::TDM1 dm(host);
  dm_->CloseTables();
  dm.DataModuleCreate(folder_);
  db::TableModel seats(dm.SeatingTable);
  host.model = &seats;
  dm.SeatingTable.Insert();
  dm.SeatingTable.Set("SeatNumber", std::int64_t{501});
  EXPECT_FALSE(seats.PostPending());
  EXPECT_EQ(host.shown.size(), 1u);
}

}  // namespace
