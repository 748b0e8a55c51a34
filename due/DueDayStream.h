#pragma once
// The day scan of a single day, done as the file streams by.
//
// A day's due lines come in file order, so a report of one day needs nothing
// kept from one line to the next: each line is matched as it is read and,
// when due, handed to the output at once, before the next piece of the file
// is read. Memory stays that of one piece of the file and one line, whatever
// the file holds (a file of nothing but daily lines included). The output is
// told exactly what DuePeriodScan tells it for that day, notices in runs
// included (DueScanOutput.h).
//
// The file is held open, under the shared lock, until the scan is over: an
// output that can wait for a person (a screen page, a printer out of paper)
// would keep the writers of other copies waiting meanwhile, so such a report
// reads through DuePeriodScan, which closes the file before the first entry
// goes out.

#include <filesystem>
#include <string_view>

#include "due/DueScanOutput.h"
#include "store/ReminderFile.h"

namespace bn {

// Runs the day `dayDateText` (MM/DD/YYYY) over `file`: BeginDay, the due
// entries with their notices, EndDay. The entries' views are valid only
// during the call of Due; their indexSlot is 0. False with `error` set when
// the file cannot be opened or read; what was handed on before a read
// failed stays handed on, and EndDay is not called.
bool TryStreamDueDay(const std::filesystem::path& file, std::string_view dayDateText,
                     DueScanOutput& output, FileError& error);

}  // namespace bn
