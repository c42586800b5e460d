// The speaking-time window on a fresh set: what it lists for the whole meeting and for one
// agenda item, the group totals, sorting by length, and that its report prints exactly the
// figures it shows; the delegates over the meeting's quota marked in words; and the report the
// meeting's end writes.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTableView>

#include "meeting/speaking_time_window.h"
#include "meeting/speech_table.h"
#include "meeting_windows_fixture.h"

namespace {

using meeting::SpeechRole;

constexpr std::int64_t kMeeting = 1'800'000'000'000;
constexpr std::int64_t kHour = 3'600'000;

class SpeakingTimes : public MeetingWindows {
 protected:
  void SetUp() override {
    MeetingWindows::SetUp();
    table_.Attach(folder_);
  }
  void TearDown() override {
    window_.reset();
    MeetingWindows::TearDown();
  }
  // Speaks on channel 1 from now for ms.
  void Speak(const meeting::Speaker& who, SpeechRole role, std::int64_t ms) {
    counter_.ChannelOccupied(1, who, role);
    now_ += ms;
    counter_.ChannelFreed(1);
  }
  std::vector<std::vector<std::string>> Grid() const {
    auto* model = window_->findChild<QTableView*>("SpeakingTimeGrid")->model();
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < model->columnCount(); ++c) rows.back().push_back(model->index(r, c).data().toString().toStdString());
    }
    return rows;
  }
  std::vector<std::vector<std::string>> Report() const {
    std::vector<std::vector<std::string>> rows;
    for (const report::Group& g : window_->BuildReport().groups)
      for (const report::Row& row : g.rows) {
        rows.emplace_back();
        for (const report::Cell& cell : row.cells) rows.back().push_back(cell.text);
      }
    return rows;
  }

  // The meeting of the first test: Anna ten hours, Bo nine hours' reply and 90 s, the
  // chairman's unit 5 s.
  void HoldMeeting(std::int64_t anna, std::int64_t bo) {
    counter_.BeginMeeting(kMeeting, "1. Budget");
    Speak({anna, 1, 101}, SpeechRole::kSpeaker, 10 * kHour);
    Speak({bo, 2, 102}, SpeechRole::kReply, 9 * kHour);
    counter_.SetAgendaItem("2. Roads");
    Speak({bo, 2, 102}, SpeechRole::kSpeaker, 90'000);
    Speak({0, 0, 900}, SpeechRole::kChairman, 5'000);
  }
  void OpenWindow() {
    window_ = std::make_unique<SpeakingTimeWindow>(*services_, table_, counter_,
                                                   [](std::uint32_t unit) { return "Unit " + std::to_string(unit); });
    window_->show();
  }

  std::int64_t now_ = kMeeting;
  meeting::SpeechTable table_;
  meeting::SpeakingTimeCounter counter_{table_, [this] { return now_; }};
  std::unique_ptr<SpeakingTimeWindow> window_;
};

TEST_F(SpeakingTimes, TheWindowListsEveryDelegateWithGroupTotalsAndItsReportPrintsTheSame) {
  const std::int64_t anna = AddDelegate("Anna", "Aalto", "Vihreät");
  const std::int64_t bo = AddDelegate("Bo", "Berg", "Vihreät");
  AddDelegate("Cid", "Carl");  // no group, never spoke
  HoldMeeting(anna, bo);
  OpenWindow();
  using Rows = std::vector<std::vector<std::string>>;
  const Rows all = {{"Carl Cid", "", "0:00:00", "0:00:00", "0:00:00", "0:00:00"},
                    {"Unit 900", "", "0:00:00", "0:00:00", "0:00:05", "0:00:05"},
                    {"Aalto Anna", "Vihreät", "10:00:00", "0:00:00", "0:00:00", "10:00:00"},
                    {"Berg Bo", "Vihreät", "0:01:30", "9:00:00", "0:00:00", "9:01:30"},
                    {strings::Str(19331), "Vihreät", "10:01:30", "9:00:00", "0:00:00", "19:01:30"}};
  EXPECT_EQ(Grid(), all);
  EXPECT_EQ(Report(), all);

  auto* items = window_->findChild<QComboBox*>("MatterBox");
  ASSERT_EQ(items->count(), 3);  // all items, then each as first spoken on
  items->setCurrentIndex(2);
  const Rows roads = {{"Carl Cid", "", "0:00:00", "0:00:00", "0:00:00", "0:00:00"},
                      {"Unit 900", "", "0:00:00", "0:00:00", "0:00:05", "0:00:05"},
                      {"Aalto Anna", "Vihreät", "0:00:00", "0:00:00", "0:00:00", "0:00:00"},
                      {"Berg Bo", "Vihreät", "0:01:30", "0:00:00", "0:00:00", "0:01:30"},
                      {strings::Str(19331), "Vihreät", "0:01:30", "0:00:00", "0:00:00", "0:01:30"}};
  EXPECT_EQ(Grid(), roads);
  EXPECT_EQ(Report(), roads);

  // By length, not by text: nine hours before ten.
  items->setCurrentIndex(0);
  window_->findChild<QTableView*>("SpeakingTimeGrid")->sortByColumn(5, Qt::AscendingOrder);
  std::vector<std::string> names;
  for (const auto& row : Grid()) names.push_back(row[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"Carl Cid", "Unit 900", "Berg Bo", "Aalto Anna", strings::Str(19331)}));
}

