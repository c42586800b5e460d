/*
 * Reads the program's own command line before any display exists, and otherwise starts the
 * console. The language is chosen first, so that every refusal and the usage are printed in it.
 * main passes the result of ProgramArguments to CommandLine and only builds the QApplication when
 * no exit code comes back. RunConsole then checks the settings file, the language and the single
 * instance, shows the splash screen, creates the console and runs the event loop until the program
 * quits.
 */
#include "app/program_entry.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/console_app.h"
#include "common/string_table.h"
#include "app/signal_quit.h"
#include "app/splash_screen.h"
#include "dialogs/modal.h"
#include "platform/ui_locale.h"
#include "platform/language.h"
#include "platform/qt_strings.h"
#include "platform/single_instance.h"
#include "record/record_file.h"
#include "settings/settings_store.h"

namespace app {
namespace {

// The start-up's plain messages, before the program's own message box exists.
void PlainMessage(QMessageBox::Icon icon, const QString& text) {
  // Runs modally. The caller goes on only after OK.
  QMessageBox box(icon, QString(), text, QMessageBox::Ok);
  box.setObjectName(QStringLiteral("PlainMessage"));
  box.exec();
}

}  // namespace

// Removes Qt's options and keeps the rest in order. Example: "-style fusion --help" gives
// "--help", and "-style=fusion" is dropped as one argument. help and verify-record are always
// kept. Words that are not options are always kept.
QStringList ProgramArguments(const QStringList& arguments) {
  // Qt's own options, with a value and without, in both spellings Qt takes.
  static const QStringList withValue = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                        "qwindowgeometry", "geometry", "qwindowtitle", "title", "qwindowicon",
                                        "icon", "display", "style", "stylesheet", "session", "name"};
  static const QStringList flags = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
  QStringList own;
  for (int i = 0; i < arguments.size(); ++i) {
    QString name = arguments[i];
    if (name.startsWith(QLatin1String("--"))) name.remove(0, 2);
    else if (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
    else name.clear();
    if (!name.isEmpty() && name != QLatin1String("help") && name != QLatin1String("verify-record")) {
      const QString bare = name.section(QLatin1Char('='), 0, 0);
      if (withValue.contains(bare)) {
        if (!name.contains(QLatin1Char('='))) ++i;  // its value follows
        continue;
      }
      // Flags are matched on the whole name, so a flag written with "=" is kept.
      if (flags.contains(name) || name.startsWith(QLatin1String("qmljsdebugger="))) continue;
    }
    own << arguments[i];
  }
  return own;
}

namespace {

// Prints the reason and the usage to standard error and gives exit code 2.
int Refuse(const QString& why, const QByteArray& usage) {
  std::fprintf(stderr, "verevedev: %s\n\n", why.toLocal8Bit().constData());
  std::fputs(usage.constData(), stderr);
  return 2;
}

QString OptionValueRefused(const QString& name) {
  return QString::fromStdString(strings::Fill(strings::Str(18859), {name.toStdString()}));
}

}  // namespace

// Each match overwrites the previous one, so the last one wins. i does not move on a removal.
// Example: "--language en --help" gives "en" and leaves "--help".
std::optional<QString> TakeLanguageOption(QStringList& arguments) {
  std::optional<QString> chosen;
  for (qsizetype i = 0; i < arguments.size();) {
    const QString& argument = arguments[i];
    if (argument.startsWith(QLatin1String("--language="))) {
      chosen = argument.mid(11);
      arguments.removeAt(i);
    } else if (argument == QLatin1String("--language")) {
      chosen = i + 1 < arguments.size() ? arguments[i + 1] : QString();
      arguments.remove(i, i + 1 < arguments.size() ? 2 : 1);
    } else {
      ++i;
    }
  }
  return chosen;
}

std::optional<int> CommandLine(const QStringList& given) {
  // The language first: every message below, and the whole run, speak it.
  QStringList arguments = given;
  const std::optional<QString> language = TakeLanguageOption(arguments);
  const std::optional<QString> stored = settings::Store().StoredText(settings::kLanguage.name);
  const auto code = [](const std::optional<QString>& text) {
    return text ? strings::LanguageFromCode(text->toStdString()) : std::nullopt;
  };
  // Falls back from the option's code to the stored code and then to Finnish. An unknown code in
  // the option still picks a language here, so the refusal on the next line is printed in it.
  strings::SetLanguage(code(language).value_or(code(stored).value_or(strings::Language::Finnish)));
  const QByteArray usage = QStr(18858).toLocal8Bit() + '\n';
  if (language && !code(language)) return Refuse(OptionValueRefused(QStringLiteral("--language")), usage);
  if (arguments.isEmpty()) return std::nullopt;
  // --help and --version are taken only as the sole argument. "--help --version" is refused.
  if (arguments.size() == 1 && (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
    std::fputs(usage.constData(), stdout);
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == QLatin1String("--version")) {
    std::fputs("verevedev " CONSOLE_VERSION "\n", stdout);
    return 0;
  }
  if (arguments[0] == QLatin1String("--verify-record")) {
    if (arguments.size() == 1) return Refuse(QStr(19208), usage);
    record::VerifyOptions options;
    static const QRegularExpression expectable(QStringLiteral("^[0-9A-Fa-f]{8,64}$"));
    // The file is arguments[1], and the options follow in name-value pairs. A repeated --key or
    // --expect overwrites the earlier one. --expect needs 8 to 64 hex digits, so "abc" is refused.
    for (qsizetype i = 2; i < arguments.size(); i += 2) {
      const QString& name = arguments[i];
      const bool isKey = name == QLatin1String("--key");
      if (!isKey && name != QLatin1String("--expect")) return Refuse(QStr(17717) + QLatin1Char(' ') + name, usage);
      const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
      if (value.isEmpty() || (!isKey && !expectable.match(value).hasMatch()))
        return Refuse(OptionValueRefused(name), usage);
      (isKey ? options.key : options.expect) = value.toStdString();
    }
    // The exit code is whatever VerifyCommand returns.
    return record::VerifyCommand(std::filesystem::path(arguments[1].toLocal8Bit().toStdString()), options, std::cout);
  }
  return Refuse(QStr(17717) + QLatin1Char(' ') + arguments[0], usage);
}

int RunConsole(QApplication& application) {
  QApplication::setOrganizationName(QStringLiteral("Menvira"));
  QApplication::setApplicationName(QStringLiteral("VERevedev"));
  QApplication::setApplicationVersion(QStringLiteral(CONSOLE_VERSION));
  modal::SetApplicationTitle(kApplicationTitle);
  uilocale::UseProgramLanguage();  // without Qt's Finnish translations its own dialogs speak English
  SignalQuit signalQuit;  // a signal ends the program from here on, whatever is on screen

  // The settings file must be readable and writable.
  if (!settings::Store().Sync()) {
    // A settings file that cannot be read or written ends the run with exit code 0.
    PlainMessage(QMessageBox::Critical, QStr(19405));
    return 0;
  }
  // An unsupported user language only informs, and the run goes on.
  if (!language::IsSupported(language::UserPrimaryLanguageId()))
    PlainMessage(QMessageBox::Information, QStr(19406));
  if (SignalQuit::Requested()) return 0;

  SingleInstance instance;
  // A second running copy is told so and ends with 0.
  if (!instance.Acquire()) {
    PlainMessage(QMessageBox::Information, QStr(1));
    return 0;
  }

  auto* splash = new SplashScreen;
  // The splash screen deletes itself when closed. processEvents lets it paint before FormCreate
  // runs.
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->show();
  splash->repaint();
  QApplication::processEvents();

  ConsoleApp console;
  console.FormCreate(splash);
  // A signal during FormCreate skips the event loop, but FormDestroy still runs.
  if (!SignalQuit::Requested()) {
    console.Form().show();
    signalQuit.MainLoopStarted([&console] { console.QuitWithoutQuestions(); });
    application.exec();
  }
  console.FormDestroy();
  return 0;
}

}  // namespace app
