// The log's ring of recent lines: a fixed number of slots, oldest first, read like a deque. A slot
// keeps the room of the line it held, so that a steady stream of lines stops allocating.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class LogRing {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = LogEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const LogEntry*;
    using reference = const LogEntry&;
    const_iterator() = default;
    const_iterator(const LogRing* ring, size_t index) : ring_(ring), index_(index) {}
    reference operator*() const { return (*ring_)[index_]; }
    pointer operator->() const { return &(*ring_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.index_ == b.index_;
    }

   private:
    const LogRing* ring_ = nullptr;
    size_t index_ = 0;
  };

  explicit LogRing(size_t capacity) : slots_(capacity) {}

  // Past the capacity, the oldest line makes way.
  void Push(LogLevel level, std::string_view message) {
    LogEntry& slot = slots_[(first_ + count_) % slots_.size()];
    if (count_ < slots_.size())
      ++count_;
    else
      first_ = (first_ + 1) % slots_.size();
    slot.level = level;
    slot.message.assign(message);
  }
  void clear() {
    first_ = 0;
    count_ = 0;
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const LogEntry& operator[](size_t i) const { return slots_[(first_ + i) % slots_.size()]; }
  const LogEntry& front() const { return (*this)[0]; }
  const LogEntry& back() const { return (*this)[count_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

 private:
  std::vector<LogEntry> slots_;
  size_t first_ = 0;
  size_t count_ = 0;
};

}  // namespace engine
