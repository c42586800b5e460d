#include "app/program_entry.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <cstdio>

#include "app/console_app.h"
#include "app/signal_quit.h"
#include "app/splash_screen.h"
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

std::optional<int> CommandLine(const QStringList& arguments) {
  if (arguments.isEmpty()) return std::nullopt;
  const QByteArray usage = QStr(18915).toLocal8Bit() + '\n';
  if (arguments.size() == 1 && (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
    std::fputs(usage.constData(), stdout);
    return 0;
  }
  std::fprintf(stderr, "verevedev: %s %s\n\n", QStr(17717).toLocal8Bit().constData(),
               arguments[0].toLocal8Bit().constData());
  std::fputs(usage.constData(), stderr);
  return 2;
}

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

  auto* splash = new SplashScreen;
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
