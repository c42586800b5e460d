#include "app/program_entry.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>

#include "app/console_app.h"
#include "app/splash_form.h"
#include "dialogs/modal.h"
#include "platform/language.h"
#include "platform/qt_strings.h"
#include "platform/single_instance.h"
#include "settings/settings_store.h"

namespace app {

int Run(QApplication& application) { return RunConsole(application); }

int RunConsole(QApplication& application) {
  QApplication::setOrganizationName(QStringLiteral("Menvira"));
  QApplication::setApplicationName(QStringLiteral("VERevedev"));
  QApplication::setApplicationVersion(QStringLiteral(CONSOLE_VERSION));
  modal::SetApplicationTitle(kApplicationTitle);

  // The settings file must be readable and writable.
  if (!settings::Store().Sync()) {
    QMessageBox::critical(nullptr, QString(), QStringLiteral("Registry error, terminating!"));
    return 0;
  }
  if (!language::IsSupported(language::UserPrimaryLanguageId()))
    QMessageBox::information(nullptr, QString(),
                             QStringLiteral("The detected language is not supported by this software, "
                                            "use Configure to select another language"));

  SingleInstance instance;
  if (!instance.Acquire()) {
    QMessageBox::information(nullptr, QString(), QStr(1));
    return 0;
  }

  auto* splash = new TSplashForm;
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->show();
  splash->repaint();
  QApplication::processEvents();

  ConsoleApp console;
  console.InstallSignalHandlers();
  console.FormCreate(splash);
  console.Form().show();
  application.exec();
  console.FormDestroy();
  return 0;
}

}  // namespace app
