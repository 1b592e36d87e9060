// Chooses the kernel at run time from what the processor supports.
#include "codec/kernels/kernel.h"

#include <cstdlib>
#include <cstring>

namespace kestravo::kernels {
namespace {

// Every kernel of the program, the preferred first. The scalar kernel, which runs everywhere,
// stays last.
constexpr const Kernel* kPriority[] = {
    &kAvx2Kernel,
    &kScalarKernel,
};

struct SupportedList {
  const Kernel* kernels[std::size(kPriority)];
  std::size_t count = 0;
};

const SupportedList& Supported() {
  static const SupportedList list = [] {
    SupportedList found{};
    for (const Kernel* kernel : kPriority)
      if (kernel->Supported()) found.kernels[found.count++] = kernel;
    return found;
  }();
  return list;
}

} // namespace

std::span<const Kernel* const> SupportedKernels() {
  const SupportedList& list = Supported();
  return {list.kernels, list.count};
}

const Kernel* FindKernel(const char* name) {
  for (const Kernel* kernel : SupportedKernels())
    if (std::strcmp(kernel->Name, name) == 0) return kernel;
  return nullptr;
}

const Kernel& ActiveKernel() {
  static const Kernel& chosen = []() -> const Kernel& {
    const char* forced = std::getenv("KESTRAVO_KERNEL");
    if (forced == nullptr || *forced == '\0') return *SupportedKernels().front();
    const Kernel* kernel = FindKernel(forced);
    return kernel != nullptr ? *kernel : kScalarKernel;
  }();
  return chosen;
}

} // namespace kestravo::kernels
