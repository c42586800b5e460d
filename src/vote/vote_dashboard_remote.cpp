// The vote dashboard's start, done and cancel asked for from outside the window (the local
// API). Each goes through the button's own operation; what the window would not allow in the
// phase it is in is refused with the text the operator reads, and nothing is changed then.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/time_text.h"
#include "dialogs/progress_dialog.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "vote/vote_dashboard.h"

using vote::DashPhase;

namespace {

RemoteRefusal Refusal(const char* code, const QString& message) { return {QString::fromLatin1(code), message}; }

}  // namespace

void VoteDashboard::ChooseVoteType(int type) {
  typeGroup_->button(type == 1 ? 1 : 0)->setChecked(true);
  s_.controller.SetVoteType(static_cast<std::uint8_t>(type == 1 ? 1 : 0));
  BuildVoteList();
}

RemoteRefusal VoteDashboard::RemoteRefusalFor(RemoteOperation operation) const {
  if (!isVisible() || exiting_) return Refusal("vote_window_closed", QStr(18628));
  const bool start = operation == RemoteOperation::Start;
  // The final reading runs after the vote time: only a cancel is left then, as in the window.
  if (phase_ == DashPhase::FinalReading && operation == RemoteOperation::End)
    return Refusal("final_reading", QStr(18642));
  switch (phase_) {
    case DashPhase::Preparing:
      return start ? Refusal("preparing", QStr(18631)) : Refusal("no_vote", QStr(18634));
    case DashPhase::ArmingFailed:
      return start ? Refusal("arming_failed", QStr(18632)) : Refusal("no_vote", QStr(18634));
    case DashPhase::Waiting:
      return start ? RemoteRefusal{} : Refusal("no_vote", QStr(18634));
    case DashPhase::Running:
    case DashPhase::FinalReading:
      return start ? Refusal("vote_running", QStr(18629)) : RemoteRefusal{};
    case DashPhase::Ending:
      return start ? Refusal("vote_running", QStr(18629)) : Refusal("vote_counted", QStr(18635));
    case DashPhase::Done:
      return start ? Refusal("not_reset", QStr(18630)) : Refusal("no_vote", QStr(18634));
  }
  return {};
}

RemoteRefusal VoteDashboard::StartFromRemote(const RemoteVoteSetup& setup) {
  if (RemoteRefusal refused = RemoteRefusalFor(RemoteOperation::Start); !refused.code.isEmpty()) return refused;
  if (progress_) return Refusal("preparing", QStr(18631));
  // Everything is checked before anything is changed.
  int ruleIndex = ruleCombo_->currentIndex();
  if (setup.rule) {
    ruleIndex = ruleCombo_->findText(*setup.rule);
    if (ruleIndex < 0) return Refusal("unknown_rule", QStr(18633).arg(*setup.rule));
  }
  const bool closed = setup.type ? *setup.type == 1 : typeGroup_->checkedId() == 1;
  if (closed && ruleIndex >= 0 && ruleIndex < static_cast<int>(rules_.size())) {
    const vote::MajorityRule& rule = rules_[static_cast<std::size_t>(ruleIndex)];
    if (!vote::UsableInVote(rule, true))
      return Refusal("rule_reveals_vote", QStr(18580).arg(QString::fromStdString(rule.name)));
  }
  if (setup.seconds && !s_.controller.SetVoteTime(*setup.seconds, true)) return Refusal("bad_duration", QStr(171));

  if (setup.type) ChooseVoteType(*setup.type);
  if (setup.rule) {
    ruleCombo_->setCurrentIndex(ruleIndex);
    s_.store.Write(settings::kMajorityRule, ruleCombo_->itemText(ruleIndex));
  }
  if (setup.seconds) {
    voteTimeEdit_->setText(QString::fromStdString(timetext::FormatSeconds(*setup.seconds)));
    executeButton_->setEnabled(true);
  }
  if (setup.matter) {
    matterOrderEdit_->clear();  // a matter given from outside has no agenda item
    matterEdit_->setText(*setup.matter);
    matterChanged_ = true;
    executeButton_->setEnabled(true);
  }
  if (setup.yesText) yesEdit_->setText(*setup.yesText);
  if (setup.noText) noEdit_->setText(*setup.noText);
  StartVoteButtonClick();
  if (phase_ != DashPhase::Running) return Refusal("refused", QStr(18626));
  return {};
}

RemoteRefusal VoteDashboard::EndFromRemote() {
  if (RemoteRefusal refused = RemoteRefusalFor(RemoteOperation::End); !refused.code.isEmpty()) return refused;
  VoteDoneButtonClick();
  return {};
}

RemoteRefusal VoteDashboard::CancelFromRemote() {
  if (RemoteRefusal refused = RemoteRefusalFor(RemoteOperation::Cancel); !refused.code.isEmpty()) return refused;
  CancelVoteButtonClick();
  return {};
}
