// The majority-rule list editor: a new rule with a threshold of its own, a built-in
// threshold that sets the fraction, and the last rule that cannot be deleted.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "support/qtest_main.h"
#include "vote/majority_rules_editor.h"

class MajorityRulesFormTest : public QObject {
  Q_OBJECT

 private slots:
  void editedRulesComeBackWhole() {
    MajorityRulesEditor form(vote::ParseRules(vote::DefaultRulesText()));
    form.NewRuleButtonClick();
    form.findChild<QLineEdit*>(QStringLiteral("RuleNameEdit"))->setText(QStringLiteral("Kolme neljäsosaa"));
    form.findChild<QComboBox*>(QStringLiteral("RuleThresholdCombo"))->setCurrentIndex(4);  // a fraction of its own
    form.findChild<QSpinBox*>(QStringLiteral("RuleNumeratorEdit"))->setValue(3);
    form.findChild<QSpinBox*>(QStringLiteral("RuleDenominatorEdit"))->setValue(4);
    form.findChild<QComboBox*>(QStringLiteral("RuleCountCombo"))->setCurrentIndex(1);
    auto* list = form.findChild<QListWidget*>(QStringLiteral("RuleList"));
    list->setCurrentRow(0);  // leaving the row keeps what was typed
    form.findChild<QComboBox*>(QStringLiteral("RuleThresholdCombo"))->setCurrentIndex(1);  // at least 2/3
    list->setCurrentRow(1);
    const auto& rules = form.Rules();
    QCOMPARE(rules.size(), std::size_t{7});
    QCOMPARE(rules.back().name, std::string("Kolme neljäsosaa"));
    QCOMPARE(rules.back().numerator, std::int64_t{3});
    QCOMPARE(rules.back().denominator, std::int64_t{4});
    QCOMPARE(rules.back().count, vote::RuleCount::Weights);
    QCOMPARE(rules[0].numerator, std::int64_t{2});
    QCOMPARE(rules[0].denominator, std::int64_t{3});
    QVERIFY(!rules[0].strict);
    QCOMPARE(list->item(6)->text(), QStringLiteral("Kolme neljäsosaa"));
  }

  void theLastRuleStays() {
    MajorityRulesEditor form({vote::ParseRules(vote::DefaultRulesText()).front()});
    form.DeleteRuleButtonClick();
    QCOMPARE(form.Rules().size(), std::size_t{1});
  }
};

CONSOLE_QTEST_MAIN(MajorityRulesFormTest)
#include "majority_rules_editor_test.moc"
