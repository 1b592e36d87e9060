// The calls of GMime 3 that reading a mail makes, taken from the library when the first mail is
// read: a program that converts anything else starts without GMime and GLib. Knows nothing of
// mails beyond GMime's own calls.
#pragma once

#include <gmime/gmime.h>

namespace kestravo::mail {

struct GMimeCalls {
  decltype(&g_mime_init) Init = nullptr;
  decltype(&g_mime_stream_fs_new) StreamFsNew = nullptr;
  decltype(&g_mime_stream_fs_set_owner) StreamFsSetOwner = nullptr;
  decltype(&g_mime_parser_new_with_stream) ParserNewWithStream = nullptr;
  decltype(&g_mime_parser_construct_message) ParserConstructMessage = nullptr;
  decltype(&g_mime_message_get_mime_part) MessageGetMimePart = nullptr;
  decltype(&g_mime_multipart_get_type) MultipartType = nullptr;
  decltype(&g_mime_multipart_get_count) MultipartGetCount = nullptr;
  decltype(&g_mime_multipart_get_part) MultipartGetPart = nullptr;
  decltype(&g_mime_message_part_get_type) MessagePartType = nullptr;
  decltype(&g_mime_message_part_get_message) MessagePartGetMessage = nullptr;
  decltype(&g_mime_part_get_type) PartType = nullptr;
  decltype(&g_mime_part_get_content_encoding) PartGetContentEncoding = nullptr;
  decltype(&g_mime_part_get_filename) PartGetFilename = nullptr;
  decltype(&g_mime_part_get_content) PartGetContent = nullptr;
  decltype(&g_mime_data_wrapper_get_stream) DataWrapperGetStream = nullptr;
  decltype(&g_mime_object_get_content_type) ObjectGetContentType = nullptr;
  decltype(&g_mime_content_type_get_mime_type) ContentTypeGetMimeType = nullptr;
  decltype(&g_type_check_instance_is_a) TypeCheckInstanceIsA = nullptr;
  decltype(&g_object_unref) ObjectUnref = nullptr;
  decltype(&g_free) Free = nullptr;

  // Whether object is of the type that typeOf gives, or of one derived from it.
  bool Is(gpointer object, GType (*typeOf)()) const {
    return object != nullptr &&
           TypeCheckInstanceIsA(static_cast<GTypeInstance*>(object), typeOf()) != FALSE;
  }
};

// The calls, the library loaded and initialised by the first call; nullptr when GMime 3 cannot
// be loaded.
const GMimeCalls* LoadGMime();

} // namespace kestravo::mail
