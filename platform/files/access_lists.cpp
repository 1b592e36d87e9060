#include "platform/files/access_lists.h"

#include "platform/posix/syscalls.h"

#include <dlfcn.h>

#include <cerrno>

namespace kestravo::acl {
namespace {

template <typename Call> bool Find(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

Calls Load(bool& loaded) {
  Calls calls{};
  void* const library = dlopen("libacl.so.1", RTLD_NOW | RTLD_LOCAL);
  loaded = library != nullptr && Find(library, "acl_get_file", calls.GetFile) &&
           Find(library, "acl_get_fd", calls.GetFd) && Find(library, "acl_set_fd", calls.SetFd) &&
           Find(library, "acl_equiv_mode", calls.EquivMode) &&
           Find(library, "acl_get_entry", calls.GetEntry) &&
           Find(library, "acl_get_tag_type", calls.GetTagType) &&
           Find(library, "acl_get_permset", calls.GetPermset) &&
           Find(library, "acl_get_perm", calls.GetPerm) && Find(library, "acl_free", calls.Free);
  return calls;
}

} // namespace

const Calls* Library() {
  static bool loaded = false;
  static const Calls calls = Load(loaded);
  if (!loaded) {
    errno = ENOTSUP;
    return nullptr;
  }
  return &calls;
}

bool MayHaveList(const char* path, acl_type_t type) {
  const char* const name =
      type == ACL_TYPE_DEFAULT ? "system.posix_acl_default" : "system.posix_acl_access";
  const int saved = errno;
  const bool none =
      sys::GetAttribute(path, name, nullptr, 0) < 0 && (errno == ENODATA || errno == ENOTSUP);
  errno = saved;
  return !none;
}

} // namespace kestravo::acl
