// The configuration dialog's welcome and goodbye pictures and its choice of the seat view
// that shows vote results.

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QCheckBox>
#include <algorithm>

#include "display/display_config_dialog.h"
#include "display/audience_display.h"
#include "display/seat_view_box.h"
#include "platform/qt_strings.h"
#include "seatviews/seat_view_store.h"
#include "settings/settings_store.h"

using namespace display;

// ---- Pictures ----------------------------------------------------------------------------

void DisplayConfigDialog::ShowPictureFiles() {
  // Only the file name part of each path is shown, and an empty path leaves the field empty.
  welcomeFile_->setText(QFileInfo(working_.welcome.welcomeImage).fileName());
  goodbyeFile_->setText(QFileInfo(working_.welcome.goodbyeImage).fileName());
  welcomeFile_->setModified(false);
  goodbyeFile_->setModified(false);
}

void DisplayConfigDialog::SelectPicture(bool goodbye) {
  // A cancelled dialog gives an empty string and nothing changes. Otherwise the path goes into
  // working_ and the field shows it. Changed then reports the welcome group, and
  // UpdatePictureControls enables the row and checks its radio button when needed, which shows the
  // picture.
  const QString file = PictureDialog()(this, QStr(7507));
  if (file.isEmpty()) return;
  (goodbye ? working_.welcome.goodbyeImage : working_.welcome.welcomeImage) = file;
  ShowPictureFiles();
  Changed(DisplayGroup::Welcome);
  UpdatePictureControls();
}

void DisplayConfigDialog::DropPicture(bool goodbye) {
  (goodbye ? working_.welcome.goodbyeImage : working_.welcome.welcomeImage).clear();
  ShowPictureFiles();
  Changed(DisplayGroup::Welcome);
  UpdatePictureControls();
}

void DisplayConfigDialog::ShowChosenGreeting() {
  // Shows the welcome picture unless the goodbye button is checked, which includes the case where
  // neither is checked.
  services_.display.ShowGreetingPicture(showGoodbye_->isChecked() ? AudienceDisplay::Greeting::Goodbye
                                                                  : AudienceDisplay::Greeting::Welcome);
}

void DisplayConfigDialog::UpdatePictureControls() {
  // Guards against reentry, because setChecked below emits toggled and its handler calls this
  // method again.
  if (updatingPictures_) return;
  updatingPictures_ = true;
  const bool welcome = !working_.welcome.welcomeImage.isEmpty();
  const bool goodbye = !working_.welcome.goodbyeImage.isEmpty();
  for (QWidget* control : {static_cast<QWidget*>(showWelcome_), static_cast<QWidget*>(noWelcome_),
                           static_cast<QWidget*>(welcomeTransparent_)})
    control->setEnabled(welcome);
  for (QWidget* control : {static_cast<QWidget*>(showGoodbye_), static_cast<QWidget*>(noGoodbye_),
                           static_cast<QWidget*>(goodbyeTransparent_)})
    control->setEnabled(goodbye);
  // A radio button checked here shows its picture (its toggle handler).
  if (welcome && goodbye) {
    // With both pictures set, a choice already made is kept. With only one set, its button is
    // checked: a goodbye path alone gives goodbye checked and the welcome controls disabled.
    if (!showWelcome_->isChecked() && !showGoodbye_->isChecked()) showWelcome_->setChecked(true);
  } else if (welcome) {
    showWelcome_->setChecked(true);
  } else if (goodbye) {
    showGoodbye_->setChecked(true);
  } else {
    // Neither picture: neither button, and the display's default welcome picture.
    for (QRadioButton* radio : {showWelcome_, showGoodbye_}) {
      // A checked auto-exclusive button ignores setChecked(false), so exclusivity is switched off
      // just while unchecking.
      radio->setAutoExclusive(false);
      radio->setChecked(false);
      radio->setAutoExclusive(true);
    }
    services_.display.ShowGreetingPicture(AudienceDisplay::Greeting::Welcome);
  }
  updatingPictures_ = false;
}

// ---- Seat view ---------------------------------------------------------------------------

void DisplayConfigDialog::FillSeatViews() {
  seatViewBox_->clear();
  // Item 0 is the no-view entry with id 0. A stored id of 0 selects it even if a listed view has
  // id 0, a stored id missing from the list also leaves item 0, and with duplicate ids the last
  // match wins.
  seatViewBox_->addItem(QStr(7654), QVariant::fromValue<qint64>(0));
  const auto selected = static_cast<qint64>(services_.store.Read(settings::kSelectedViewID));
  int current = 0;
  if (services_.views)
    for (const seatviews::ViewEntry& view : *services_.views) {
      seatViewBox_->addItem(QString::fromStdString(view.ViewName), QVariant::fromValue<qint64>(view.ViewID));
      if (view.ViewID == selected && selected != 0) current = seatViewBox_->count() - 1;
    }
  seatViewBox_->setCurrentIndex(current);
  const int closedLook = services_.store.Read(settings::kDisplayClosedVoteSeatObject);
  // findData gives -1 for a stored value outside 0 to 3, and max turns that into the first item.
  closedVoteObjectBox_->setCurrentIndex(std::max(0, closedVoteObjectBox_->findData(closedLook)));
  stateMarksBox_->setChecked(services_.store.Read(settings::kDisplaySeatViewStateMarks));
}

void DisplayConfigDialog::StoreSeatView() {
  if (!seatViewChanged_) return;
  // The flag is cleared first, so a second call with no new choice writes nothing.
  seatViewChanged_ = false;
  std::int64_t id = seatViewBox_->currentData().toLongLong();
  // A view that no longer exists is no view.
  if (id != 0) id = services_.seatViews && services_.seatViews->TablesOpen() ? services_.seatViews->LocateView(id) : 0;
  // Without a seat view store, or when its tables are not open, any chosen id is stored as 0.
  services_.store.Write(settings::kSelectedViewID, static_cast<int>(id));
  services_.store.Write(settings::kDisplayClosedVoteSeatObject, closedVoteObjectBox_->currentData().toInt());
  services_.store.Write(settings::kDisplaySeatViewStateMarks, stateMarksBox_->isChecked());
  // The display's current marks are copied and only shown is changed, so the other mark settings
  // stay as they are.
  seatviews::StateMarks marks = services_.display.SeatView().Canvas().Marks();
  marks.shown = stateMarksBox_->isChecked();
  services_.display.SeatView().Canvas().SetStateMarks(marks);  // also on a result already shown
  services_.display.SeatView().SetSelectedViewId(id);
  services_.display.RelayoutDisplay();
}

void DisplayConfigDialog::EditVoteResultSeatingButtonClick() {
  if (!services_.editSeatViews) return;
  services_.editSeatViews();
  // Refilling selects the view stored in the settings again, or the no-view item if that view is
  // gone, and the resulting choice is then stored at once.
  FillSeatViews();
  // The editor may have made, renamed or deleted views: the choice in the list holds at once.
  seatViewChanged_ = true;
  StoreSeatView();
}
