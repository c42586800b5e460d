#pragma once
// The numbered texts as QString, for the windows.

#include <QString>

#include "common/string_table.h"

inline QString QStr(int number) { return QString::fromStdString(strings::Str(number)); }