TEST_F(SpeakingTimes, DelegatesOverTheQuotaAreMarkedInWordsOnEveryItemAndInTheReport) {
  const std::int64_t anna = AddDelegate("Anna", "Aalto", "Vihreät");
  const std::int64_t bo = AddDelegate("Bo", "Berg", "Vihreät");
  AddDelegate("Cid", "Carl");
  // Nine hours: Anna's ten are over it, and so are Bo's reply and speech together; the
  // chairman's five seconds are his office and never count.
  store_->Write(settings::kSpeakingTimeQuota, 9 * 60);
  HoldMeeting(anna, bo);
  OpenWindow();
  const auto over = [](const char* name) { return strings::Fill(strings::Str(19223), {name}); };
  std::vector<std::string> names;
  for (const auto& row : Grid()) names.push_back(row[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"Carl Cid", "Unit 900", over("Aalto Anna"), over("Berg Bo"),
                                             strings::Str(19331)}));
  EXPECT_EQ(Report(), Grid());
  // On an item where Anna did not speak she is still over the meeting's quota.
  window_->findChild<QComboBox*>("MatterBox")->setCurrentIndex(2);
  EXPECT_EQ(Grid()[2][0], over("Aalto Anna"));
  EXPECT_EQ(Grid()[2][5], "0:00:00");
}

TEST_F(SpeakingTimes, TheMeetingsEndWritesTheWholeMeetingBesideItsListsUnderAFreeName) {
  const std::int64_t anna = AddDelegate("Anna", "Aalto", "Vihreät");
  const std::int64_t bo = AddDelegate("Bo", "Berg", "Vihreät");
  HoldMeeting(anna, bo);
  counter_.ChannelOccupied(1, {anna, 1, 101}, SpeechRole::kSpeaker);
  now_ += 60'000;
  counter_.EndMeeting();  // Anna's open minute counts, the time after the end not
  now_ += 60'000;
  OpenWindow();
  window_->findChild<QComboBox*>("MatterBox")->setCurrentIndex(2);  // the window's choice is not the report's

  const QString folder = QString::fromStdString((folder_ / "lists").string());
  QDir().mkpath(folder);
  const QString file = window_->WriteMeetingReport(folder);
  const QString name = QString::fromStdString(strings::Str(19321)) + QStringLiteral(" ") +
                       QDateTime::fromMSecsSinceEpoch(kMeeting).toString(QStringLiteral("yyyy-MM-dd HH.mm"));
  EXPECT_EQ(file, QDir(folder).filePath(name + QStringLiteral(".rtf")));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray rtf = written.readAll();
  // Every figure of the whole meeting in its row's order: Anna 10:01:00, Bo 9:01:30, their
  // group 19:02:30, the chairman's unit 5 s.
  qsizetype at = 0;
  for (const char* figure : {"Unit 900", "0:00:05", "Aalto Anna", "10:01:00", "Berg Bo", "0:01:30", "9:00:00",
                             "9:01:30", "19:02:30"}) {
    at = rtf.indexOf(figure, at);
    EXPECT_GE(at, 0) << figure;
    if (at < 0) break;
  }
  // A second end the same meeting (after a restart) keeps the first file.
  EXPECT_EQ(window_->WriteMeetingReport(folder), QDir(folder).filePath(name + QStringLiteral(" (2).rtf")));
}

}  // namespace
