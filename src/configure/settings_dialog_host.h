#pragma once
// What the settings dialog needs of the running program: the owners of the settings it
// applies and the serial port it may change.

#include <QString>

class MainWindow;
namespace controller {
class ConferenceController;
}

class ConfigureHost {
 public:
  virtual ~ConfigureHost() = default;
  virtual controller::ConferenceController& Controller() = 0;
  virtual MainWindow& MainForm() = 0;
  virtual int WaveDevices() const = 0;
  // The port in force and whether it is open.
  virtual QString PortName() const = 0;
  virtual bool PortOpen() const = 0;
  // Lets go of the port in force and opens `name` (the link resumed on it); an empty text
  // when it opened, else what is wrong, for the operator.
  virtual QString ChangePort(const QString& name) = 0;
  // Tells the central unit whether delegates may switch their units off (40 [1, value]);
  // true when it acknowledged.
  virtual bool SendPowerSwitch(bool unitsMaySwitchOff) = 0;
  virtual void SetShutDownMode(int mode) = 0;
  // The access protection in force: on when a password is set (asked at the next guard).
  virtual void SetProtection(bool on) = 0;
  // The local API's settings or tokens changed: it starts again as they now are.
  virtual void ApiSettingsChanged() {}
};
