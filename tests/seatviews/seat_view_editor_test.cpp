// The seat-view editor's windows as the operator uses them: the number and name questions
// that ask again, the seat spin and the keys, the as-yes object, the save question on
// leaving a view or closing, copying a selection, turning by the wheel, and the tool
// window on a small screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include "../dialogs/when_shown.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "platform/qt_strings.h"
#include "seat_view_fixture.h"
#include "seatviews/seat_edit_ops.h"
#include "seatviews/seat_view_drawing.h"
#include "seatviews/seat_view_editor.h"
#include "seatviews/seat_view_editor_toolbar.h"
#include "seatviews/outline_preview.h"
#include "settings/settings_store.h"

using namespace seatviews;

// gtest finds PrintTo by argument-dependent lookup, so it must sit in Qt's namespace to print a
// failing QString as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

class SeatViewEditorTest : public SeatViewTablesTest {
 protected:
  // The default view with seats 1, 5 and 9 (a square present object, a circle yes object
  // each) and a second, empty view "Sali"; then the editor opened on the default view.
  void Open(int standardWidth = 0) {
    // Seat n has its square at x 10n, y 20 and its circle at x 10n, y 40, so seats 1 and 9 lie 80
    // apart.
    SeatMap seats;
    for (const int n : {1, 5, 9})
      seats.emplace(n, TestSeat(nullptr, true, {TestObject(kSquare, 10 * n, 20), TestObject(kCircle, 10 * n, 40)}));
    standard_ = views_.at(0).ViewID;
    // The fields and seats are saved to the located view, so the default view is located first. A
    // nonzero width is stored with height 300.
    dm_->LocateView(standard_);
    if (standardWidth) dm_->SaveViewFields(standardWidth, 300, "", 0);
    dm_->SaveSeats(seats);
    sali_ = dm_->CreateView("Sali", false);
    // The list is reloaded so that views_ holds Sali before the editor reads it, with the default
    // view selected.
    dm_->LoadViewList(views_, standard_);
    store_ = std::make_unique<settings::SettingsStore>(QString::fromStdString((root_ / "settings.conf").string()));
    SeatViewEditorServices services{*dm_, views_, *store_, standard_, {}};
    form_ = std::make_unique<SeatViewEditor>(services);
    form_->show();
    ASSERT_NE(form_->Toolbar(), nullptr);
  }

  // Searches only the tool window's children by object name. A missing name records a test
  // failure.
  template <class T>
  T& Find(const char* name) {
    T* found = form_->Toolbar()->findChild<T*>(QLatin1String(name));
    if (!found) ADD_FAILURE() << "no " << name;
    return *found;
  }
  void Click(const char* name) { Find<QPushButton>(name).click(); }
  // Every key press is sent to the SpeedEditListBox control.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(&Find<QWidget>("SpeedEditListBox"), static_cast<Qt::Key>(key), mods);
  }
  int Spin() { return Find<QSpinBox>("SelectSeatRzSpinEdit").value(); }
  // The enabled state of the Save button stands in for the modified flag.
  bool Modified() { return Find<QPushButton>("SaveButton").isEnabled(); }
  // Texts of the message boxes shown so far through the seam, oldest first.
  std::vector<QString> Messages() {
    std::vector<QString> texts;
    for (const auto& m : seam_.Shown()) texts.push_back(m.text);
    return texts;
  }
  SeatViewEdit& Edit() { return form_->Edit(); }
  const SeatObject& Object(unsigned seat, int k) { return Edit().Seats().at(seat).Object(k); }

  std::int64_t standard_ = 0, sali_ = 0;
  std::unique_ptr<settings::SettingsStore> store_;
  dialogs::MessageBoxSeam seam_;
  std::unique_ptr<SeatViewEditor> form_;
};

