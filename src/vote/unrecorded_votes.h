#pragma once
// The finished votes the vote record could not take yet (a full disk, a file that cannot be
// written), kept in memory by the vote dashboard until a later try writes them.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

struct VoteDashServices;

namespace vote {

// Votes whose record entries could not be written yet, oldest first. Each is written before
// any newer one, so the record keeps the votes' order; nothing is dropped until the record,
// read back, holds it.
class UnrecordedVotes {
 public:
  void Add(std::string object) { objects_.push_back(std::move(object)); }
  std::size_t Count() const { return objects_.size(); }
  // Writes the waiting entries in order, each synced and read back; gives the hash of the
  // last one. Throws when one cannot be written: it and the newer ones stay waiting.
  std::string Write(const VoteDashServices& s);

 private:
  std::deque<std::string> objects_;
};

}  // namespace vote
