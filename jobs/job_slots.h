// The objects of a window's conversion jobs, one slot a job: its number, its codec object and its
// progress dialog, held from the command that starts the job until the job-finished message
// releases them. Runs on the window thread; starts no thread and knows nothing of the window.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class B64File;
class PERCENT;

class JobSlots {
public:
  struct Slot {
    Slot();
    ~Slot();

    std::uint32_t Number = 0; // unique in the process, never 0
    std::string InputPath;
    std::string OutputPath;
    bool Decodes = false; // else it encodes
    std::unique_ptr<B64File> CodecFile;
    std::unique_ptr<PERCENT> PercentDlg;
    std::chrono::steady_clock::time_point Shown; // when the dialog's window was made
    // A job whose monitor could not start: its worker was asked to stop, and the job is no
    // longer shown; it is released once the worker is done with the codec object.
    bool Abandoned = false;
  };

  JobSlots();
  // Jobs still held here may still be running, and their threads use their objects: their
  // dialogs' windows are destroyed, the objects are kept for the rest of the process.
  ~JobSlots();
  JobSlots(const JobSlots&) = delete;
  JobSlots& operator=(const JobSlots&) = delete;

  // A new, empty slot with a number of its own.
  Slot& Add();
  // Takes the slot of job `number` out; nullptr when there is none.
  std::unique_ptr<Slot> Take(std::uint32_t number);
  Slot* Find(std::uint32_t number) const;
  std::size_t Count() const { return Slots.size(); }
  // Every slot, oldest first.
  const std::vector<std::unique_ptr<Slot>>& All() const { return Slots; }

private:
  std::vector<std::unique_ptr<Slot>> Slots;
};

// True once jobs were left to run when their list went. Their threads may then still use the
// program's static objects, so the process must end without destroying those.
bool JobsLeftRunning();

// Ends the process at once with status when jobs were left running: the new files that their
// outputs have under hidden names are removed first (unnamed ones go with the process), and the
// standard streams are flushed. Returns when no job was left running.
void EndIfJobsLeftRunning(int status);
