// The roll-call dashboard in the program: every key press a unit reports and every
// periodic tick go to it; its menu entry opens it modally, and what it calls out goes to
// the audience display's welcome text.

#include <algorithm>

#include "app/console_app.h"
#include "common/string_table.h"
#include "display/audience_display.h"
#include "meeting/meeting_dashboard.h"
#include "rollcall/roll_call_dashboard.h"
#include "settings/settings_store.h"
#include "vote/majority_rule.h"

namespace app {
namespace {

// Whether those present make the quorum of the majority rule last chosen for a vote (the
// first rule when none was), as the seat list stands; empty when that rule has no quorum.
std::string QuorumOfChosenRule(const seats::SeatList& list) {
  settings::SettingsStore& store = settings::Store();
  std::vector<vote::MajorityRule> rules = vote::ParseRules(store.Read(settings::kMajorityRules).toStdString());
  if (rules.empty()) rules = vote::ParseRules(vote::DefaultRulesText());
  if (rules.empty()) return {};
  const std::string chosen = store.Read(settings::kMajorityRule).toStdString();
  auto rule = std::find_if(rules.begin(), rules.end(), [&](const vote::MajorityRule& r) { return r.name == chosen; });
  if (rule == rules.end()) rule = rules.begin();
  const auto quorum = vote::CheckQuorum(*rule, vote::FiguresOf(list, 0).present);
  if (!quorum) return {};
  return strings::Str(quorum->met ? 18825 : 18522) + ": " + quorum->reasoning;
}

}  // namespace

void ConsoleApp::CreateRollCall() {
  rollCallDash_ = std::make_unique<RollCallDashboard>(*dm_, settings::Store(), form_.get());
  RollCallDashboard* dash = rollCallDash_.get();
  dash->askPassword = [this] { return AskPassword(); };
  dash->meetingRunning = [this] { return meetingState_ == 1; };
  dash->timeOfDay = [] { return MeetingDashboard::CurrentTimeText(); };
  dash->rebuildSeatList = [this] { RebuildSeatSnapshot(); };
  dash->quorumText = [this] { return QuorumOfChosenRule(*seats_.Current()); };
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
