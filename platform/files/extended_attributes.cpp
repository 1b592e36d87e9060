#include "platform/files/extended_attributes.h"

#include "platform/files/access_lists.h"
#include "platform/posix/syscalls.h"

#include <acl/libacl.h>
#include <sys/acl.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace sys = kestravo::sys;

namespace {

constexpr std::string_view kCapability = "security.capability";

// Whether an error says that the file system keeps no such thing at all.
bool KeepsNone(int error) {
  return error == ENOTSUP || error == ENOSYS;
}

// Reads what a call of the form call(buffer, size) gives, asking its size first and again when
// it grew in between; false with errno.
template <typename Call> bool ReadGrowing(Call call, std::vector<char>& into) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    into.resize(static_cast<size_t>(size));
    if (size == 0) return true;
    const ssize_t got = call(into.data(), into.size());
    if (got >= 0) {
      into.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  errno = ERANGE;
  return false;
}

bool CarryExtendedAttributes(const std::string& from, int to, Capabilities capabilities) {
  std::vector<char> names;
  if (!ReadGrowing([&](char* buffer,
                       size_t size) { return sys::ListAttributes(from.c_str(), buffer, size); },
                   names))
    return KeepsNone(errno);
  std::vector<char> value;
  for (size_t at = 0; at < names.size();) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    const std::string_view view = name;
    if (!view.starts_with("user.") && !view.starts_with("security.")) continue;
    const bool capability = view == kCapability;
    if (capability && capabilities == Capabilities::Drop) continue;
    if (!ReadGrowing(
            [&](char* buffer, size_t size) {
              return sys::GetAttribute(from.c_str(), name.c_str(), buffer, size);
            },
            value)) {
      // Gone since it was listed.
      if (errno == ENODATA) continue;
      return false;
    }
    if (sys::SetAttribute(to, name.c_str(), value.data(), value.size()) != 0) {
      // A user who may not give a file capabilities keeps the file without them.
      if (capability && errno == EPERM) continue;
      return false;
    }
  }
  return true;
}

// Whether the file open as fd has an access control list that says more than its permission
// bits, as one made in a directory with a default list has.
bool HasExtendedList(const kestravo::acl::Calls& acl, int fd) {
  acl_t list = acl.GetFd(fd);
  if (list == nullptr) return false;
  const bool extended = acl.EquivMode(list, nullptr) == 1;
  acl.Free(list);
  return extended;
}

bool CarryAccessControlList(const std::string& from, int to) {
  // Neither file has a list beyond its permission bits, which came with them: nothing to carry.
  const std::string self = "/proc/self/fd/" + std::to_string(to);
  if (!kestravo::acl::MayHaveList(from.c_str(), ACL_TYPE_ACCESS) &&
      !kestravo::acl::MayHaveList(self.c_str(), ACL_TYPE_ACCESS))
    return true;
  const kestravo::acl::Calls* const acl = kestravo::acl::Library();
  if (acl == nullptr) return false;
  acl_t list = acl->GetFile(from.c_str(), ACL_TYPE_ACCESS);
  if (list == nullptr) return KeepsNone(errno);
  // A list that says no more than the permission bits came with them, unless the new file was
  // given more by its directory's default list: then the old file's short list replaces that.
  const bool extended = acl->EquivMode(list, nullptr) == 1;
  const bool carried = !(extended || HasExtendedList(*acl, to)) || acl->SetFd(to, list) == 0;
  const int error = errno;
  acl->Free(list);
  errno = error;
  return carried;
}

} // namespace

bool CarryAttributes(int from, int to, Capabilities capabilities) {
  // The attribute calls of a descriptor refuse one opened with O_PATH; its name in /proc leads
  // to the same file, and the calls below follow that name.
  const std::string self = "/proc/self/fd/" + std::to_string(from);
  return CarryExtendedAttributes(self, to, capabilities) && CarryAccessControlList(self, to);
}
