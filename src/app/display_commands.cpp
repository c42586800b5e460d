// The audience display in the program: created at start-up, fed by the main window and the
// meeting dashboard, shown and hidden by its View-menu entry and toolbar button. The entry's
// mark is the operator's wish to see the display: with OnlyShowMainDisplayDuringVote the
// display appears only while a vote runs, otherwise whenever the mark is set.

#include <QAction>

#include "app/console_app.h"
#include "dialogs/message_box.h"
#include "display/audience_display.h"
#include "meeting/meeting_dashboard.h"
#include "settings/settings_store.h"

namespace app {

void ConsoleApp::CreateDisplay() {
  auto& s = settings::Store();
  display_ = std::make_unique<AudienceDisplay>(s);
  display_->setAttribute(Qt::WA_QuitOnClose, false);
  display_->SetOperatorWindow(form_.get());
  display_->SetPictureProblemHandler([](const QString& message) { dialogs::ShowNotice(message); });
  display_->SetReplyFunction(s.Read(settings::kReplyFunction) != 1, s.Read(settings::kShowReplyList));
  display_->SetListSources(&controller_->Engine().SpeakerSnapshot(), &controller_->Engine().ReplySnapshot());
  AudienceDisplay* display = display_.get();
  connect(form_.get(), &MainWindow::speakerCountChanged, display, &AudienceDisplay::SpeakerListChanged);
  connect(form_.get(), &MainWindow::replyCountChanged, display, &AudienceDisplay::ReplyListChanged);
  connect(form_.get(), &MainWindow::currentSpeakersChanged, display, &AudienceDisplay::SetCurrentSpeakers);
  MeetingDashboard* dash = conferenceDash_.get();
  connect(dash, &MeetingDashboard::matterForDisplay, display, &AudienceDisplay::SetMatter);
  connect(dash, &MeetingDashboard::meetingReset, display,
          [display] { display->ShowGreetingPicture(AudienceDisplay::Greeting::Welcome); });
  connect(dash, &MeetingDashboard::meetingStarted, display,
          [display] { display->ShowPage(AudienceDisplay::kSpeakerQueuePage); });
  connect(dash, &MeetingDashboard::meetingEnded, display, [display] {
    display->ShowGreetingPicture(AudienceDisplay::Greeting::Goodbye);
    display->ShowPage(AudienceDisplay::kWelcomePage);
  });
  // The dashboard's own creation reset the meeting before anything listened.
  display->ShowGreetingPicture(AudienceDisplay::Greeting::Welcome);
}

void ConsoleApp::SetDisplayCommand() {
  QAction* entry = MenuAction("UserInformationMenu");
  if (!entry || !display_) return;
  auto& s = settings::Store();
  entry->setChecked(s.Read(settings::kDisplayFormShown));
  SetCommand("UserInformationMenu", [this, entry] {
    if (entry->isChecked() && !DisplayWaitsForVote())
      display_->Present();
    else if (!entry->isChecked())
      display_->hide();
  });
  connect(display_.get(), &AudienceDisplay::closedByHand, entry, [entry] { entry->setChecked(false); });
  if (entry->isChecked() && !DisplayWaitsForVote()) display_->Present();
}

bool ConsoleApp::DisplayWaitsForVote() const {
  const bool voteMode = controller_ && controller_->Settings().voteDashOpen.load();
  return settings::Store().Read(settings::kOnlyShowMainDisplayDuringVote) && !voteMode;
}

void ConsoleApp::ShowDisplayForVote(bool voting) {
  QAction* entry = MenuAction("UserInformationMenu");
  if (!display_ || !settings::Store().Read(settings::kOnlyShowMainDisplayDuringVote)) return;
  if (voting && entry && entry->isChecked()) display_->Present();
  if (!voting) display_->hide();  // the mark stays for the next vote
}

void ConsoleApp::CloseDisplay() {
  if (!display_) return;
  QAction* entry = MenuAction("UserInformationMenu");
  if (entry) settings::Store().Write(settings::kDisplayFormShown, entry->isChecked());
  display_->SetProgramClosing(true);
  display_->hide();
}

}  // namespace app
