/*
 * Counts printers and audio outputs by asking Qt's printer and media-device lists on each call.
 */
#include "platform/devices.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPrinterInfo>

namespace devices {

int PrinterCount() { return static_cast<int>(QPrinterInfo::availablePrinterNames().size()); }

int WaveOutputCount() { return static_cast<int>(QMediaDevices::audioOutputs().size()); }

}  // namespace devices
