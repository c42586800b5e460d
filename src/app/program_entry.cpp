#include "app/program_entry.h"

#include <QApplication>
#include <QMessageBox>

#include "dialogs/modal.h"
#include "mainwindow/main_form.h"
#include "platform/language.h"
#include "platform/qt_strings.h"
#include "platform/single_instance.h"

namespace app {

int Run(QApplication& application) {
  QApplication::setOrganizationName(QStringLiteral("Menvira"));
  QApplication::setApplicationName(QStringLiteral("VERevedev"));
  modal::SetApplicationTitle(kApplicationTitle);

  if (!language::IsSupported(language::UserPrimaryLanguageId()))
    QMessageBox::information(nullptr, QString(),
                             QStringLiteral("The detected language is not supported by this software, "
                                            "use Configure to select another language"));

  SingleInstance instance;
  if (!instance.Acquire()) {
    QMessageBox::information(nullptr, QString(), QStr(1));
    return 0;
  }

  TMainForm mainForm;
  mainForm.setWindowTitle(kApplicationTitle);
  mainForm.show();
  application.exec();
  return 0;
}

}  // namespace app
