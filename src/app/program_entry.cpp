#include "app/program_entry.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>

#include "app/console_app.h"
#include "app/signal_quit.h"
#include "app/splash_form.h"
#include "dialogs/modal.h"
#include "platform/finnish.h"
#include "platform/language.h"
#include "platform/qt_strings.h"
#include "platform/single_instance.h"
#include "settings/settings_store.h"

namespace app {
namespace {

// The start-up's plain messages, before the program's own message box exists.
void PlainMessage(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QString(), text, QMessageBox::Ok);
  box.setObjectName(QStringLiteral("PlainMessage"));
  box.exec();
}

}  // namespace

int RunConsole(QApplication& application) {
  QApplication::setOrganizationName(QStringLiteral("Menvira"));
  QApplication::setApplicationName(QStringLiteral("VERevedev"));
  QApplication::setApplicationVersion(QStringLiteral(CONSOLE_VERSION));
  modal::SetApplicationTitle(kApplicationTitle);
  finnish::UseFinnish();  // without Qt's translations its own dialogs speak English
  SignalQuit signalQuit;  // a signal ends the program from here on, whatever is on screen

  // The settings file must be readable and writable.
  if (!settings::Store().Sync()) {
    PlainMessage(QMessageBox::Critical, QStringLiteral("Registry error, terminating!"));
    return 0;
  }
  if (!language::IsSupported(language::UserPrimaryLanguageId()))
    PlainMessage(QMessageBox::Information,
                 QStringLiteral("The detected language is not supported by this software, "
                                "use Configure to select another language"));
  if (SignalQuit::Requested()) return 0;

  SingleInstance instance;
  if (!instance.Acquire()) {
    PlainMessage(QMessageBox::Information, QStr(1));
    return 0;
  }

  auto* splash = new TSplashForm;
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->show();
  splash->repaint();
  QApplication::processEvents();

  ConsoleApp console;
  console.FormCreate(splash);
  if (!SignalQuit::Requested()) {
    console.Form().show();
    signalQuit.MainLoopStarted([&console] { console.QuitWithoutQuestions(); });
    application.exec();
  }
  console.FormDestroy();
  return 0;
}

}  // namespace app
