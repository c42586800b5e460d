#include "controller/channel_table.h"

#include <algorithm>

namespace controller {

void ChannelRecord::Reset() {
  Release();
  suspendedUnit = 0;
  suspendedLimit = suspendedForewarning = 0;
  suspendedReply = false;
  closingUnit = openRequest = closeRequest = 0;  // a given-up opening is still watched for
  borrowing = false;
  inOrderList = false;
  state = kIdle;
  timer = 0;
}

void ChannelRecord::Release() {
  unit = 0;
  remaining = 0;
  limit = forewarning = 0;
  reply = false;
  closeRequested = false;
  warning = timeUp = false;
  displayChanged = true;
  displayUnit = 0;
}

std::vector<int> ChannelTable::Eligible() const {
  const int n = count.load();
  std::vector<int> out;
  if (mode.load() == 2) {
    for (int k = 1; k <= std::min(n - 1, 2); ++k) out.push_back(k);
    out.push_back(3);
  } else {
    for (int k = 1; k <= std::min(n, 3); ++k) out.push_back(k);
  }
  return out;
}

bool ChannelTable::Assign(std::uint32_t unit, std::uint16_t limit, std::uint16_t forewarning, bool reply) {
  // The chairman and the priority unit only wait for a channel. One who already waits or
  // speaks is served: a second press must not make him claim, and take, another channel.
  if (unit == chairmanUnit.load()) {
    if (chairmanPending == 0 && chairmanChannel == 0) chairmanPending = unit;
    return true;
  }
  if (unit == priorityUnit.load()) {
    if (priorityPending == 0 && priorityChannel == 0) priorityPending = unit;
    return true;
  }
  for (int k : Eligible()) {
    if (mode.load() == 2 && k == 3) continue;  // the chairman's own channel
    ChannelRecord& ch = Channel(k);
    if (ch.unit == 0 && !ch.busy && ch.suspendedUnit == 0) {
      ch.unit = unit;
      ch.limit = limit;
      ch.forewarning = forewarning;
      ch.reply = reply;
      return true;
    }
  }
  return false;
}

void ChannelTable::LeaveOrder(int k) {
  const auto it = std::find(order.begin(), order.end(), static_cast<std::uint16_t>(k));
  if (it != order.end()) order.erase(it);
}

int ChannelTable::OldestOrdinary() const {
  // A borrowed channel keeps its place in the order while the chairman speaks on it.
  for (const std::uint16_t k : order)
    if (k != chairmanChannel && k != priorityChannel) return k;
  return 0;
}

void ChannelTable::ResetChannel(int k) {
  Channel(k).Reset();
  LeaveOrder(k);
  if (chairmanChannel == k) chairmanChannel = 0;
  if (priorityChannel == k) priorityChannel = 0;
}

bool ChannelTable::ReleaseClaim(int k) {
  if (k == chairmanChannel) {
    chairmanPending = 0;
    chairmanChannel = 0;
    return true;
  }
  if (k == priorityChannel) {
    priorityPending = 0;
    priorityChannel = 0;
    return true;
  }
  return false;
}

void ChannelTable::Tick() {
  int busyCount = 0;
  const auto eligible = Eligible();
  for (int k : eligible) Step(k, 1, busyCount);
  if (mode.load() == 2) ++busyCount;
  if (busyCount < count.load()) return;
  for (int k : eligible) Step(k, 2, busyCount);
}

void ChannelTable::Step(int k, int pass, int& busyCount) {
  ChannelRecord& ch = Channel(k);
  const bool busy = ch.busy;
  const std::uint8_t m = mode.load();
  switch (ch.state) {
    case kIdle: {
      if (ch.abandonedUnit != 0 && busy) {
        // The given-up opening came through after all: off again, every 4 s until the
        // channel reports free.
        if (ch.timer == 0) {
          ch.timer = openTimeout;
          ch.borrowing = false;  // switched off, not suspended
          ch.closeRequest = ch.abandonedUnit;
        }
        return;
      }
      if (busy || pass != 1) return;
      std::uint32_t unit = 0;
      // A speaker already assigned to this channel keeps it: the chairman or the
      // priority unit waits for the next free channel instead of dropping him.
      const bool assigned = ch.unit != 0;
      if ((m == 2 && k == 3) || (m != 2 && chairmanPending != 0 && !assigned)) {
        if (chairmanPending != 0 && chairmanChannel == 0) {
          unit = chairmanPending;
          chairmanPending = 0;
          chairmanPreempting = false;
          chairmanChannel = static_cast<std::uint16_t>(k);
          ch.limit = ch.forewarning = 0;  // the chairman never carries a limit
          ch.reply = false;
        }
      } else if (priorityPending != 0 && priorityChannel == 0 && !assigned) {
        unit = priorityPending;
        priorityPending = 0;
        priorityPreempting = false;
        priorityChannel = static_cast<std::uint16_t>(k);
        ch.limit = ch.forewarning = 0;
        ch.reply = false;
      } else if (ch.suspendedUnit != 0) {
        unit = ch.suspendedUnit;
        ch.suspendedUnit = 0;
        ch.limit = ch.suspendedLimit;
        ch.forewarning = ch.suspendedForewarning;
        ch.reply = ch.suspendedReply;
        ch.inOrderList = true;
      } else {
        unit = ch.unit;
      }
      if (unit != 0) {
        ch.unit = unit;
        ch.timer = openTimeout;
        ch.state = kOpening;
        ch.openRequest = unit;
      }
      return;
    }
    case kOpening:
      if (busy) {
        ch.abandonedUnit = 0;  // the channel's own opening came through: it holds the channel
        ch.timer = 0;
        ch.state = kConfirmed;
        ch.displayChanged = true;
        ch.displayUnit = ch.unit;
        if (ch.limit > 0) ch.remaining = ch.limit;
      } else if (ch.timer == 0) {
        if (k == chairmanChannel || k == priorityChannel) {
          // The chairman or the priority unit keeps his channel and his standing: the
          // open is sent again, and a late confirmation finds him still privileged.
          ch.timer = openTimeout;
          ch.openRequest = ch.unit;
          return;
        }
        ch.abandonedUnit = ch.unit;
        ch.unit = 0;
        ch.limit = ch.forewarning = 0;
        ch.reply = false;
        if (ch.inOrderList) {
          LeaveOrder(k);
          ch.inOrderList = false;
        }
        ch.openRequest = 0;
        ch.state = kIdle;
      }
      return;
    case kConfirmed:
      if (k != chairmanChannel && k != priorityChannel) {
        if (ch.inOrderList)
          ch.inOrderList = false;
        else
          order.push_back(static_cast<std::uint16_t>(k));
      }
      ch.state = kActive;
      return;
    default:
      break;
  }
  // Active.
  if (!busy) {
    if (ch.closingUnit != 0) {
      ch.timer = 0;
      ch.closingUnit = 0;
    }
    if (ReleaseClaim(k)) {
    } else if (ch.inOrderList) {
      ch.inOrderList = false;
    } else {
      LeaveOrder(k);
    }
    ch.Release();
    ch.state = kIdle;
    return;
  }
  if (pass == 2 || ch.closeRequested) {
    if (ch.closingUnit != 0) return;
    if (ch.closeRequested) {
      ch.closingUnit = ch.unit;
      ch.borrowing = false;
      ch.closeRequested = false;
    } else if (k == OldestOrdinary()) {
      if (chairmanPending != 0 && !chairmanPreempting && chairmanChannel == 0) {
        ch.borrowing = m == 1;
        if (ch.borrowing) {
          ch.suspendedUnit = ch.unit;
          ch.suspendedLimit = ch.limit;
          ch.suspendedForewarning = ch.forewarning;
          ch.suspendedReply = ch.reply;
          ch.inOrderList = true;
        }
        chairmanPreempting = true;
        ch.closingUnit = ch.unit;
      } else if (priorityPending != 0 && !priorityPreempting && priorityChannel == 0) {
        ch.closingUnit = ch.unit;
        ch.borrowing = false;
        priorityPreempting = true;
      }
    }
    if (ch.closingUnit != 0) {
      ch.timer = openTimeout;
      ch.closeRequest = ch.closingUnit;
    }
    return;
  }
  ++busyCount;
  if (ch.closingUnit != 0 && ch.timer == 0) {
    ch.timer = openTimeout;
    ch.closeRequest = ch.closingUnit;
  }
  if (ch.limit > 0) {
    if (ch.remaining < ch.forewarning) {
      ch.warning = true;
      ch.forewarning = 0;
    } else if (ch.remaining == 0) {
      ch.timeUp = true;
      ch.limit = 0;
    }
  }
}

void ChannelTable::CountDown() {
  for (ChannelRecord& ch : channels) {
    DecrementIfPositive(ch.timer);
    DecrementIfPositive(ch.remaining);
  }
}

}  // namespace controller
