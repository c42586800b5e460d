// The roll-call dashboard in the program: every key press a unit reports and every
// periodic tick go to it; its menu entry opens it modally, and what it calls out goes to
// the audience display's welcome text.

#include "app/console_app.h"
#include "display/audience_display.h"
#include "meeting/meeting_dashboard.h"
#include "rollcall/roll_call_dashboard.h"
#include "settings/settings_store.h"

namespace app {

void ConsoleApp::CreateRollCall() {
  rollCallDash_ = std::make_unique<RollCallDashboard>(*dm_, settings::Store(), form_.get());
  RollCallDashboard* dash = rollCallDash_.get();
  dash->askPassword = [this] { return AskPassword(); };
  dash->meetingRunning = [this] { return meetingState_ == 1; };
  dash->timeOfDay = [] { return MeetingDashboard::CurrentTimeText(); };
  dash->rebuildSeatList = [this] { RebuildSeatSnapshot(); };
  if (display_) connect(dash, &RollCallDashboard::welcomeText, display_.get(), &AudienceDisplay::SetWelcomeText);
  // The tick already runs: the roll call only takes its turn, first in the tick.
  form_->periodicHooks.insert(form_->periodicHooks.begin(), [dash] { dash->PeriodicTick(); });
  auto previous = std::move(form_->unitAnswered);
  form_->unitAnswered = [dash, previous](std::uint32_t unit, int value) {
    dash->UnitKeyPressed(unit);
    if (previous) previous(unit, value);
  };
}

void ConsoleApp::SetRollCallCommand() {
  if (!rollCallDash_) return;
  SetCommand("ControlRollCallMenu", [this] { rollCallDash_->exec(); });
}

}  // namespace app
