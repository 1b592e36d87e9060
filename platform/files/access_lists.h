// The calls of libacl that the file layer makes, loaded the first time they are needed. A file
// whose permission bits are its whole access control list, as most files are, and a directory
// without a default list need none of them: the system tells that through their attributes, so
// most runs of a program never load the library.
#pragma once

#include <sys/acl.h>

namespace kestravo::acl {

struct Calls {
  acl_t (*GetFile)(const char* path, acl_type_t type);
  acl_t (*GetFd)(int fd);
  int (*SetFd)(int fd, acl_t list);
  int (*EquivMode)(acl_t list, mode_t* mode);
  int (*GetEntry)(acl_t list, int which, acl_entry_t* entry);
  int (*GetTagType)(acl_entry_t entry, acl_tag_t* tag);
  int (*GetPermset)(acl_entry_t entry, acl_permset_t* permissions);
  int (*GetPerm)(acl_permset_t permissions, acl_perm_t permission);
  int (*Free)(void* object);
};

// The calls, the library loaded on the first use; nullptr (errno ENOTSUP) when it cannot be.
const Calls* Library();

// Whether the file at path (a link followed) has a list of that kind beyond its permission bits:
// ACL_TYPE_ACCESS, or ACL_TYPE_DEFAULT for a directory. True as well when the system cannot say,
// so that the library is asked then.
bool MayHaveList(const char* path, acl_type_t type);

} // namespace kestravo::acl
