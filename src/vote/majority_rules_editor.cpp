/*
 * Edits a copy of the majority rules in a dialog, with a list of rule names on the left and the
 * selected rule's fields on the right. The list rows and rules_ share their indices, and current_
 * says which rule the form now shows. Each switch of row first writes the form back into the rule
 * at current_ (TakeFields) and then loads the new row (ShowRule), and OK writes the form back once
 * more before accepting. loading_ is set while ShowRule fills the form, so the threshold preset
 * does not overwrite a custom fraction that is being loaded.
 */
#include "vote/majority_rules_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt_strings.h"

namespace {

// The threshold choices: more than half, at least two thirds, at least three fifths,
// unanimity, or a fraction of the operator's own.
enum Threshold { kHalf, kTwoThirds, kThreeFifths, kUnanimity, kCustom };

// Items are added in the order of the given string numbers, so an item's index is its position;
// ShowRule and TakeFields cast that index straight to and from the rule's enum values, so the
// lists below must follow the enums' order.
QComboBox* Choices(QWidget* owner, const char* name, std::initializer_list<int> texts) {
  auto* combo = new QComboBox(owner);
  combo->setObjectName(QString::fromLatin1(name));
  for (int text : texts) combo->addItem(QStr(text));
  return combo;
}

// Gives the threshold choice a rule shows as. Unanimity is tested first, so a unanimity rule shows
// as unanimity whatever fraction it holds. A preset needs both its fraction and its strictness:
// strict 1/2 is kHalf, but non-strict 1/2, strict 2/3 or an unreduced 4/6 fall to kCustom.
int ThresholdOf(const vote::MajorityRule& r) {
  if (r.unanimity) return kUnanimity;
  if (r.strict && r.numerator == 1 && r.denominator == 2) return kHalf;
  if (!r.strict && r.numerator == 2 && r.denominator == 3) return kTwoThirds;
  if (!r.strict && r.numerator == 3 && r.denominator == 5) return kThreeFifths;
  return kCustom;
}

}  // namespace

