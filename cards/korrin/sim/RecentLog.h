#pragma once
// What a simulated device records of what was done to it (register writes, transfers,
// commands, bytes sent), for tests to read: the most recent entries only, so a program
// that drives the simulated board for hours holds no more than a fixed amount. Every
// entry is counted, kept or not. A read that asks for an entry no longer kept throws:
// a test never passes on a log that lost what it looks for.
//
// Usage: `const auto mark = log.Count(); ...; for (const auto& w : log.Since(mark))`.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

namespace orvale::korrin::sim {

template <class Entry>
class RecentLog {
 public:
  // Far more than any one test reads, and a few hundred kilobytes at the most.
  static constexpr std::size_t kDefaultKept = 16384;

  explicit RecentLog(std::size_t kept = kDefaultKept) : kept_(kept) {}

  void Add(Entry entry) {
    entries_.push_back(std::move(entry));
    if (entries_.size() > kept_) {
      entries_.pop_front();
      ++dropped_;
    }
  }

  // Entries added since the last Clear, kept or not.
  std::uint64_t Count() const { return dropped_ + entries_.size(); }

  // The entries from number `from` on (0 is the first since the last Clear), oldest first.
  std::vector<Entry> Since(std::uint64_t from) const {
    if (from < dropped_) throw std::out_of_range("the log no longer keeps the entries asked for");
    if (from >= Count()) return {};
    return {entries_.begin() + static_cast<std::ptrdiff_t>(from - dropped_), entries_.end()};
  }
  std::vector<Entry> All() const { return Since(0); }

  void Clear() {
    entries_.clear();
    dropped_ = 0;
  }

 private:
  std::size_t kept_;
  std::deque<Entry> entries_;
  std::uint64_t dropped_ = 0;
};

}  // namespace orvale::korrin::sim
