#pragma once
// Results of the program's modal windows, and the texts' shared caption.

#include <QString>

namespace modal {

inline constexpr int kNone = 0;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;

// The application title: the caption of the message box and the small dialogs. The
// program entry sets it; until then it is the application's name.
const QString& ApplicationTitle();
void SetApplicationTitle(const QString& title);

}  // namespace modal
