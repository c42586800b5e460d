/*
 * Checks several small dialogs. InputStringDialog sizes itself to its prompt, and AskString keeps
 * asking until a check accepts the input or the user cancels. TimePromptDialog reads its injected
 * clock when OK is pressed. ProgressDialog and PrintProgressDialog are reachable through Current()
 * only while they exist, and AdviceDialog joins three texts. Modal dialogs are driven with
 * WhenShown::Next, and MessageBoxSeam catches the error box AskString shows for a rejected input.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include "dialogs/advice_dialog.h"
#include "dialogs/input_string_dialog.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/print_progress_dialog.h"
#include "dialogs/progress_dialog.h"
#include "dialogs/time_prompt_dialog.h"
#include "dialogs/when_shown.h"
#include "platform/qt_strings.h"
#include "support/qtest_main.h"

namespace {

// A typed lookup by object name; it returns nullptr when no descendant of that type has the name.
template <class T>
T* Child(QWidget* form, const char* name) {
  return form->findChild<T*>(QLatin1String(name));
}

// Clearing first makes the typed text replace what the edit held, such as a proposed name.
// keyClicks sends real key events rather than calling setText.
void Type(QWidget* form, const QString& text) {
  auto* edit = Child<QLineEdit>(form, "TextInput");
  edit->clear();
  QTest::keyClicks(edit, text);
}

void Click(QWidget* form, const char* button) { Child<QPushButton>(form, button)->click(); }

// Implements PrintProgressSource with a percent the test sets and a flag that records a cancel
// request, so the dialog can be driven and observed.
struct FakeReport : PrintProgressSource {
  int percent = 0;
  bool cancelled = false;
  int ProgressPercent() const override { return percent; }
  void CancelPrinting() override { cancelled = true; }
};

}  // namespace

class SmallDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The minimum width is two 75-pixel buttons plus 32 pixels, 182 in all. A one-letter prompt
  // keeps the dialog at that minimum.
  void textInputWidensForItsPromptButNeverBelowItsMinimum() {
    InputStringDialog form;
    QCOMPARE(form.minimumWidth(), 75 + 75 + 32);
    form.SetPrompt(QStringLiteral("a"));
    QCOMPARE(form.width(), form.minimumWidth());
    form.SetPrompt(QStringLiteral("Anna uuden tietokannan nimi, joka on pitkä ja vielä pidempi:"));
    auto* prompt = Child<QLabel>(&form, "StringEditCaption");
    QVERIFY(prompt->x() + prompt->width() + 8 > form.minimumWidth());
    // A prompt wider than the minimum widens the dialog to the prompt's right edge plus an 8-pixel
    // margin.
    QCOMPARE(form.width(), prompt->x() + prompt->width() + 8);
    // Controls follow the width.
    QCOMPARE(Child<QLineEdit>(&form, "TextInput")->width(), form.width() - 16);
    auto* cancel = Child<QPushButton>(&form, "CancelButton");
    // Cancel is right-aligned with an 8-pixel margin and OK sits 75 + 16 pixels to its left: in a
    // 400-wide dialog with a 75-wide Cancel, x = 317 and 226.
    QCOMPARE(cancel->x(), form.width() - cancel->width() - 8);
    QCOMPARE(Child<QPushButton>(&form, "OKButton")->x(), cancel->x() - 75 - 16);
  }

  void askStringRepeatsUntilTheInputIsValidOrCancelled() {
    dialogs::MessageBoxSeam seam;
    // A non-empty message from the check rejects the input and an empty one accepts it, so only
    // "varattu" is refused.
    const dialogs::InputCheck check = [](const QString& input) {
      return input == QStringLiteral("varattu") ? QStr(14041) : QString();
    };
    QStringList offered;  // what the edit held each time the dialog was shown
    // WhenShown fires once, so the action for the second showing is registered inside the first,
    // after that dialog has opened.
    WhenShown::Next(QStringLiteral("InputStringForm"), [&offered](QWidget* form) {
      offered << Child<QLineEdit>(form, "TextInput")->text();
      WhenShown::Next(QStringLiteral("InputStringForm"), [&offered](QWidget* again) {
        offered << Child<QLineEdit>(again, "TextInput")->text();
        Type(again, QStringLiteral("uusi"));
        Click(again, "OKButton");
      });
      Type(form, QStringLiteral("varattu"));
      Click(form, "OKButton");
    });
    QCOMPARE(dialogs::AskString(nullptr, QStr(14040), QStringLiteral("ehdotus"), check),
             std::optional<QString>(QStringLiteral("uusi")));
    // Both showings offered the proposal "ehdotus": the rejected text is not carried into the
    // repeated dialog.
    QCOMPARE(offered, QStringList({QStringLiteral("ehdotus"), QStringLiteral("ehdotus")}));
    QCOMPARE(seam.Shown().size(), std::size_t{1});
    QCOMPARE(seam.Shown()[0].text, QStr(14041));
    // The rejection is reported in a single message box with the check's text and icon kind 5.
    QCOMPARE(seam.Shown()[0].iconKind, 5);

    WhenShown::Next(QStringLiteral("InputStringForm"), [](QWidget* form) {
      Type(form, QStringLiteral("hylatty"));
      Click(form, "CancelButton");
    });
    // Cancel gives std::nullopt whatever was typed.
    QCOMPARE(dialogs::AskString(nullptr, QStr(14040), QString(), check), std::nullopt);
  }

  // SetClock injects the time source, so the test can move time between opening and OK.
  void timePromptTakesTheTimeAtOKNotAtOpening() {
    QTime now(10, 0, 0);
    TimePromptDialog form;
    form.SetClock([&now] { return now; });
    form.show();
    auto* edit = Child<QTimeEdit>(&form, "TimeEdit");
    QCOMPARE(edit->time(), QTime(10, 0, 0));
    // At opening the "current time" choice is selected and the edit is disabled, showing 10:00:00.
    QVERIFY(!edit->isEnabled());
    QVERIFY(Child<QRadioButton>(&form, "SelectCurrentRadioButton")->isChecked());
    now = QTime(10, 5, 30);
    Click(&form, "OKButton");
    QCOMPARE(form.result(), modal::kOk);
    // The clock was moved to 10:05:30 before OK, and that later time is the one returned.
    QCOMPARE(form.ChosenTime(), QTime(10, 5, 30));

    TimePromptDialog custom;
    custom.SetClock([&now] { return now; });
    custom.show();
    Child<QRadioButton>(&custom, "SelectCustomRadioButton")->click();
    auto* customEdit = Child<QTimeEdit>(&custom, "TimeEdit");
    QVERIFY(customEdit->isEnabled());
    customEdit->setTime(QTime(9, 30));
    now = QTime(11, 0, 0);
    Click(&custom, "OKButton");
    // With the custom choice, the edited 9:30 is returned and the clock's 11:00 is ignored.
    QCOMPARE(custom.ChosenTime(), QTime(9, 30));

    // The edit shows no seconds, so the custom time carries none from the opening time.
    now = QTime(10, 5, 30);
    TimePromptDialog untouched;
    untouched.SetClock([&now] { return now; });
    untouched.show();
    Child<QRadioButton>(&untouched, "SelectCustomRadioButton")->click();
    Click(&untouched, "OKButton");
    QCOMPARE(untouched.ChosenTime(), QTime(10, 5));
  }

  // The dialog is made with new because it deletes itself on close; QPointer turns null once that
  // happens.
  void progressWindowIsNamedProcessWideUntilClosed() {
    QPointer<ProgressDialog> form = new ProgressDialog;
    QCOMPARE(ProgressDialog::Current(), form.data());
    QCOMPARE(form->windowTitle(), QStr(12800));
    form->ProgressBar().setMaximum(3);
    form->show();
    // Four steps with a maximum of 3 leave the bar at 3.
    for (int i = 0; i < 4; ++i) ProgressDialog::Current()->StepIt();
    QCOMPARE(form->ProgressBar().value(), 3);
    form->close();
    // Runs the pending deleteLater deletions, after which Current() must be null again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form.isNull());
    QCOMPARE(ProgressDialog::Current(), nullptr);
  }

  // The dialog lives in an inner scope so the test can check that Current() is null once it is
  // destroyed.
  void printProgressShowsThePercentageAndCancelsTheReport() {
    FakeReport report;
    {
      PrintProgressDialog form(report);
      QCOMPARE(PrintProgressDialog::Current(), &form);
      auto* label = Child<QLabel>(&form, "ProgressLabel");
      // The label shows the percentage, a space and the text of QStr(7011); it starts at 0 %
      // before any update.
      QCOMPARE(label->text(), QStringLiteral("0% ") + QStr(7011));
      report.percent = 42;
      PrintProgressDialog::Current()->UpdateProgress();
      // The bar's object name is spelt "Gague", and the lookup must use that spelling.
      QCOMPARE(Child<QProgressBar>(&form, "Gague")->value(), 42);
      QCOMPARE(label->text(), QStringLiteral("42% ") + QStr(7011));
      // The Cancel button passes the request on to the source through CancelPrinting.
      Click(&form, "CancelButton");
      QVERIFY(report.cancelled);
    }
    QCOMPARE(PrintProgressDialog::Current(), nullptr);
  }

  void adviceWindowJoinsItsThreeTexts() {
    AdviceDialog form;
    QCOMPARE(form.windowTitle(), QStr(1700));
    QString expected = QStr(1705) + QStr(1710) + QStr(1715);
    // The joined texts have their CRLF pairs turned into single newlines before they are compared
    // with the label.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(Child<QLabel>(&form, "Advice")->text(), expected);
    // Four line breaks must remain after the joining.
    QCOMPARE(expected.count(QLatin1Char('\n')), 4);
  }
};

CONSOLE_QTEST_MAIN(SmallDialogsTest)
#include "small_dialogs_test.moc"
