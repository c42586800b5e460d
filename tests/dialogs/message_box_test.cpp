/*
 * Checks how MessageBoxDialog lays out its label, icon and buttons, and how it answers. Text that
 * is short, too wide for the screen or taller than the icon gets its own placement. An icon kind
 * or button set the box does not take leaves the previous one in place. Focus and Escape are
 * tested on real windows, driven through WhenShown::Next, which acts once the box's own event loop
 * runs and clicks a button so exec() returns. MessageBoxSeam records what the dialogs module asks
 * and answers in place of a window, as the seam test shows.
 */
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "dialogs/message_box.h"
#include "dialogs/message_box_dialog.h"
#include "dialogs/modal.h"
#include "dialogs/when_shown.h"
#include "platform/qt_strings.h"
#include "support/qtest_main.h"

namespace {

// findChild searches all descendants and returns nullptr when no object has the name, so every
// name used below must match the form's widget names exactly.
QWidget* Child(QWidget* form, const char* name) {
  return form->findChild<QWidget*>(QLatin1String(name));
}

// Returns an empty string when no widget has focus, which matches none of the expected names in
// the focus test.
QString FocusedName() {
  QWidget* focused = QApplication::focusWidget();
  return focused != nullptr ? focused->objectName() : QString();
}

}  // namespace

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // In these tests icon kind 2 shows InformationImage and button set 0 gives the single OK button.
  void oneLineTextIsCentredOnTheIcon() {
    dialogs::MessageBoxSeam seam;
    MessageBoxDialog form;
    form.ShowMessageBox(QStringLiteral("Yksi rivi"), 2, QString(), 0, 0);
    const QWidget* label = Child(&form, "MessageLabel");
    const QWidget* icon = Child(&form, "InformationImage");
    QVERIFY(label->height() < 40);
    // A label shorter than the 40-pixel band beside the icon is centred in it: a label 16 high
    // sits at icon top + (40 - 16) / 2 = icon top + 12.
    QCOMPARE(label->y(), icon->y() + (40 - label->height()) / 2);
    // The button row starts 10 pixels below the icon's bottom edge when the text is not taller
    // than the icon.
    QCOMPARE(Child(&form, "Button1")->y(), icon->y() + icon->height() + 10);
    // A wide text with one button: the window follows the text, the button is centred.
    form.ShowMessageBox(QStringLiteral("Tämä on pitkä yksirivinen ilmoitus käyttäjälle"), 2,
                        QString(), 0, 0);
    // The window width follows the label's right edge plus an 8-pixel margin, and the 75-pixel
    // button is centred: a 400-wide window puts it at x = (400 - 75) / 2 = 162.
    QCOMPARE(form.width(), label->x() + label->width() + 8);
    QCOMPARE(Child(&form, "Button1")->x(), (form.width() - 75) / 2);
  }

  // Two hundred copies of "sana " are far wider than any screen. The width must stay within two
  // thirds of the available width plus 100 pixels, for example 1920 * 2 / 3 + 100 = 1380.
  void aLineWiderThanTheScreenIsWrapped() {
    dialogs::MessageBoxSeam seam;
    MessageBoxDialog form;
    form.ShowMessageBox(QStringLiteral("sana ").repeated(200), 5, QString(), 0, 0);
    const int screen = form.screen()->availableGeometry().width();
    QVERIFY2(form.width() <= screen * 2 / 3 + 100, qPrintable(QString::number(form.width())));
    QVERIFY(Child(&form, "MessageLabel")->height() > 40);  // on several lines
  }

  // Six lines are taller than 40 pixels, so the label is not centred but aligned with the top of
  // the icon. Icon kind 5 shows StopImage and set 1 gives two buttons on one row.
  void tallTextStartsAtTheIconTop() {
    dialogs::MessageBoxSeam seam;
    MessageBoxDialog form;
    form.ShowMessageBox(QStringLiteral("1\n2\n3\n4\n5\n6"), 5, QString(), 0, 1);
    const QWidget* label = Child(&form, "MessageLabel");
    QVERIFY(label->height() > 40);
    QCOMPARE(label->y(), Child(&form, "StopImage")->y());
    QCOMPARE(Child(&form, "Button1")->y(), label->y() + label->height() + 10);
    QCOMPARE(Child(&form, "Button2")->y(), Child(&form, "Button1")->y());
    // With the label's bottom at 120, the window must be 120 + 25 + 34 = 179 pixels high.
    QCOMPARE(form.height(), label->y() + label->height() + 25 + 34);
  }

  void threeButtonsWithShortTextSetTheWidth() {
    dialogs::MessageBoxSeam seam;
    MessageBoxDialog form;
    form.ShowMessageBox(QStringLiteral("Ok?"), 4, QString(), 0, 3);
    // Three 75-pixel buttons, two 5-pixel gaps and an 8-pixel margin on each side: 225 + 10 + 16 =
    // 251, wider than "Ok?" needs, so the buttons set the width.
    QCOMPARE(form.width(), 3 * 75 + 2 * 5 + 16);
    // The buttons start at the left margin and step by 75 + 5, giving x = 8, 88 and 168.
    QCOMPARE(Child(&form, "Button1")->x(), 8);
    QCOMPARE(Child(&form, "Button2")->x(), 8 + 75 + 5);
    QCOMPARE(Child(&form, "Button3")->x(), 8 + 2 * (75 + 5));
    // The caption is compared with the text QStr gives for 17501, not with a literal.
    QCOMPARE(static_cast<QPushButton*>(Child(&form, "Button3"))->text(), QStr(17501));
  }

  // Icon kind 8 and button set 4 are values the box does not take. After them the question icon
  // from kind 4 and all three buttons of set 3 must stay.
  void unknownIconOrSetKeepsThePreviousOne() {
    dialogs::MessageBoxSeam seam;
    MessageBoxDialog form;
    form.ShowMessageBox(QStringLiteral("a"), 4, QString(), 0, 3);
    form.ShowMessageBox(QStringLiteral("b"), 8, QString(), 0, 4);
    QVERIFY(!Child(&form, "QuestionImage")->isHidden());
    QVERIFY(Child(&form, "StopImage")->isHidden());
    QVERIFY(!Child(&form, "Button3")->isHidden());
  }

  // The index counts buttons from 0, so index 1 of set 2 is Button2. An index past the set's last
  // button (index 2 of the two-button set 2, index 1 of the OK-only set 0) leaves the focus on the
  // form itself.
  void focusGoesToTheNamedVisibleButtonOnly_data() {
    QTest::addColumn<int>("buttonSet");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("focused");
    QTest::newRow("set 2, index 2") << 2 << 2 << QStringLiteral("MessageBoxForm");
    QTest::newRow("set 2, index 1") << 2 << 1 << QStringLiteral("Button2");
    QTest::newRow("set 3, index 2") << 3 << 2 << QStringLiteral("Button3");
    QTest::newRow("set 0, index 1") << 0 << 1 << QStringLiteral("MessageBoxForm");
  }
  // No seam is made here, so a real window opens. If the window never becomes active, seen stays
  // empty and the comparison fails.
  void focusGoesToTheNamedVisibleButtonOnly() {
    QFETCH(int, buttonSet);
    QFETCH(int, index);
    QFETCH(QString, focused);
    MessageBoxDialog form;
    QString seen;
    // The action is registered before ShowMessageBox, which blocks until a button closes the box.
    // It must click Button1 itself or the test would never return.
    WhenShown::Next(QStringLiteral("MessageBoxForm"), [&](QWidget* window) {
      if (QTest::qWaitForWindowActive(window)) seen = FocusedName();
      static_cast<QPushButton*>(Child(window, "Button1"))->click();
    });
    form.ShowMessageBox(QStringLiteral("Kysymys"), 4, QString(), index, buttonSet);
    QCOMPARE(seen, focused);
  }

  // Escape gives the answer that does nothing: OK when that is the only button, Cancel where the
  // set has one, otherwise No.
  void escapeClosesEveryBoxWithTheSafeAnswer_data() {
    QTest::addColumn<int>("buttonSet");
    QTest::addColumn<int>("expected");
    QTest::newRow("OK") << 0 << modal::kOk;
    QTest::newRow("OK, Cancel") << 1 << modal::kCancel;
    QTest::newRow("Yes, No") << 2 << modal::kNo;
    QTest::newRow("Yes, No, Cancel") << 3 << modal::kCancel;
  }
  void escapeClosesEveryBoxWithTheSafeAnswer() {
    QFETCH(int, buttonSet);
    QFETCH(int, expected);
    MessageBoxDialog form;
    bool active = false;
    bool closedByEscape = false;
    WhenShown::Next(QStringLiteral("MessageBoxForm"), [&](QWidget* window) {
      active = QTest::qWaitForWindowActive(window);
      // The key goes to the focused widget so it travels the path a user's key would, falling back
      // to the window when nothing has focus.
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
      QTest::keyClick(target, Qt::Key_Escape);
      // keyClick delivers the key events directly, so a box that handles Escape is already hidden
      // when this is read.
      closedByEscape = !window->isVisible();
      // A box Escape left open would wait for ever: answer with the first button.
      if (window->isVisible()) static_cast<QPushButton*>(Child(window, "Button1"))->click();
    });
    // Yes has the focus, so Enter would have said Yes: Escape must not.
    QCOMPARE(form.ShowMessageBox(QStringLiteral("Jatketaanko?"), 4, QString(), 0, buttonSet),
             expected);
    // Without an active window the key may have reached nothing, so both flags are checked apart
    // from the answer.
    QVERIFY(active);
    QVERIFY(closedByEscape);
  }

  // Nothing here waits on a window: every call below returns at once with a recorded message.
  void seamRecordsEveryMessageAndGivesPresetAnswers() {
    MessageBoxDialog program;
    dialogs::MessageBoxSeam seam;
    seam.PresetAnswer(modal::kNo);
    QCOMPARE(dialogs::AskWarningQuestion(QStringLiteral("Poistetaanko?"), 1), modal::kNo);
    QCOMPARE(dialogs::AskQuestion(QStringLiteral("Tallennetaanko?"), 1), modal::kNo);  // No focused
    // The result is Yes although the preset answer is No. Here, as in every call of this test, the
    // answer equals that of the focused button: button 0 of the Yes/No/Cancel set.
    QCOMPARE(dialogs::AskQuestionWithCancel(QStringLiteral("Lopetetaanko?")), modal::kYes);
    QCOMPARE(dialogs::ShowError(QStringLiteral("Virhe")), modal::kOk);
    QCOMPARE(dialogs::ShowNotice(QStringLiteral("Huom")), modal::kOk);
    const std::vector<dialogs::ShownMessage>& shown = seam.Shown();
    QCOMPARE(shown.size(), std::size_t{5});
    // Each row holds icon kind, focused button and button set, in call order. For example,
    // ShowError is recorded with icon 5 and the OK-only set 0.
    const int expected[][3] = {{1, 1, 2}, {4, 1, 2}, {4, 0, 3}, {5, 0, 0}, {2, 0, 0}};
    for (std::size_t i = 0; i < shown.size(); ++i) {
      QCOMPARE(shown[i].iconKind, expected[i][0]);
      QCOMPARE(shown[i].focusedButton, expected[i][1]);
      QCOMPARE(shown[i].buttonSet, expected[i][2]);
      // Every record carries the application title as its caption, although no call passes one.
      QCOMPARE(shown[i].caption, modal::ApplicationTitle());
    }
    QCOMPARE(shown[3].text, QStringLiteral("Virhe"));
  }

  // An error raised from inside an open question box must open a second window rather than reuse
  // the first.
  void messageRaisedWhileTheBoxIsOpenGetsItsOwnBox() {
    MessageBoxDialog program;
    int inner = modal::kNone;
    bool ownBox = false;
    WhenShown::Next(QStringLiteral("MessageBoxForm"), [&](QWidget* outer) {
      // This action is registered inside the outer one, after the outer box has been shown, so it
      // can only match a later window. WhenShown removes its filter on its first match.
      WhenShown::Next(QStringLiteral("MessageBoxForm"), [&](QWidget* second) {
        ownBox = second != outer;
        static_cast<QPushButton*>(Child(second, "Button1"))->click();
      });
      // ShowError runs its own event loop and returns only after the inner action has clicked OK.
      // Only then is the outer box answered.
      inner = dialogs::ShowError(QStringLiteral("Yhteys katkesi"));
      // Button2 of the Yes/No set is No, and that is what AskQuestion must return.
      static_cast<QPushButton*>(Child(outer, "Button2"))->click();
    });
    QCOMPARE(dialogs::AskQuestion(QStringLiteral("Aloitetaanko?"), 0), modal::kNo);
    QCOMPARE(inner, modal::kOk);
    QVERIFY(ownBox);
  }
};

// The moc include below supplies the Q_OBJECT code for a class declared in a .cpp file.
CONSOLE_QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
