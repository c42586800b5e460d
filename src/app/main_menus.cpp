// The main window's menu bar and toolbar, which entries are enabled when, and the access
// password that guards some of them.

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <chrono>

#include "app/console_app.h"
#include "app/about_dialog.h"
#include "app/shortcuts_page.h"
#include "dialogs/advice_dialog.h"
#include "dialogs/input_string_dialog.h"
#include "dialogs/message_box.h"
#include "editors/delegate_list_editor.h"
#include "editors/seating_list_editor.h"
#include "meeting/meeting_dashboard.h"
#include "meeting/report_output.h"
#include "meeting/speaking_time_window.h"
#include "platform/qt_strings.h"
#include "settings/password.h"
#include "settings/settings_store.h"
#include "widgets/shortcut_keys.h"

namespace app {
namespace {

settings::SettingsStore& Store() { return settings::Store(); }

// Adds a disabled entry whose text is looked up by number. Its object name is the key by which
// SetCommand, MenuAction, CommandAllowed and the toolbar find it later.
QAction* Entry(QMenu* menu, const char* name, int text) {
  QAction* action = menu->addAction(QStr(text));
  action->setObjectName(QString::fromLatin1(name));
  action->setEnabled(false);  // until it has a command and its rule allows it
  return action;
}

// The entries that talk to the central unit: enabled only while the console controls it.
bool NeedsCentralUnit(const QString& name) {
  // Built once, on the first call. The match is on the exact object name, case included.
  static const QStringList names = {
      QStringLiteral("SoftwareStatusMenu"),       QStringLiteral("CentralUnitSettingsMenu"),
      QStringLiteral("DelegateUnitSettingsMenu"), QStringLiteral("DelegateBattStatusMenu"),
      QStringLiteral("ControlConferenceMenu"),    QStringLiteral("ControlRollCallMenu")};
  return names.contains(name);
}

}  // namespace

// Each entry is added before its command is set, because SetCommand finds the action by name and
// does nothing when no action has that name. An entry left without a command stays disabled, since
// CommandAllowed refuses any name not in commands_.
void ConsoleApp::BuildMenus() {
  QMenuBar* bar = form_->menuBar();
  QMenu* file = bar->addMenu(QStr(200));
  file->setObjectName(QStringLiteral("FileMenu"));
  Entry(file, "ConfigureMenu", 204);
  SetCommand("ConfigureMenu", [this] { ConfigureMenuClick(); });
  Entry(file, "ConfigureMainDisplayMenu", 205);
  Entry(file, "TestDelegateUnitsMenu", 208);
  SetUnitTestCommand();
  file->addSeparator();
  Entry(file, "ManageDatabaseMenu", 207);
  SetDatabaseCommand();
  QAction* editDelegates = Entry(file, "EditDelegateListMenu", 215);
  editDelegates->setCheckable(true);
  // Triggering a checkable action flips its mark by itself. The mark is first reset to the
  // editor's current visibility, and shownChanged then sets it once the window really shows or
  // hides. A refused password or a failed PostAll therefore leaves the mark true to the window.
  SetCommand("EditDelegateListMenu", [this, editDelegates] {
    editDelegates->setChecked(delegateEditor_->isVisible());  // the window decides the mark
    ToggleEditor(*delegateEditor_, Store().Read(settings::kMVDB_3a));
  });
  connect(delegateEditor_.get(), &DelegateListEditor::shownChanged, editDelegates, &QAction::setChecked);
  QAction* editSeating = Entry(file, "EditSeatingListMenu", 230);
  editSeating->setCheckable(true);
  SetCommand("EditSeatingListMenu", [this, editSeating] {
    editSeating->setChecked(seatingEditor_->isVisible());
    ToggleEditor(*seatingEditor_, Store().Read(settings::kMVDB_4a));
  });
  connect(seatingEditor_.get(), &SeatingListEditor::shownChanged, editSeating, &QAction::setChecked);
  file->addSeparator();
  Entry(file, "PrinterSettingsMenu", 206);
  SetCommand("PrinterSettingsMenu", [this] {
    QPageSetupDialog dialog(&meeting::ProgramPrinter(), form_.get());
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    dialog.exec();
  });
  file->addSeparator();
  Entry(file, "ExitMenu", 220)->setShortcut(shortcuts::kQuit);
  SetCommand("ExitMenu", [this] { form_->close(); });

  QMenu* view = bar->addMenu(QStr(300));
  view->setObjectName(QStringLiteral("ViewMenu"));
  // These five entries get no command here. Each stays disabled until one of the Set...Command
  // calls below registers it.
  for (auto [name, text] : {std::pair{"UserInformationMenu", 305}, {"SoftwareStatusMenu", 310},
                            {"CentralUnitSettingsMenu", 315}, {"DelegateUnitSettingsMenu", 320},
                            {"DelegateBattStatusMenu", 325}})
    Entry(view, name, text)->setCheckable(true);
  SetDisplayCommand();
  SetDisplayConfigCommand();
  SetUnitWindowCommands();

  QMenu* control = bar->addMenu(QStr(350));
  control->setObjectName(QStringLiteral("ControlMenu"));
  control->setToolTipsVisible(true);
  Entry(control, "ControlConferenceMenu", 351)->setShortcut(shortcuts::kMeetingDashboard);
  SetCommand("ControlConferenceMenu", [this] { ControlConferenceMenuClick(); });
  Entry(control, "ControlRollCallMenu", 352)->setShortcut(shortcuts::kRollCall);
  SetRollCallCommand();
  Entry(control, "ControlVoteMenu", 353)->setShortcut(shortcuts::kVoteDashboard);
  SetVoteCommand();
  control->addSeparator();
  // The floor and the microphones by key, as the lists' and channels' buttons do them.
  Entry(control, "NextSpeakerMenu", 18643)->setShortcut(shortcuts::kNextSpeaker);
  // The text that giving the floor returns is put in status panel 4, as with the entry below.
  SetCommand("NextSpeakerMenu", [this] { form_->SetStatusText(4, form_->GiveFloorToNextSpeaker()); });
  Entry(control, "CloseMicrophoneMenu", 18644)->setShortcut(shortcuts::kCloseMicrophone);
  SetCommand("CloseMicrophoneMenu", [this] { form_->SetStatusText(4, form_->CloseLatestMicrophone()); });
  control->addSeparator();
  Entry(control, "SpeakingTimeMenu", 19333)->setShortcut(shortcuts::kSpeakingTimes);
  SetCommand("SpeakingTimeMenu", [this] {
    speakingTimeWindow_->show();
    speakingTimeWindow_->raise();
    speakingTimeWindow_->activateWindow();
  });

  QMenu* help = bar->addMenu(QStr(500));
  help->setObjectName(QStringLiteral("HelpMenu"));
  Entry(help, "ShortcutsMenu", 18645)->setShortcut(shortcuts::kShortcutsPage);
  SetCommand("ShortcutsMenu", [this] {
    ShortcutsPage page(form_.get());
    page.exec();
  });
  Entry(help, "HintsMenu", 505);
  SetCommand("HintsMenu", [this] {
    AdviceDialog advice(form_.get());
    advice.exec();
  });
  Entry(help, "AboutMenu", 510);
  SetCommand("AboutMenu", [this] {
    AboutDialog about(form_.get());
    about.exec();
  });

  // Must follow the menus, because every toolbar button looks up its menu entry by name.
  BuildToolbar();
  // The seating list may gain or lose its units at any time: the rules are looked at again
  // on the window's periodic tick as well.
  form_->periodicHooks.push_back([this] { UpdateCommands(); });
  // One refresh now, so the first state is right before any tick.
  UpdateCommands();
}

void ConsoleApp::BuildToolbar() {
  QToolBar* tools = form_->addToolBar(QString());
  tools->setObjectName(QStringLiteral("MainToolbar"));
  showWindowPopupMenu_ = new QMenu(form_.get());
  showWindowPopupMenu_->setObjectName(QStringLiteral("ShowWindowPopupMenu"));
  QAction* comeToView = showWindowPopupMenu_->addAction(QStr(400));
  comeToView->setObjectName(QStringLiteral("ComeToViewPopupMenu"));
  connect(comeToView, &QAction::triggered, this, &ConsoleApp::ComeToViewPopupMenuClick);
  // The pop-up entry is enabled only while the remembered window still exists. The QPointer
  // becomes null once that window is deleted.
  connect(showWindowPopupMenu_, &QMenu::aboutToShow, comeToView,
          [this, comeToView] { comeToView->setEnabled(!rememberedWindow_.isNull()); });
  // A button does what its menu entry does and is enabled with it; a window button also
  // names its window for the pop-up menu.
  const auto tool = [&](const char* name, int hint, QStyle::StandardPixmap icon, const char* like,
                        QWidget* window) {
    QAction* entry = MenuAction(like);
    QAction* button = tools->addAction(form_->style()->standardIcon(icon), QString());
    button->setObjectName(QString::fromLatin1(name));
    // The button says the keys of its entry, which the menu shows beside the entry.
    button->setToolTip(entry->shortcut().isEmpty() ? QStr(hint) : shortcuts::WithKeys(QStr(hint), entry->shortcut()));
    // The button only forwards to the entry, so the command and CommandAllowed's rule live in one
    // place.
    connect(button, &QAction::triggered, entry, &QAction::trigger);
    // changed reports only later changes to the entry, so the current state is also copied on the
    // next line.
    connect(entry, &QAction::changed, button, [button, entry] { button->setEnabled(entry->isEnabled()); });
    button->setEnabled(entry->isEnabled());
    // A button with an icon and no text would otherwise have no accessible name.
    if (QWidget* widget = tools->widgetForAction(button)) widget->setAccessibleName(QStr(hint));
    if (window != nullptr) AddWindowButton(button, window);
  };
  tool("RzToolbarButton1", 800, QStyle::SP_DialogCloseButton, "ExitMenu", nullptr);
  tool("RzToolbarButton5", 802, QStyle::SP_FileDialogContentsView, "ConfigureMenu", nullptr);
  tool("EditSeatingListButton", 804, QStyle::SP_FileDialogListView, "EditSeatingListMenu", seatingEditor_.get());
  tool("EditDelegateListButton", 806, QStyle::SP_FileDialogDetailedView, "EditDelegateListMenu",
       delegateEditor_.get());
  tool("ShowConferenceControllerButton", 820, QStyle::SP_MediaPlay, "ControlConferenceMenu", conferenceDash_.get());
  tool("ShowRollCallButton", 822, QStyle::SP_DialogApplyButton, "ControlRollCallMenu", nullptr);
  tool("ShowVoteControllerButton", 824, QStyle::SP_DialogYesButton, "ControlVoteMenu", nullptr);
  tool("ShowUserInformationToolbarButton", 808, QStyle::SP_ComputerIcon, "UserInformationMenu", nullptr);
  tool("ShowCentralUnitSettingsToolbarButton", 812, QStyle::SP_MediaVolume, "CentralUnitSettingsMenu", nullptr);
  tool("ShowDelUnitSettToolbarButton", 814, QStyle::SP_DriveNetIcon, "DelegateUnitSettingsMenu", nullptr);
  tool("ShowDelegateBattStatus", 818, QStyle::SP_DriveHDIcon, "DelegateBattStatusMenu", nullptr);
}

// The name goes into a set, so a name set twice is registered once. The handler is connected with
// form_ as its context, so the connection ends when the main window is destroyed.
void ConsoleApp::SetCommand(const char* name, std::function<void()> handler) {
  QAction* action = MenuAction(name);
  if (action == nullptr) return;
  commands_.insert(QString::fromLatin1(name));
  connect(action, &QAction::triggered, form_.get(), std::move(handler));
  UpdateCommands();
}

// The rules are tried in order, and the first that matches decides. meetingState_ 0 counts as
// idle, and several entries need it to be exactly 1. A name with no rule is allowed.
bool ConsoleApp::CommandAllowed(const QString& name) const {
  if (!commands_.contains(name)) return false;  // its window does not exist (yet)
  // With no controller, vote mode counts as off.
  const bool voteMode = controller_ && controller_->Settings().voteDashOpen.load();
  const bool idle = meetingState_ == 0;
  // A meeting in progress can always be ended, link or not.
  if (name == QLatin1String("ControlConferenceMenu") && !idle && !unitControlsEnabled_) return !voteMode;
  if (NeedsCentralUnit(name) && !unitControlsEnabled_) return false;
  if (name == QLatin1String("ControlRollCallMenu")) return idle && !voteMode;
  if (name == QLatin1String("ControlVoteMenu")) return meetingState_ == 1 && !voteMode && unitControlsEnabled_;
  if (name == QLatin1String("NextSpeakerMenu") || name == QLatin1String("CloseMicrophoneMenu"))
    return meetingState_ == 1 && !voteMode && unitControlsEnabled_;
  if (name == QLatin1String("ControlConferenceMenu") || name == QLatin1String("ConfigureMenu") ||
      name == QLatin1String("EditDelegateListMenu") || name == QLatin1String("EditSeatingListMenu"))
    return !voteMode;
  if (name == QLatin1String("ConfigureMainDisplayMenu") || name == QLatin1String("ManageDatabaseMenu"))
    return idle && !voteMode;
  if (name == QLatin1String("TestDelegateUnitsMenu")) {
    // Enabled only when idle and at least one seat has a nonzero unitId. An empty seat list gives
    // false.
    const auto list = seats_.Current();
    return idle && std::any_of(list->seats.begin(), list->seats.end(),
                               [](const seats::seatinfo& seat) { return seat.unitId != 0; });
  }
  // Page setup needs at least one printer counted in printers_.
  if (name == QLatin1String("PrinterSettingsMenu")) return printers_ > 0;
  return true;
}

// Walks every action under the menu bar, skipping unnamed actions and the menus' own actions. The
// toolbar buttons follow through their changed connection. The pop-up menu is owned by the main
// window, not the bar, so its entry keeps its own aboutToShow rule.
void ConsoleApp::UpdateCommands() {
  if (!form_) return;
  for (QAction* action : form_->menuBar()->findChildren<QAction*>()) {
    if (action->objectName().isEmpty() || action->menu() != nullptr) continue;
    action->setEnabled(CommandAllowed(action->objectName()));
  }
  // The vote entry says why it cannot be used during a meeting without the central unit.
  if (QAction* vote = MenuAction("ControlVoteMenu")) {
    // The tooltip is cleared in every other state, so it never outlives the case it explains.
    const bool noLink = meetingState_ == 1 && !unitControlsEnabled_;
    vote->setToolTip(noLink ? QStr(18872) : QString());
  }
}

// Only a button already placed on a toolbar has a widget. Otherwise nothing is set up.
void ConsoleApp::AddWindowButton(QAction* button, QWidget* window) {
  auto* bar = qobject_cast<QToolBar*>(button->parent());
  QWidget* widget = bar ? bar->widgetForAction(button) : nullptr;
  if (!widget) return;
  // Any mouse button pressed on the button names its window; the right one also opens the menu.
  widget->installEventFilter(this);
  // Stored as a QPointer so that a deleted window reads back as null and is never moved.
  widget->setProperty("consoleWindow", QVariant::fromValue(QPointer<QWidget>(window)));
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(widget, &QWidget::customContextMenuRequested, showWindowPopupMenu_,
          [this, widget](const QPoint& at) { showWindowPopupMenu_->popup(widget->mapToGlobal(at)); });
}

// Records the window on any mouse press on a marked button and never consumes the event, so the
// click still reaches the button.
bool ConsoleApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const QVariant window = watched->property("consoleWindow");
    if (window.isValid()) rememberedWindow_ = window.value<QPointer<QWidget>>();
  }
  return QObject::eventFilter(watched, event);
}

