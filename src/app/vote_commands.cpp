// The vote dashboard in the program: created with the other windows, fed the voting job's
// notices and the periodic tick, opened modally from its menu entry once the seating list
// allows a vote. A vote the program was running when it last ended is reported at start.

#include "app/console_app.h"
#include "common/string_table.h"
#include "vote/vote_journal.h"
#include "dialogs/message_box.h"
#include "display/audience_display.h"
#include "editors/seating_list_editor.h"
#include "meeting/meeting_dashboard.h"
#include "meeting/agenda_editor.h"
#include "platform/qt_strings.h"
#include "seatviews/seat_view_store.h"
#include "settings/settings_store.h"
#include "vote/vote_dashboard.h"

namespace app {

void ConsoleApp::CreateVoteDash() {
  controller::ConferenceController& c = *controller_;
  display_->SetVoteSource(&c.Vote(), QString::fromStdString(c.VoteResultTexts(5)));
  VoteDashServices services{*dm_, settings::Store(), c, seats_, *display_, seatViews_.get(), {}, {}, {}, {}, {}, {}, {}, 0};
  services.setVoteMode = [this](bool on) {
    controller_->SetVoteDashOpen(on);
    UpdateCommands();
    ShowDisplayForVote(on);
  };
  services.closeSeatingEditor = [this] {
    if (seatingEditor_ && seatingEditor_->isVisible()) ToggleEditor(*seatingEditor_, false);
  };
  services.matterText = [this] { return conferenceDash_->MatterText(); };
  services.matterOrderText = [this] { return conferenceDash_->MatterOrderText(); };
  services.takeMatter = [this](const QString& order, const QString& matter) { conferenceDash_->TakeMatter(order, matter); };
  services.editAgenda = [this] { return agendaEditor_->exec(); };
  services.restoreSpeakerModes = [this] { controller_->ShowSpeakerModes(); };
  services.printers = printers_;
  voteDash_ = std::make_unique<VoteDashboard>(std::move(services), form_.get());
  VoteDashboard* dash = voteDash_.get();
  connect(form_.get(), &MainWindow::voteNotice, dash, &VoteDashboard::OnVoteNotice);
  // A new meeting numbers its votes from 1 and starts with the vote type of the settings: a
  // closed type chosen for the last vote of a meeting is not carried into the next.
  connect(conferenceDash_.get(), &MeetingDashboard::meetingReset, dash, [this, dash] {
    dash->SetVoteSerial(0);
    controller_->SetVoteType(static_cast<std::uint8_t>(settings::Store().Read(settings::kVoteType)));
  });
  form_->periodicHooks.push_back([dash] { dash->PeriodicTick(); });
}

void ConsoleApp::SetVoteCommand() {
  if (!voteDash_) return;
  SetCommand("ControlVoteMenu", [this] { ControlVoteMenuClick(); });
}

void ConsoleApp::ControlVoteMenuClick() {
  const auto list = seats_.Current();
  if (list->presentVoterWithoutUnit) {
    dialogs::ShowError(QStr(1903));
  } else if (list->voterCount == 0) {
    dialogs::ShowError(QStr(165));
  } else if (list->somePresentAndVoting) {
    voteDash_->exec();
  } else {
    dialogs::ShowError(QStr(166));
  }
}

void ConsoleApp::ReportInterruptedVotes() {
  std::vector<db::JournalVote> interrupted;
  try {
    interrupted = db::VoteJournal(dm_->DatabaseFolder()).TakeInterrupted();
  } catch (const std::exception& e) {
    // No vote is being stored at start: only the check for interrupted votes failed.
    dialogs::ShowError(QStr(19218) + QStringLiteral("\n") + QString::fromUtf8(e.what()));
    return;
  }
  for (const db::JournalVote& v : interrupted) {
    std::string text = strings::Format(strings::Str(18502), {v.serial}) + "\n" + strings::Str(18503) + v.matter +
                       "\n" + strings::Str(18504) + v.started + "\n" +
                       strings::Format(strings::Str(18505), {v.yes, v.no, v.abstain, v.notVoted});
    dialogs::ShowNotice(QString::fromStdString(text));
  }
}

}  // namespace app
