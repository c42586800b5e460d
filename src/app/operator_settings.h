#pragma once
// The central unit's operator values, read from the settings store.

#include <QString>

#include "controller/central_unit.h"
#include "settings/settings_store.h"

namespace app {

class StoreOperatorSettings : public controller::OperatorSettings {
 public:
  int ReadInteger(const std::string& name, int def) override {
    return settings::Store().ReadIntSetting(QString::fromStdString(name), def);
  }
  bool ReadBool(const std::string& name, bool def) override {
    return settings::Store().ReadBoolSetting(QString::fromStdString(name), def);
  }
};

}  // namespace app
