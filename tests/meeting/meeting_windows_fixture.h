#pragma once
// The agenda editor and the meeting dashboard on a fresh set, with the message box's
// test seam, and helpers that answer the time prompt and the save dialog.

#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <memory>

#include "database/participant_data_fixture.h"
#include "dialogs/message_box.h"
#include "dialogs/when_shown.h"
#include "meeting/meeting_dashboard.h"
#include "meeting/agenda_editor.h"
#include "settings/settings_store.h"

class MeetingWindows : public DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    store_ = std::make_unique<settings::SettingsStore>(
        QString::fromStdString((folder_ / "settings.conf").string()));
    services_ = std::make_unique<meeting::MeetingServices>(meeting::MeetingServices{
        *dm_, host_, *store_, [](QWidget*) -> QPrinter* { return nullptr; },
        [] {
          return meeting::ReportContext{"", "1.1.2027", "Kokous"};
        }});
    agenda_ = std::make_unique<AgendaEditor>(*services_);
    MakeDashboard();
  }
  // A new dashboard, as the program creates at start.
  void MakeDashboard() {
    dash_.reset();
    dash_ = std::make_unique<MeetingDashboard>(*services_, *agenda_);
    // The program keeps the dashboard's state where the data module reads it.
    QObject::connect(dash_.get(), &MeetingDashboard::meetingStateChanged,
                     [this](int state) { host_.meetingState = state; });
    QObject::connect(dash_.get(), &MeetingDashboard::matterForDisplay,
                     [this](const QString& text) { display_.push_back(text); });
  }
  void TearDown() override {
    dash_.reset();
    agenda_.reset();
  }

  std::int64_t AddMatter(const std::string& number, const std::string& matter) {
    auto& t = dm_->AgendaTable;
    t.Insert();
    t.Set("MatterOrderNumber", number);
    t.Set("Matter", matter);
    EXPECT_TRUE(t.Post());
    return t.AsInteger("MatterID");
  }
  void SetPresent(std::int64_t seat, bool present) {
    GoToSeat(seat);
    dm_->SeatingTable.Set("Present", strings::Str(present ? 11200 : 11201));
    ASSERT_TRUE(dm_->SeatingTable.Post());
  }

  // The next time prompt is answered with a typed time, or cancelled.
  static void AnswerTimePrompt(std::optional<QTime> time) {
    WhenShown::Next("DialogPromptTimeForm", [time](QWidget* w) {
      if (!time) {
        w->findChild<QPushButton*>("CancelButton")->click();
        return;
      }
      w->findChild<QRadioButton*>("SelectCustomRadioButton")->setChecked(true);
      w->findChild<QTimeEdit*>("TimeEdit")->setTime(*time);
      w->findChild<QPushButton*>("OKButton")->click();
    });
  }
  void Start(QTime at) {
    AnswerTimePrompt(at);
    dash_->StartConferenceButtonClick();
  }
  void Stop(QTime at) {
    AnswerTimePrompt(at);
    dash_->StopConferenceButtonClick();
  }
  // The next save dialog chooses file.
  static void AnswerSaveDialog(const std::filesystem::path& file) {
    WhenShown::Next("ExportSaveDialog", [file](QWidget* w) {
      auto* dialog = static_cast<QFileDialog*>(w);
      dialog->selectFile(QString::fromStdString(file.string()));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, through the public slot
    });
  }

  template <typename T>
  T* Control(QWidget& window, const char* name) {
    auto* control = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  dialogs::MessageBoxSeam seam_;
  std::unique_ptr<settings::SettingsStore> store_;
  std::unique_ptr<meeting::MeetingServices> services_;
  std::unique_ptr<AgendaEditor> agenda_;
  std::unique_ptr<MeetingDashboard> dash_;
  std::vector<QString> display_;
};
