// The local API in the program: started at the end of the start-up and again whenever the
// settings dialog changes its settings or tokens. A port that cannot be listened on is told
// in the system status; the console runs on without the API.

#include "api/api_server.h"
#include "api/console_backend.h"
#include "app/console_app.h"
#include "database/participant_data.h"
#include "diagnostics/system_status_window.h"
#include "platform/qt_strings.h"
#include "record/record_file.h"
#include "settings/api_tokens.h"
#include "settings/settings_store.h"

namespace app {

void ConsoleApp::StartApi() {
  auto& s = settings::Store();
  if (!apiBackend_) {
    apiBackend_ = std::make_unique<api::ConsoleBackend>(*controller_, seats_, *form_,
                                                        [this] { return unitControlsEnabled_; });
    apiBackend_->AttachWindows({conferenceDash_.get(), voteDash_.get(), rollCallDash_.get(), display_.get(),
                                [this] { return dm_->DatabaseFolder() / record::kFileName; },
                                speakingTime_.get()});
    form_->periodicHooks.push_back([this] { apiBackend_->PeriodicTick(); });
    api_ = std::make_unique<api::ApiServer>(*apiBackend_, QStringLiteral(CONSOLE_VERSION));
    connect(api_.get(), &api::ApiServer::commandDone, this,
            [this](const QString& told) {
              form_->SetStatusText(4, QStr(18617).arg(told));
              qInfo("api: %s", qPrintable(told));
            });
  }
  const auto tell = [this](const QString& text) {
    if (statusBox_) statusBox_->SetApiState(text);
  };
  if (!s.Read(settings::kApiEnabled)) {
    api_->Stop();
    return tell(QStr(18613));
  }
  api::ApiOptions options;
  options.port = static_cast<quint16>(s.Read(settings::kApiPort));
  options.localOnly = s.Read(settings::kApiLocalOnly);
  if (!settings::EnsureApiTokens(s, options.tokens)) {
    api_->Stop();
    return tell(QStr(18627));
  }
  const QString problem = api_->Start(options);
  if (!problem.isEmpty()) {
    qWarning("api: %s", qPrintable(problem));
    return tell(QStr(18615).arg(options.port).arg(problem));
  }
  const QString host = options.localOnly ? QStringLiteral("127.0.0.1") : QStringLiteral("0.0.0.0");
  tell(QStr(18614).arg(QStringLiteral("http://%1:%2/api/v1/").arg(host).arg(api_->Port())));
}

}  // namespace app