MajorityRulesEditor::MajorityRulesEditor(std::vector<vote::MajorityRule> rules, QWidget* owner)
    : QDialog(owner), rules_(std::move(rules)) {
  setObjectName(QStringLiteral("MajorityRulesForm"));
  setWindowTitle(QStr(18550));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("RuleList"));
  list_->setAccessibleName(QStr(18677));
  left->addWidget(list_);
  auto* newButton = new QPushButton(QStr(18551), this);
  newButton->setObjectName(QStringLiteral("NewRuleButton"));
  auto* deleteButton = new QPushButton(QStr(18552), this);
  deleteButton->setObjectName(QStringLiteral("DeleteRuleButton"));
  left->addWidget(newButton);
  left->addWidget(deleteButton);
  layout->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("RuleNameEdit"));
  // The list shows the name as it is typed.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // A blank name leaves the list item as it was, and TakeFields likewise keeps the old name.
    if (QListWidgetItem* item = list_->item(current_); item && !text.trimmed().isEmpty()) item->setText(text.trimmed());
  });
  base_ = Choices(this, "RuleBaseCombo", {18525, 18526, 18527, 18528});
  count_ = Choices(this, "RuleCountCombo", {18560, 18561});
  threshold_ = Choices(this, "RuleThresholdCombo", {18562, 18563, 18564, 18565, 18566});
  numerator_ = new QSpinBox(this);
  numerator_->setObjectName(QStringLiteral("RuleNumeratorEdit"));
  numerator_->setRange(0, 1000);
  denominator_ = new QSpinBox(this);
  denominator_->setObjectName(QStringLiteral("RuleDenominatorEdit"));
  // The denominator cannot be set below 1, so no rule leaves this form with a zero denominator.
  denominator_->setRange(1, 1000);
  strict_ = new QCheckBox(QStr(18567), this);
  strict_->setObjectName(QStringLiteral("RuleStrictCheck"));
  auto* fraction = new QHBoxLayout;
  fraction->addWidget(numerator_);
  fraction->addWidget(denominator_);
  fraction->addWidget(strict_);
  tie_ = Choices(this, "RuleTieCombo", {18568, 18569});
  quorum_ = Choices(this, "RuleQuorumCombo", {18570, 18571, 18572});
  quorumValue_ = new QDoubleSpinBox(this);
  quorumValue_->setObjectName(QStringLiteral("RuleQuorumEdit"));
  // Three decimals match weights kept in thousandths; for a quorum in heads, TakeFields drops the
  // fraction.
  quorumValue_->setDecimals(3);
  quorumValue_->setRange(0, 1000000);
  form->addRow(QStr(18553), name_);
  form->addRow(QStr(18554), base_);
  form->addRow(QStr(18555), count_);
  form->addRow(QStr(18556), threshold_);
  form->addRow(QStr(18557), fraction);
  // The casting vote would tell how the chairman voted: such a rule is no rule for a
  // closed vote, which the start refuses.
  auto* tieRow = new QHBoxLayout;
  tieRow->addWidget(tie_);
  auto* tieNote = new QLabel(QStr(18581), this);
  tieNote->setObjectName(QStringLiteral("RuleTieClosedNote"));
  tieRow->addWidget(tieNote);
  form->addRow(QStr(18558), tieRow);
  form->addRow(QStr(18559), quorum_);
  form->addRow(QString(), quorumValue_);
  right->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  right->addWidget(buttons);
  layout->addLayout(right);

  // The rows are filled in rules_ order, so row i is rule i; TakeFields, ShowRule and the delete
  // button rely on this.
  for (const vote::MajorityRule& r : rules_) list_->addItem(QString::fromStdString(r.name));
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // current_ still names the row being left, so the form is saved into that rule before ShowRule
    // moves current_ to the new row.
    TakeFields();
    ShowRule(row);
  });
  connect(newButton, &QPushButton::clicked, this, &MajorityRulesEditor::NewRuleButtonClick);
  connect(deleteButton, &QPushButton::clicked, this, &MajorityRulesEditor::DeleteRuleButtonClick);
  connect(threshold_, &QComboBox::currentIndexChanged, this, [this] { FollowThreshold(); });
  connect(quorum_, &QComboBox::currentIndexChanged, this,
          [this](int kind) { quorumValue_->setEnabled(kind != 0); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Without this, edits to the rule shown when OK is pressed would not reach rules_.
    TakeFields();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Wide enough for the longest name kept.
  int widest = 0;
  for (int i = 0; i < list_->count(); ++i)
    widest = std::max(widest, list_->fontMetrics().horizontalAdvance(list_->item(i)->text()));
  // The longest name plus the frame on both sides, a scroll bar and a small margin, so names are
  // not cut off.
  list_->setMinimumWidth(widest + 2 * list_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
  // Selecting row 0 signals a row change: TakeFields does nothing, because current_ is still -1,
  // and ShowRule(0) loads the first rule.
  list_->setCurrentRow(rules_.empty() ? -1 : 0);
  // With no rules the row is already -1, so no change is signalled; the explicit call disables the
  // fields.
  if (rules_.empty()) ShowRule(-1);
}

// current_ is set even when the row is out of range, so a later TakeFields then writes nothing.
// Only the six widgets listed here are enabled or disabled; the fraction fields follow
// FollowThreshold, and the quorum value follows the quorum kind.
void MajorityRulesEditor::ShowRule(int row) {
  current_ = row;
  const bool has = row >= 0 && row < static_cast<int>(rules_.size());
  for (QWidget* w : std::initializer_list<QWidget*>{name_, base_, count_, threshold_, tie_, quorum_}) w->setEnabled(has);
  if (!has) return;
  loading_ = true;
  const vote::MajorityRule& r = rules_[static_cast<std::size_t>(row)];
  name_->setText(QString::fromStdString(r.name));
  base_->setCurrentIndex(static_cast<int>(r.base));
  count_->setCurrentIndex(static_cast<int>(r.count));
  // The fraction is filled before the threshold choice, because changing the choice can run
  // FollowThreshold, which must find the stored fraction already in place.
  numerator_->setValue(static_cast<int>(r.numerator));
  denominator_->setValue(static_cast<int>(r.denominator));
  strict_->setChecked(r.strict);
  threshold_->setCurrentIndex(ThresholdOf(r));
  tie_->setCurrentIndex(static_cast<int>(r.tie));
  quorum_->setCurrentIndex(static_cast<int>(r.quorum));
  // A weight quorum is stored in thousandths and shown in whole weight, e.g. 31500 shows as
  // 31.500; a quorum in heads is shown as it is.
  quorumValue_->setValue(r.quorum == vote::QuorumKind::Weight ? static_cast<double>(r.quorumValue) / 1000.0
                                                               : static_cast<double>(r.quorumValue));
  quorumValue_->setEnabled(r.quorum != vote::QuorumKind::None);
  // Called even when the threshold index did not change, since then no change signal runs it.
  FollowThreshold();
  loading_ = false;
}

// Enables the fraction fields only for a custom threshold, and writes a preset's own fraction for
// each of the others. Unanimity writes 1/1, not strict. A unanimity rule that was stored with
// another fraction therefore shows 1/1, and TakeFields then stores 1/1.
void MajorityRulesEditor::FollowThreshold() {
  const int t = threshold_->currentIndex();
  const bool custom = t == kCustom;
  for (QWidget* w : std::initializer_list<QWidget*>{numerator_, denominator_, strict_}) w->setEnabled(custom);
  // While a custom rule loads, its stored fraction is kept. When the operator picks custom by
  // hand, the fields keep the last preset's values as a start.
  if (loading_ && custom) return;
  switch (t) {
    case kHalf: numerator_->setValue(1), denominator_->setValue(2), strict_->setChecked(true); break;
    case kTwoThirds: numerator_->setValue(2), denominator_->setValue(3), strict_->setChecked(false); break;
    case kThreeFifths: numerator_->setValue(3), denominator_->setValue(5), strict_->setChecked(false); break;
    case kUnanimity: numerator_->setValue(1), denominator_->setValue(1), strict_->setChecked(false); break;
    default: break;
  }
}

void MajorityRulesEditor::TakeFields() {
  // Does nothing when no rule is shown, e.g. after a delete has set current_ to -1.
  if (current_ < 0 || current_ >= static_cast<int>(rules_.size())) return;
  vote::MajorityRule& r = rules_[static_cast<std::size_t>(current_)];
  const QString name = name_->text().trimmed();
  if (!name.isEmpty()) r.name = name.toStdString();
  r.base = static_cast<vote::RuleBase>(base_->currentIndex());
  r.count = static_cast<vote::RuleCount>(count_->currentIndex());
  r.unanimity = threshold_->currentIndex() == kUnanimity;
  // A fraction above one could never be reached: it is cut to one.
  r.denominator = denominator_->value();
  // For example, 5 over 3 is stored as 3 over 3.
  r.numerator = std::min<std::int64_t>(numerator_->value(), r.denominator);
  r.strict = strict_->isChecked();
  r.tie = static_cast<vote::TieRule>(tie_->currentIndex());
  r.quorum = static_cast<vote::QuorumKind>(quorum_->currentIndex());
  // Milli rounds a weight to thousandths, while the cast drops the fraction of a head count, so
  // 30.7 heads is stored as 30.
  r.quorumValue = r.quorum == vote::QuorumKind::Weight ? vote::Milli(quorumValue_->value())
                                                       : static_cast<std::int64_t>(quorumValue_->value());
  if (QListWidgetItem* item = list_->item(current_)) item->setText(QString::fromStdString(r.name));
}

void MajorityRulesEditor::NewRuleButtonClick() {
  // The shown rule is saved before rules_ grows.
  TakeFields();
  // The new rule takes the struct's defaults: strict more than 1/2 of yes and no votes cast,
  // counted in heads, with no quorum.
  vote::MajorityRule rule;
  rule.name = QStr(18573).arg(rules_.size() + 1).toStdString();
  rules_.push_back(rule);
  list_->addItem(QString::fromStdString(rule.name));
  // Selecting the new row runs the row-change handler, which saves the old row again and shows the
  // new rule.
  list_->setCurrentRow(static_cast<int>(rules_.size()) - 1);
}

void MajorityRulesEditor::DeleteRuleButtonClick() {
  const int row = list_->currentRow();
  // At least one rule is kept, so the list is never left empty by this button.
  if (row < 0 || row >= static_cast<int>(rules_.size()) || rules_.size() == 1) return;  // one rule always stays
  // rules_ is shortened before the item is taken, so any row change the removal signals finds the
  // list and rules_ the same length. current_ is -1 so that the deleted rule's form is not written
  // onto the rule that moves into its index.
  current_ = -1;
  rules_.erase(rules_.begin() + row);
  delete list_->takeItem(row);
  // Shows whichever row the list has selected after the removal.
  ShowRule(list_->currentRow());
}
