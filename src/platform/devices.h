#pragma once
// Counts of the output devices the console uses.

namespace devices {

// Printers the system offers (local and network queues alike).
int PrinterCount();

// Audio output devices that can play the warning sound.
int WaveOutputCount();

}  // namespace devices
