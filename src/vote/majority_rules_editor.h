#pragma once
// The list of majority rules the vote dashboard offers: each rule's base, count,
// threshold, tie rule and quorum, edited here and kept in the settings.

#include <QDialog>
#include <vector>

#include "vote/majority_rule.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

class MajorityRulesEditor : public QDialog {
  Q_OBJECT

 public:
  explicit MajorityRulesEditor(std::vector<vote::MajorityRule> rules, QWidget* owner = nullptr);
  const std::vector<vote::MajorityRule>& Rules() const { return rules_; }

  void NewRuleButtonClick();
  void DeleteRuleButtonClick();

 private:
  void ShowRule(int row);
  void TakeFields();  // the fields into the current rule
  void FollowThreshold();

  std::vector<vote::MajorityRule> rules_;
  int current_ = -1;
  bool loading_ = false;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox *base_ = nullptr, *count_ = nullptr, *threshold_ = nullptr, *tie_ = nullptr, *quorum_ = nullptr;
  QSpinBox *numerator_ = nullptr, *denominator_ = nullptr;
  QCheckBox* strict_ = nullptr;
  QDoubleSpinBox* quorumValue_ = nullptr;
};
