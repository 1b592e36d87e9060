#include "mail/gmime_calls.h"

#include <dlfcn.h>
#include <mutex>

namespace kestravo::mail {
namespace {

template <typename Call> bool Find(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

// Looks up every call; the library stays loaded for the rest of the run, as GMime cannot be shut
// down and loaded again.
bool Load(GMimeCalls& calls) {
  void* library = dlopen("libgmime-3.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  // The GLib and GObject calls come from the libraries that GMime itself loaded.
  const bool found =
      Find(library, "g_mime_init", calls.Init) &&
      Find(library, "g_mime_stream_fs_new", calls.StreamFsNew) &&
      Find(library, "g_mime_stream_fs_set_owner", calls.StreamFsSetOwner) &&
      Find(library, "g_mime_parser_new_with_stream", calls.ParserNewWithStream) &&
      Find(library, "g_mime_parser_construct_message", calls.ParserConstructMessage) &&
      Find(library, "g_mime_message_get_mime_part", calls.MessageGetMimePart) &&
      Find(library, "g_mime_multipart_get_type", calls.MultipartType) &&
      Find(library, "g_mime_multipart_get_count", calls.MultipartGetCount) &&
      Find(library, "g_mime_multipart_get_part", calls.MultipartGetPart) &&
      Find(library, "g_mime_message_part_get_type", calls.MessagePartType) &&
      Find(library, "g_mime_message_part_get_message", calls.MessagePartGetMessage) &&
      Find(library, "g_mime_part_get_type", calls.PartType) &&
      Find(library, "g_mime_part_get_content_encoding", calls.PartGetContentEncoding) &&
      Find(library, "g_mime_part_get_filename", calls.PartGetFilename) &&
      Find(library, "g_mime_part_get_content", calls.PartGetContent) &&
      Find(library, "g_mime_data_wrapper_get_stream", calls.DataWrapperGetStream) &&
      Find(library, "g_mime_object_get_content_type", calls.ObjectGetContentType) &&
      Find(library, "g_mime_content_type_get_mime_type", calls.ContentTypeGetMimeType) &&
      Find(library, "g_type_check_instance_is_a", calls.TypeCheckInstanceIsA) &&
      Find(library, "g_object_unref", calls.ObjectUnref) && Find(library, "g_free", calls.Free);
  if (!found) return false;
  calls.Init();
  return true;
}

} // namespace

const GMimeCalls* LoadGMime() {
  static GMimeCalls calls;
  static bool loaded = false;
  static std::once_flag once;
  std::call_once(once, [] { loaded = Load(calls); });
  return loaded ? &calls : nullptr;
}

} // namespace kestravo::mail
