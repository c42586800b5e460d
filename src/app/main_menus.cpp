// The main window's menu bar and toolbar.

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

#include "app/console_app.h"
#include "app/about_form.h"
#include "editors/edit_delegate_form.h"
#include "editors/edit_seating_form.h"
#include "meeting/conference_dash_form.h"
#include "meeting/report_output.h"
#include "settings/settings_store.h"
#include "dialogs/advice_form.h"
#include "platform/qt_strings.h"

namespace app {
namespace {

settings::SettingsStore& Store() { return settings::Store(); }

QAction* Entry(QMenu* menu, const char* name, int text, bool enabled = true) {
  QAction* action = menu->addAction(QStr(text));
  action->setObjectName(QString::fromLatin1(name));
  action->setEnabled(enabled);
  return action;
}

}  // namespace

void ConsoleApp::BuildMenus() {
  QMenuBar* bar = form_->menuBar();
  QMenu* file = bar->addMenu(QStr(200));
  file->setObjectName(QStringLiteral("FileMenu"));
  Entry(file, "ConfigureMenu", 204, false);
  Entry(file, "ConfigureMainDisplayMenu", 205, false);
  Entry(file, "TestDelegateUnitsMenu", 208, false);
  file->addSeparator();
  Entry(file, "ManageDatabaseMenu", 207, false);
  QAction* editDelegates = Entry(file, "EditDelegateListMenu", 215);
  editDelegates->setCheckable(true);
  connect(editDelegates, &QAction::triggered, form_.get(), [this, editDelegates] {
    editDelegates->setChecked(delegateEditor_->isVisible());  // the window decides the mark
    ToggleEditor(*delegateEditor_, Store().Read(settings::kMVDB_3a));
  });
  connect(delegateEditor_.get(), &TEditDelegateForm::shownChanged, editDelegates, &QAction::setChecked);
  QAction* editSeating = Entry(file, "EditSeatingListMenu", 230);
  editSeating->setCheckable(true);
  connect(editSeating, &QAction::triggered, form_.get(), [this, editSeating] {
    editSeating->setChecked(seatingEditor_->isVisible());
    ToggleEditor(*seatingEditor_, Store().Read(settings::kMVDB_4a));
  });
  connect(seatingEditor_.get(), &TEditSeatingForm::shownChanged, editSeating, &QAction::setChecked);
  file->addSeparator();
  QAction* printer = Entry(file, "PrinterSettingsMenu", 206, printers_ > 0);
  connect(printer, &QAction::triggered, form_.get(), [this] {
    QPageSetupDialog dialog(&meeting::ProgramPrinter(), form_.get());
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    dialog.exec();
  });
  file->addSeparator();
  QAction* exit = Entry(file, "ExitMenu", 220);
  exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(exit, &QAction::triggered, form_.get(), &QWidget::close);

  QMenu* view = bar->addMenu(QStr(300));
  view->setObjectName(QStringLiteral("ViewMenu"));
  for (auto [name, text] : {std::pair{"UserInformationMenu", 305}, {"SoftwareStatusMenu", 310},
                            {"CentralUnitSettingsMenu", 315}, {"DelegateUnitSettingsMenu", 320},
                            {"DelegateBattStatusMenu", 325}})
    Entry(view, name, text, false)->setCheckable(true);

  QMenu* control = bar->addMenu(QStr(350));
  control->setObjectName(QStringLiteral("ControlMenu"));
  connect(Entry(control, "ControlConferenceMenu", 351, false), &QAction::triggered, form_.get(),
          [this] { ControlConferenceMenuClick(); });
  Entry(control, "ControlRollCallMenu", 352, false);
  Entry(control, "ControlVoteMenu", 353, false);

  QMenu* help = bar->addMenu(QStr(500));
  help->setObjectName(QStringLiteral("HelpMenu"));
  connect(Entry(help, "HintsMenu", 505), &QAction::triggered, form_.get(), [this] {
    TMainAdviceAndHelp advice(form_.get());
    advice.exec();
  });
  connect(Entry(help, "AboutMenu", 510), &QAction::triggered, form_.get(), [this] {
    TAboutForm about(form_.get());
    about.exec();
  });

  QToolBar* tools = form_->addToolBar(QString());
  tools->setObjectName(QStringLiteral("MainToolbar"));
  QAction* quit = tools->addAction(form_->style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
  quit->setObjectName(QStringLiteral("RzToolbarButton1"));
  quit->setToolTip(QStr(800));
  connect(quit, &QAction::triggered, form_.get(), &QWidget::close);
  showWindowPopupMenu_ = new QMenu(form_.get());
  showWindowPopupMenu_->setObjectName(QStringLiteral("ShowWindowPopupMenu"));
  QAction* comeToView = showWindowPopupMenu_->addAction(QStr(400));
  comeToView->setObjectName(QStringLiteral("ComeToViewPopupMenu"));
  connect(comeToView, &QAction::triggered, this, &ConsoleApp::ComeToViewPopupMenuClick);
  connect(showWindowPopupMenu_, &QMenu::aboutToShow, comeToView,
          [this, comeToView] { comeToView->setEnabled(!rememberedWindow_.isNull()); });
  const auto tool = [&](const char* name, int hint, QStyle::StandardPixmap icon, QAction* like,
                        QWidget* window) {
    QAction* button = tools->addAction(form_->style()->standardIcon(icon), QString());
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QStr(hint));
    connect(button, &QAction::triggered, like, &QAction::trigger);
    connect(like, &QAction::changed, button, [button, like] { button->setEnabled(like->isEnabled()); });
    button->setEnabled(like->isEnabled());
    AddWindowButton(button, window);
  };
  tool("EditSeatingListButton", 804, QStyle::SP_FileDialogListView, editSeating, seatingEditor_.get());
  tool("EditDelegateListButton", 806, QStyle::SP_FileDialogDetailedView, editDelegates,
       delegateEditor_.get());
  tool("ShowConferenceControllerButton", 820, QStyle::SP_MediaPlay, MenuAction("ControlConferenceMenu"),
       conferenceDash_.get());
  UpdateMeetingCommands();
}

void ConsoleApp::AddWindowButton(QAction* button, QWidget* window) {
  auto* bar = qobject_cast<QToolBar*>(button->parent());
  QWidget* widget = bar ? bar->widgetForAction(button) : nullptr;
  if (!widget) return;
  // Any mouse button pressed on the button names its window; the right one also opens the menu.
  widget->installEventFilter(this);
  widget->setProperty("consoleWindow", QVariant::fromValue(QPointer<QWidget>(window)));
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(widget, &QWidget::customContextMenuRequested, showWindowPopupMenu_,
          [this, widget](const QPoint& at) { showWindowPopupMenu_->popup(widget->mapToGlobal(at)); });
}

bool ConsoleApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const QVariant window = watched->property("consoleWindow");
    if (window.isValid()) rememberedWindow_ = window.value<QPointer<QWidget>>();
  }
  return QObject::eventFilter(watched, event);
}

void ConsoleApp::ComeToViewPopupMenuClick() {
  if (rememberedWindow_) rememberedWindow_->move(0, 0);
}

QAction* ConsoleApp::MenuAction(const char* name) const {
  return form_ ? form_->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

void ConsoleApp::UpdateMeetingCommands() {
  if (QAction* conference = MenuAction("ControlConferenceMenu")) conference->setEnabled(unitControlsEnabled_);
}

void ConsoleApp::ToggleEditor(EditorWindow& editor, bool guarded) {
  if (guarded && !AskPassword()) return;
  if (editor.isVisible()) {
    if (editor.PostAll()) editor.hide();
  } else {
    editor.show();
    editor.raise();
  }
}

void ConsoleApp::ControlConferenceMenuClick() { conferenceDash_->exec(); }

}  // namespace app
