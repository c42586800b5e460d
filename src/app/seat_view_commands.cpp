// The seat-view editor in the program: opened from the display configuration, over the
// main window, on the seat-view tables and the seating list; the view list follows it.

#include <QApplication>

#include "app/console_app.h"
#include "seatviews/seat_view_store.h"
#include "seatviews/seat_view_editor.h"
#include "settings/settings_store.h"

namespace app {

void ConsoleApp::EditSeatViews() {
  if (!seatViews_ || !seatViews_->TablesOpen()) return;
  const std::int64_t selected = settings::Store().Read(settings::kSelectedViewID);
  seatviews::SeatViewEditorServices services{*seatViews_, views_, settings::Store(), selected, {}};
  services.compare = [this](const std::vector<std::int64_t>& viewSeats, const seatviews::SeatViewEditorServices::Apply& apply) {
    dm_->CompareSeatingWithSeatView(false, viewSeats, apply);
  };
  {
    // Over the dialog that opened it, so that its tool window is not held back by that one.
    QWidget* owner = QApplication::activeModalWidget();
    SeatViewEditor editor(services, owner ? owner : form_.get());
    editor.exec();
  }
  seatViews_->LoadViewList(views_, selected);
}

}  // namespace app
