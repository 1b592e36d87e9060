/*
 * Searches one table linearly and ends the chain of Find calls with nullptr; rows of kind None are
 * skipped even when their numbers match.
 */
#include "platform/widgets/event_table.h"

const TEventEntry* TEventHandler::Find(std::uint32_t, std::uint32_t) const {
  return nullptr;
}

const TEventEntry* SearchTable(std::span<const TEventEntry> table, std::uint32_t message,
                               std::uint32_t id) {
  for (const TEventEntry& entry : table) {
    if (entry.Kind != THandlerKind::None && entry.Message == message && entry.Id == id)
      return &entry;
  }
  return nullptr;
}
