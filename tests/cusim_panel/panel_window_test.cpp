// The panel against the console's real link: what a click or a key on the unit grid does
// arrives at the console as the central unit reports it, and the transcript pane shows it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTableView>
#include <QTest>

#include "cusim/panel/panel_window.h"
#include "cusim/panel/transcript_model.h"
#include "cusim/panel/unit_model.h"
#include "cusim/sim_fixture.h"
#include "support/isolated_env.h"

namespace cusim::panel {
namespace {

class PanelWindowTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    window_ = std::make_unique<PanelWindow>(*sim_, SeatLabels{{1002, {7, "Aino Aaltonen"}}});
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    grid_ = window_->findChild<QTableView*>("UnitGrid");
    ASSERT_NE(grid_, nullptr);
  }

  void Click(int row, Qt::KeyboardModifiers modifiers = {}) {
    const QRect cell = grid_->visualRect(grid_->model()->index(row, UnitModel::kName));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, modifiers, cell.center());
  }

  // The console's poll of the next key press (type 41): the unit, and 0 for a request to
  // speak or 1 for one to reply.
  std::pair<std::uint32_t, std::uint8_t> NextKeyPress() {
    const auto answer = Exchange(0, 41);
    if (!answer || answer->type != 41 || answer->length < 1) return {0xFFFFFFFF, 0xFF};
    return {answer->address, answer->payload[0] == 0 ? std::uint8_t{0} : std::uint8_t{1}};
  }

  std::unique_ptr<PanelWindow> window_;
  QTableView* grid_ = nullptr;
};

TEST_F(PanelWindowTest, ClicksAreKeyPressesTheConsoleReads) {
  Click(1);
  Click(2, Qt::ShiftModifier);
  Click(0, Qt::ControlModifier);  // selects only
  EXPECT_EQ(NextKeyPress(), std::make_pair(1002u, std::uint8_t{0}));
  EXPECT_EQ(NextKeyPress(), std::make_pair(1003u, std::uint8_t{1}));
  EXPECT_EQ(NextKeyPress().first, 0u);  // nothing more queued
}

TEST_F(PanelWindowTest, VoteKeysOnTheSelectedUnitAreWhatTheConsoleReads) {
  ASSERT_TRUE(Command(1002, 16, {1}));  // armed, simple vote
  ASSERT_TRUE(Command(0, 48));          // vote keys active
  Click(1, Qt::ControlModifier);
  QTest::keyClick(grid_, Qt::Key_2);  // no
  const auto reading = Exchange(1002, 17);
  ASSERT_TRUE(reading && reading->type == 17);
  EXPECT_EQ(reading->payload[0], 1);
}

TEST_F(PanelWindowTest, TranscriptShowsFramesPausesAndSaves) {
  ASSERT_TRUE(Exchange(0, 5));
  ASSERT_TRUE(sim_->WaitForTranscript(2, std::chrono::milliseconds(2000)));
  TranscriptModel& rows = window_->TranscriptRows();
  window_->Refresh();
  ASSERT_EQ(rows.rowCount(), 2);
  EXPECT_TRUE(rows.data(rows.index(1, TranscriptModel::kMessage)).toString().startsWith("5 "));

  rows.SetPaused(true);
  ASSERT_TRUE(Exchange(0, 39));
  ASSERT_TRUE(sim_->WaitForTranscript(4, std::chrono::milliseconds(2000)));
  window_->Refresh();
  EXPECT_EQ(rows.rowCount(), 2);
  rows.SetPaused(false);
  EXPECT_EQ(rows.rowCount(), 4);

  const QString path = QString::fromStdString(testsupport::IsolateEnvironment()) + "/frames.txt";
  QString error;
  ASSERT_TRUE(window_->SaveTranscript(path, &error)) << error.toStdString();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QString::fromUtf8(saved.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[3].contains("-> 00000000 type  39 ["));
  EXPECT_FALSE(window_->SaveTranscript("/nonexistent/folder/frames.txt", &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace cusim::panel
