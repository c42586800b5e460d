#pragma once
// A copy of the votes waiting in memory (see unstored_votes.h), kept in a folder the
// operator chose while the journal or the record cannot take them: for each vote its
// record entry as a JSON file and its full report as a PDF, each synced and read back.

#include <filesystem>
#include <vector>

#include "vote/unstored_votes.h"

namespace vote {

// Writes the copies into folder and gives the files, each read back equal to what was
// written. Throws std::runtime_error naming the file that could not be written or did
// not read back; no file is then left half written under its name.
std::vector<std::filesystem::path> SaveCopies(const UnstoredVotes& votes,
                                              const std::filesystem::path& folder);

}  // namespace vote