void ConsoleApp::ComeToViewPopupMenuClick() {
  // Puts the last window whose button was pressed at position (0, 0), if that window still exists.
  if (rememberedWindow_) rememberedWindow_->move(0, 0);
}

// Searches the whole main-window tree by object name and returns the first match. Before form_
// exists, it returns null.
QAction* ConsoleApp::MenuAction(const char* name) const {
  return form_ ? form_->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

// With guarded set, a refused password does nothing. A visible editor hides only when PostAll
// succeeds, so an editor whose changes cannot be posted stays open.
void ConsoleApp::ToggleEditor(EditorWindow& editor, bool guarded) {
  if (guarded && !AskPassword()) return;
  if (editor.isVisible()) {
    if (editor.PostAll()) editor.hide();
  } else {
    editor.show();
    editor.raise();
    editor.activateWindow();
  }
}

void ConsoleApp::ControlConferenceMenuClick() { conferenceDash_->exec(); }

// With protection off, every guarded command passes without asking.
bool ConsoleApp::AskPassword() {
  if (!protectionOn_) return true;
  using Clock = std::chrono::steady_clock;
  // Returns an empty string when the input is accepted and a message text when it is not.
  const auto check = [this](const QString& input) {
    const Clock::time_point now = Clock::now();
    // During a lockout any input is refused, the right password included. The wait is rounded up,
    // so 2.3 s left is shown as 3.
    if (now < passwordLockedUntil_) {
      const auto wait = std::chrono::ceil<std::chrono::seconds>(passwordLockedUntil_ - now).count();
      return QString::fromStdString(strings::Format(strings::Str(64), {static_cast<long long>(wait)}));
    }
    if (password::CheckAccessPassword(Store(), input)) {
      wrongPasswords_ = 0;
      return QString();
    }
    // After three wrong answers in a row the next try has to wait.
    if (++wrongPasswords_ >= 3) {
      wrongPasswords_ = 0;
      passwordLockedUntil_ = now + passwordLockout;
      return QString::fromStdString(strings::Format(
          strings::Str(64), {static_cast<long long>(std::chrono::ceil<std::chrono::seconds>(passwordLockout).count())}));
    }
    return QStr(61);
  };
  // An empty result, when the question is cancelled, refuses the command.
  std::optional<QString> typed = dialogs::AskString(form_.get(), QStr(60), QString(), check, true);
  if (!typed) return false;
  typed->fill(QChar(0));  // the password is not kept
  // When this setting is on, one accepted password turns protection off for the rest of the run.
  if (Store().Read(settings::kBasicSDAFData_22a)) protectionOn_ = false;  // one password is enough
  return true;
}

}  // namespace app
