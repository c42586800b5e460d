// The main-display configuration dialog in the program: made fresh for every opening from
// its File-menu entry, shown modally over the main window, and released after.

#include "app/console_app.h"
#include "display/display_config_dialog.h"
#include "display/audience_display.h"
#include "seatviews/seat_view_store.h"
#include "settings/settings_store.h"

namespace app {

void ConsoleApp::SetDisplayConfigCommand() {
  if (!display_) return;
  SetCommand("ConfigureMainDisplayMenu", [this] {
    display::MainDisplayServices services{settings::Store(), *display_, &views_, seatViews_.get(), {}};
    if (seatViews_ && seatViews_->TablesOpen()) services.editSeatViews = [this] { EditSeatViews(); };
    DisplayConfigDialog dialog(services, form_.get());
    dialog.exec();
  });
}

}  // namespace app