TEST_F(SeatViewEditorTest, SeatNumbersAreAskedAgainUntilValidAndFree) {
  Open();
  // 0 and 501 are out of range; each is refused with message 6224 and asked again, and then 500 is
  // accepted.
  AnswerTextInputs({QStringLiteral("0"), QStringLiteral("501"), QStringLiteral("500")});
  Click("AddSeatButton");
  EXPECT_EQ(Messages(), (std::vector<QString>{QStr(6224), QStr(6224)}));
  EXPECT_EQ(Spin(), 500);
  EXPECT_EQ(Object(500, 0).shape, kNotInUse) << "no default seat: nothing to draw yet";
  EXPECT_FALSE(Find<QComboBox>("ShapeComboBox").currentIndex());
  EXPECT_TRUE(Modified());

  // A copy of seat 5 lies on top of it; a taken number is refused and asked again.
  Find<QSpinBox>("SelectSeatRzSpinEdit").setValue(500 - 2);  // two seats back: seat 5
  ASSERT_EQ(Spin(), 5);
  // 9 is taken, so it is refused with 6223; "7 kpl" is then read as 7 from its leading number.
  AnswerTextInputs({QStringLiteral("9"), QStringLiteral("7 kpl")});
  Click("CopySeatButton");
  EXPECT_EQ(Messages().back(), QStr(6223));
  EXPECT_EQ(Spin(), 7);
  EXPECT_TRUE(Object(7, 1).SameProperties(Object(5, 1)));

  // Seats 1, 5, 7, 9, 500 go one by one; the last is 500, the first seat by then. When the
  // only seat left goes: the seat controls are disabled and the spin shows 0.
  for (int i = 0; i < 5; ++i) seam_.PresetAnswer(modal::kYes);
  for (int i = 0; i < 5; ++i) Click("RemoveSeatButton");
  EXPECT_EQ(Messages().back(), QStr(6225).replace(QStringLiteral("%d"), QStringLiteral("500")));
  EXPECT_EQ(Edit().SeatNumbers(), (std::vector<std::int64_t>{}));
  EXPECT_EQ(Spin(), 0);
  EXPECT_FALSE(Find<QPushButton>("RemoveSeatButton").isEnabled());
  EXPECT_FALSE(Find<QComboBox>("ShapeComboBox").isEnabled());
}

