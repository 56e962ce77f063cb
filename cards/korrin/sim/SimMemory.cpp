/*
 * Keeps a map from bus start addresses to host memory ranges and translates a bus address and
 * length into a host pointer when the whole span lies inside one range. DMA writes that miss every
 * range are recorded as faults. Every public method takes the one mutex, so mapping, translation,
 * copies and the fault log can be used from several threads. TranslateLocked is the shared lookup
 * for callers that already hold the lock.
 */
#include "cards/korrin/sim/SimMemory.h"

#include <cstring>

namespace orvale::korrin::sim {

void SimMemory::Map(std::uint32_t address, std::uint8_t* host, std::uint32_t size) {
  std::lock_guard lock(mutex_);
  // Mapping the same start address again replaces its range.
  ranges_[address] = {host, size};
}

void SimMemory::Unmap(std::uint32_t address) {
  std::lock_guard lock(mutex_);
  ranges_.erase(address);
}

std::uint8_t* SimMemory::TranslateLocked(std::uint32_t address, std::uint32_t size) {
  // upper_bound finds the first range starting after the address, so the range before it is the
  // only candidate: with ranges at 0x1000 and 0x2000, address 0x1800 lands on 0x1000 at offset
  // 0x800.
  auto it = ranges_.upper_bound(address);
  // No range starts at or below the address.
  if (it == ranges_.begin()) return nullptr;
  --it;
  const std::uint64_t offset = address - it->first;
  // The sum is taken in 64 bits, so a large size cannot wrap around and pass; a zero size exactly
  // at a range's end still yields that range's one-past-end pointer.
  if (offset + size > it->second.size) return nullptr;
  return it->second.host + offset;
}

std::uint8_t* SimMemory::Translate(std::uint32_t address, std::uint32_t size) {
  std::lock_guard lock(mutex_);
  return TranslateLocked(address, size);
}

bool SimMemory::DmaWrite(std::uint32_t address, const std::uint8_t* data, std::uint32_t size,
                         const std::string& what) {
  std::lock_guard lock(mutex_);
  // Translation and copy happen under one lock, so an Unmap cannot remove the range between them.
  if (std::uint8_t* host = TranslateLocked(address, size)) {
    std::memcpy(host, data, size);
    return true;
  }
  faults_.Add({address, size, what});
  return false;
}

void SimMemory::LogFault(std::uint32_t address, std::uint32_t size, const std::string& what) {
  std::lock_guard lock(mutex_);
  faults_.Add({address, size, what});
}

std::vector<BusFault> SimMemory::Faults() const {
  std::lock_guard lock(mutex_);
  return faults_.All();
}

std::uint64_t SimMemory::FaultCount() const {
  std::lock_guard lock(mutex_);
  return faults_.Count();
}

std::uint32_t SimMemory::NewPageAddress() {
  std::lock_guard lock(mutex_);
  const std::uint32_t page = nextPage_;
  // Each call advances by two 4096-byte pages, which leaves an unused page after each one: the
  // first call returns 0x40000000 and the next 0x40002000.
  nextPage_ += 2 * 4096;
  return page;
}

}  // namespace orvale::korrin::sim
