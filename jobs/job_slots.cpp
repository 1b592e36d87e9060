#include "jobs/job_slots.h"

#include "codec/b64file.h"
#include "jobs/percent_dialog.h"
#include "platform/files/temporary_names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::uint32_t gLastNumber = 0;

// Never freed, so that the objects stay reachable and alive whatever their threads still do.
std::vector<std::unique_ptr<JobSlots::Slot>>* gLeftRunning = nullptr;

} // namespace

JobSlots::Slot::Slot() = default;

JobSlots::Slot::~Slot() = default;

JobSlots::JobSlots() = default;

JobSlots::~JobSlots() {
  if (Slots.empty()) return;
  if (!gLeftRunning) gLeftRunning = new std::vector<std::unique_ptr<Slot>>;
  for (std::unique_ptr<Slot>& slot : Slots) {
    if (slot->PercentDlg) slot->PercentDlg->Destroy(IDCANCEL);
    gLeftRunning->push_back(std::move(slot));
  }
}

JobSlots::Slot& JobSlots::Add() {
  auto slot = std::make_unique<Slot>();
  // A message of a job released long ago must not release a newer one, so numbers are not
  // reused before they wrap around.
  do {
    ++gLastNumber;
  } while (gLastNumber == 0 || Find(gLastNumber));
  slot->Number = gLastNumber;
  Slots.push_back(std::move(slot));
  return *Slots.back();
}

std::unique_ptr<JobSlots::Slot> JobSlots::Take(std::uint32_t number) {
  auto found = std::find_if(Slots.begin(), Slots.end(),
                            [number](const auto& slot) { return slot->Number == number; });
  if (found == Slots.end()) return nullptr;
  std::unique_ptr<Slot> slot = std::move(*found);
  Slots.erase(found);
  return slot;
}

JobSlots::Slot* JobSlots::Find(std::uint32_t number) const {
  for (const std::unique_ptr<Slot>& slot : Slots) {
    if (slot->Number == number) return slot.get();
  }
  return nullptr;
}

bool JobsLeftRunning() {
  return gLeftRunning != nullptr;
}

void EndIfJobsLeftRunning(int status) {
  if (!JobsLeftRunning()) return;
  std::fflush(nullptr);
  RemoveTemporaryFiles();
  std::_Exit(status);
}