TEST_F(SeatViewEditorTest, TheSpinAndTheKeysMoveThroughSeatsAndObjects) {
  Open();
  ASSERT_EQ(Spin(), 1);
  // Ctrl+Alt+Shift+Up steps ten seats and clamps at seat 9. Ctrl+Alt+Down steps one back, to seat
  // 5.
  Key(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(Spin(), 9) << "ten steps stop at the last seat";
  Key(Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Spin(), 5);

  const int x = Object(5, 0).xPos;
  // With Shift, a move step is 10 pixels.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Object(5, 0).xPos, x + 10);
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Object(5, 0).xSize, 19) << "Ctrl+Left narrows";
  // Alt+Shift+Left turns the current object, and the angle spin shows the result.
  Key(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(Find<QSpinBox>("AngleRzSpinEdit").value(), 10);

  auto& angle = Find<QSpinBox>("AngleRzSpinEdit");
  // Typed angles fold into 0..359, both in the spin and in the object.
  for (const auto& [typed, shown] : {std::pair{365, 5}, {-30, 330}, {-360, 0}}) {
    angle.setValue(typed);
    EXPECT_EQ(angle.value(), shown) << typed;
    EXPECT_EQ(Object(5, 0).angle, shown) << typed;
  }

  // Y makes the circle yes object current, so the angle spin is disabled.
  Key(Qt::Key_Y);
  EXPECT_TRUE(Find<QRadioButton>("YesRadioButton").isChecked());
  EXPECT_FALSE(angle.isEnabled()) << "a circle has no angle";
  // The outline button raises the yes object's on-outline width, and the preview follows it.
  Find<QPushButton>("OnOutlineUpButton").click();
  EXPECT_EQ(Object(5, 1).onOutlineWidth, 1);
  EXPECT_EQ(Find<OutlinePreview>("OnOutlineWidthPreview").Width(), 1);
}

TEST_F(SeatViewEditorTest, AnAsYesObjectHidesItsOwnLookAndGetsItBack) {
  Open();
  // N makes object 2 current; the fixture leaves that object unused, and it is given a rectangle
  // here.
  Key(Qt::Key_N);
  auto& asYes = Find<QCheckBox>("AsYesCheckBox");
  ASSERT_TRUE(asYes.isEnabled());
  Find<QComboBox>("ShapeComboBox").setCurrentIndex(kRectangle);
  ASSERT_EQ(Object(1, 2).shape, kRectangle);

  // Ticking as-yes stores the complement of the shape, which keeps the rectangle for later. The
  // shape box then shows the yes object's circle, the listed look controls go disabled, and the
  // on-colour button stays enabled.
  asYes.click();
  EXPECT_EQ(Object(1, 2).shape, ~kRectangle);
  EXPECT_EQ(Find<QComboBox>("ShapeComboBox").currentIndex(), kCircle) << "shows the yes object's shape";
  for (const char* name : {"ShapeComboBox", "OffColorButton", "AngleRzSpinEdit", "SpeedEditListBox",
                           "PositionStepButton4", "SizeStepButton4"})
    EXPECT_FALSE(Find<QWidget>(name).isEnabled()) << name;
  EXPECT_TRUE(Find<QWidget>("OnColorButton").isEnabled());

  // Unticking turns the complement back into the rectangle and enables the look controls again.
  asYes.click();
  EXPECT_EQ(Object(1, 2).shape, kRectangle);
  EXPECT_TRUE(Find<QWidget>("OffColorButton").isEnabled());
}

TEST_F(SeatViewEditorTest, LeavingOrClosingAModifiedViewAsksToSave) {
  Open();
  auto& views = Find<QComboBox>("SelectViewComboBox");
  Key(Qt::Key_Down);
  ASSERT_TRUE(Modified());
  const int moved = Object(1, 0).yPos;

  const auto choose = [&](int index) { views.setCurrentIndex(index); };
  const int standard = views.currentIndex();
  // Cancel on the save question keeps the default view selected and its change unsaved.
  seam_.PresetAnswer(modal::kCancel);
  choose(views.findText(QStringLiteral("Sali")));
  EXPECT_EQ(Messages(), (std::vector<QString>{QStr(6221)}));
  EXPECT_EQ(views.currentIndex(), standard);
  EXPECT_TRUE(Modified());

  // Yes saves the default view first and then loads the empty Sali.
  seam_.PresetAnswer(modal::kYes);
  choose(views.findText(QStringLiteral("Sali")));
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(Edit().Seats().empty()) << "Sali is loaded";
  SeatMap stored;
  dm_->LocateView(standard_);
  ASSERT_TRUE(dm_->LoadSeats(stored, nullptr, true));
  EXPECT_EQ(stored.at(1).Object(0).yPos, moved) << "saved under its own name";

  // Closing: Cancel keeps the editor open, No closes it without saving.
  AnswerTextInputs({QStringLiteral("9")});
  // Adding seat 9 makes Sali modified, so closing asks about saving.
  Click("AddSeatButton");
  seam_.PresetAnswer(modal::kCancel);
  // close() returns false while Cancel keeps the editor open.
  EXPECT_FALSE(form_->close());
  EXPECT_TRUE(form_->isVisible());
  seam_.PresetAnswer(modal::kNo);
  const std::size_t before = Messages().size();
  // No closes without saving, and the question is asked only once for this close.
  EXPECT_TRUE(form_->close());
  EXPECT_EQ(Messages().size(), before + 1) << "asked once";
  SeatMap sali;
  dm_->LocateView(sali_);
  ASSERT_TRUE(dm_->LoadSeats(sali, nullptr, true));
  EXPECT_TRUE(sali.empty());
}

TEST_F(SeatViewEditorTest, AStretchedViewGrowsAndSavesTheSizeThatHoldsItsSeats) {
  Open();
  const QSize before = form_->DrawSize();
  for (int i = 0; i < 4; ++i) {  // 80 pixels between the outer seats become 1280
    AnswerTextInputs({QStringLiteral("200")});
    Click("StretchButton");
  }
  const auto extent = edit::ExtentOf(Edit().Seats());
  ASSERT_TRUE(extent.has_value());
  const QSize drawn = form_->DrawSize();
  // The drawing must grow past its old width and hold every seat at non-negative coordinates.
  EXPECT_GT(extent->maxX - extent->minX, before.width()) << "the seats spread wider than the drawing was";
  EXPECT_GT(drawn.width(), before.width());
  EXPECT_GE(extent->minX, 0);
  EXPECT_GE(extent->minY, 0);
  EXPECT_LE(extent->maxX, drawn.width());
  EXPECT_LE(extent->maxY, drawn.height());

  // Saving stores the drawn size as the view's width and height.
  Click("SaveButton");
  dm_->LocateView(standard_);
  const ViewRecord saved = dm_->CurrentView();
  EXPECT_EQ(QSize(saved.Width, saved.Height), drawn);
  SeatMap stored;
  ASSERT_TRUE(dm_->LoadSeats(stored, nullptr, true));
  const auto storedExtent = edit::ExtentOf(stored);
  ASSERT_TRUE(storedExtent.has_value());
  EXPECT_GE(storedExtent->minX, 0);
  EXPECT_LE(storedExtent->maxX, saved.Width);
  EXPECT_LE(storedExtent->maxY, saved.Height);

  // Opened again, the window stays on the screen and the drawing, scrolling, holds the seats.
  form_->close();
  // A new editor reads the saved view. Its drawing must be at least as wide as the seats spread,
  // and its frame no wider than the screen.
  SeatViewEditorServices services{*dm_, views_, *store_, standard_, {}};
  form_ = std::make_unique<SeatViewEditor>(services);
  form_->show();
  EXPECT_GE(form_->DrawSize().width(), storedExtent->maxX - storedExtent->minX);
  const QScreen* screen = form_->screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_LE(form_->frameGeometry().width(), screen->availableGeometry().width());
}

TEST_F(SeatViewEditorTest, UndoAndRedoKeysWorkWhereverTheFocusIs) {
  Open();
  const int y = Object(1, 0).yPos;
  Key(Qt::Key_Down);
  ASSERT_NE(Object(1, 0).yPos, y);
  const int moved = Object(1, 0).yPos;
  // A text field of the tool window, the seat spin, and the drawing itself.
  QWidget* places[] = {&Find<QSpinBox>("AngleRzSpinEdit"), &Find<QSpinBox>("SelectSeatRzSpinEdit"), &form_->PaintBox()};
  // Ctrl+Z and Ctrl+Y undo and redo the one move from each place in turn. The seat spin staying on
  // 1 shows the keys did not step the seat.
  for (QWidget* place : places) {
    QTest::keyClick(place, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Object(1, 0).yPos, y) << place->objectName().toStdString();
    QTest::keyClick(place, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Object(1, 0).yPos, moved) << place->objectName().toStdString();
  }
  EXPECT_EQ(Find<QSpinBox>("SelectSeatRzSpinEdit").value(), 1);
}

TEST_F(SeatViewEditorTest, ANewViewIsMadeBeforeTheViewLeftIsAskedAbout) {
  Open();
  auto& views = Find<QComboBox>("SelectViewComboBox");
  // Centre counts as an edit, and the right step after it moves seat 1's square.
  Click("CentreButton");
  EXPECT_TRUE(Modified()) << "the centre button is an edit even on a centred view";
  Key(Qt::Key_Right);
  const int moved = Object(1, 0).xPos;

  // Cancel: the view is made, the loaded one stays with its changes.
  AnswerTextInputs({QStringLiteral("Aula")});
  // Cancel on the save question: Aula is still created, making three views, but the combo stays on
  // the default view.
  seam_.PresetAnswer(modal::kCancel);
  Click("NewViewButton");
  EXPECT_EQ(views.count(), 3);
  EXPECT_EQ(views.currentText(), QStr(6220));
  EXPECT_TRUE(Modified());

  // A copy takes the view as stored: No drops the move, and the copy has the seats.
  AnswerTextInputs({QStringLiteral("Kopio")});
  // No discards the move. Kopio is copied from the default view as stored and loads unmodified
  // with seats 1, 5 and 9.
  seam_.PresetAnswer(modal::kNo);
  Click("CopyViewButton");
  EXPECT_EQ(views.currentText(), QStringLiteral("Kopio"));
  EXPECT_FALSE(Modified());
  ASSERT_EQ(Edit().SeatNumbers(), (std::vector<std::int64_t>{1, 5, 9}));
  // Reads seat 1's stored x in a view, or -1 when the view has no seats.
  const auto storedX = [&](std::int64_t view) {
    SeatMap stored;
    dm_->LocateView(view);
    EXPECT_TRUE(dm_->LoadSeats(stored, nullptr, true));
    return stored.empty() ? -1 : stored.at(1).Object(0).xPos;
  };
  EXPECT_NE(storedX(standard_), moved) << "the move was not saved";

  // Yes saves the view left, not the new one made meanwhile.
  Key(Qt::Key_Right);
  const int movedInCopy = Object(1, 0).xPos;
  // The copy's id is taken from views_ at the combo's index so that what Yes saves can be read
  // back.
  const std::int64_t copy = views_.at(static_cast<std::size_t>(views.currentIndex())).ViewID;
  AnswerTextInputs({QStringLiteral("Tyhjä")});
  // Yes saves Kopio with its move before the empty Tyhjä is loaded; Tyhjä has no stored seats.
  seam_.PresetAnswer(modal::kYes);
  Click("NewViewButton");
  EXPECT_EQ(views.currentText(), QStringLiteral("Tyhjä"));
  EXPECT_TRUE(Edit().Seats().empty());
  EXPECT_EQ(storedX(copy), movedInCopy);
  EXPECT_EQ(storedX(views_.at(static_cast<std::size_t>(views.currentIndex())).ViewID), -1);
}

TEST_F(SeatViewEditorTest, TheStateFollowsTheCurrentSeat) {
  Open();
  // The second button of the state group switches the current seat on.
  auto* on = Find<QWidget>("StateRadioGroup").findChildren<QRadioButton*>().at(1);
  on->click();
  EXPECT_TRUE(Object(1, 0).on);
  // Stepping the spin to seat 5 switches seat 1 off and seat 5 on.
  Find<QSpinBox>("SelectSeatRzSpinEdit").stepUp();
  EXPECT_FALSE(Object(1, 0).on) << "the seat left goes dark";
  EXPECT_TRUE(Object(5, 0).on) << "the state is applied to the new current seat";
}

TEST_F(SeatViewEditorTest, TheDefaultViewKeepsItsNameAndViewNamesAreUnique) {
  Open();
  ASSERT_EQ(Find<QComboBox>("SelectViewComboBox").currentText(), QStr(6220));
  // Deleting and renaming the default view are refused with 6228 and 6230. A new view given the
  // default's name is refused with 6227 and asked again until Aula is given.
  Click("DeleteViewButton");
  Click("RenameViewButton");
  AnswerTextInputs({QStr(6220), QStringLiteral("Aula")});
  Click("NewViewButton");
  EXPECT_EQ(Messages(), (std::vector<QString>{QStr(6228), QStr(6230), QStr(6227)}));
  EXPECT_EQ(Find<QComboBox>("SelectViewComboBox").currentText(), QStringLiteral("Aula"));
  EXPECT_EQ(Find<QComboBox>("SelectViewComboBox").count(), 3);

  // Its own name is no clash; deleting it goes back to the previous view.
  AnswerTextInputs({QStringLiteral("Aula")});
  // Renaming Aula to its own name shows no message.
  Click("RenameViewButton");
  EXPECT_EQ(Messages().size(), 3u);
  // Yes confirms the delete; Sali is loaded and two views remain.
  seam_.PresetAnswer(modal::kYes);
  Click("DeleteViewButton");
  EXPECT_EQ(Find<QComboBox>("SelectViewComboBox").currentText(), QStringLiteral("Sali"));
  EXPECT_EQ(views_.size(), 2u);
}

TEST_F(SeatViewEditorTest, CopyingASelectionAndTurningItByTheWheel) {
  Open();
  Edit().Choose(5);
  Edit().SelectAlso(9);
  // Copying seats 5 and 9 from 500 would need 501, so 500 is refused, and 20 gives copies 20 and
  // 21.
  AnswerTextInputs({QStringLiteral("500"), QStringLiteral("20")});
  Click("CopySeatButton");
  EXPECT_EQ(Messages(), (std::vector<QString>{QStr(6224)})) << "501 would be out of range";
  EXPECT_EQ(Edit().SeatNumbers(), (std::vector<std::int64_t>{1, 5, 9, 20, 21}));
  EXPECT_EQ(Spin(), 20);

  SeatViewDrawing& box = form_->PaintBox();
  // One wheel notch down (-120) with Alt turns the selected copies back by one degree, from 0 to
  // 359. Seat 5 keeps its 0.
  QWheelEvent wheel(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::AltModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&box, &wheel);
  EXPECT_EQ(Object(20, 0).angle, 359);
  EXPECT_EQ(Object(21, 0).angle, 359);
  EXPECT_EQ(Object(5, 0).angle, 0);
  EXPECT_TRUE(Find<QPushButton>("UndoButton").isEnabled());
}

TEST_F(SeatViewEditorTest, TheToolWindowFitsASmallScreen) {
  Open(700);  // no room beside a 700-pixel drawing on the test's 800-pixel screen
  SeatViewEditorToolbar& tools = *form_->Toolbar();
  const QRect screen = tools.screen()->availableGeometry();
  const auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  // The whole tool window frame lies inside the screen's available area.
  EXPECT_TRUE(screen.contains(tools.frameGeometry()))
      << "screen " << text(screen) << " window " << text(tools.frameGeometry());
  EXPECT_EQ(form_->frameGeometry().left(), screen.left()) << "the drawing gives way to the left";
  // Save and Close are on show, or the groups scroll to them.
  auto& scroll = *tools.findChild<QScrollArea*>();
  QWidget& save = Find<QWidget>("SaveButton");
  // Scrolling to the Save button must bring it within the tool window's rectangle.
  scroll.ensureWidgetVisible(&save);
  const QRect shown(save.mapTo(&tools, QPoint(0, 0)), save.size());
  EXPECT_TRUE(tools.rect().contains(shown));
}
