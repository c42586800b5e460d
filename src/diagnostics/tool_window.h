#pragma once
// A stay-on-top tool window of the main window whose place and shown state are kept: the
// place is restored at creation and written when the window hides; the shown state is
// written when it shows and hides (not while the program closes), so that the window can
// come back at the next start.

#include <QWidget>

#include "settings/setting_values.h"

namespace settings {
class SettingsStore;
}

class ToolWindow : public QWidget {
  Q_OBJECT

 public:
  ToolWindow(settings::SettingsStore& store, const settings::WindowPlace& place,
             const settings::BoolSetting& shownSetting, QWidget* parent);

  // While the program closes, hiding the window keeps its shown state for the next start.
  void SetProgramClosing(bool closing) { closing_ = closing; }
  // The window was open when the program last closed.
  bool WasShown() const;

 signals:
  void shownChanged(bool shown);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  settings::SettingsStore& store_;

 private:
  const settings::WindowPlace& place_;
  const settings::BoolSetting& shownSetting_;
  bool closing_ = false;
};
