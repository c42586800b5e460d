#pragma once
// Ends a console started by a test as an operator quits: yes to quitting, and the units
// stay on.

#include "app/console_app.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"

inline void QuitConsole(dialogs::MessageBoxSeam& seam, app::ConsoleApp& console) {
  seam.PresetAnswer(modal::kYes);  // quit
  seam.PresetAnswer(modal::kNo);   // keep the units on
  console.Form().close();
  console.FormDestroy();
}
