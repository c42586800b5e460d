#pragma once
// What the agenda editor and the meeting dashboard take from the program.

#include <functional>

#include "meeting/participant_reports.h"
#include "meeting/report_output.h"

namespace db {
class DataModuleHost;
class ParticipantData;
}  // namespace db

namespace settings {
class SettingsStore;
}

namespace meeting {

struct MeetingServices {
  db::ParticipantData& dm;
  // The data module's host: the meeting state the program keeps (the dashboard's state,
  // see MeetingDashboard) and the progress window.
  db::DataModuleHost& host;
  settings::SettingsStore& store;
  // The main window's print dialog.
  PrintDialog printDialog = DefaultPrintDialog();
  // Heading, date and title of the reports; empty: CurrentReportContext(store).
  std::function<ReportContext()> reportContext;

  ReportContext Context() const {
    return reportContext ? reportContext() : CurrentReportContext(store);
  }
};

}  // namespace meeting
