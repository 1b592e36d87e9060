// Which way a file given to the program (dropped on the window, or named on its command line)
// is converted: Base64 text is decoded, anything else encoded. Knows nothing of windows.
#pragma once

#include "shell/save_names.h"

#include <cstddef>
#include <string>
#include <string_view>

// How much of a file's start is looked at.
inline constexpr std::size_t kFileHeadSize = 4096;

// A file is decoded when its name matches the stored Base64 pattern (such as "*.b64"; it is read
// by Base64Patterns, so "b64" means "*.b64" and several patterns stand apart by ";" or blanks;
// case does not count) or
// when `head`, its first bytes, is Base64 text or begins with the header of a data URI of Base64
// ("data:image/png;base64,"). `wholeFile` says that `head` is all of the
// file. A pattern of wildcards and dots alone ("*", "*.*") matches every name and so tells
// nothing: only the content counts then.
Conversion ChooseDirection(std::string_view fileName, std::string_view base64Pattern,
                           std::string_view head, bool wholeFile);

// Whether blanks and tabs may stand in Base64 text. A file with blanks is mostly prose; text that
// the user pasted may hold them between groups, as the decoder skips them.
enum class Blanks { Refused, Allowed };

// Base64 text: nothing but the 64 symbols, "=" and line ends (and blanks and tabs where they are
// allowed), at least one group of four; and when it is the whole file, whole groups of four.
// Other bytes make it text of another kind, or binary.
bool IsBase64Text(std::string_view head, bool wholeFile, Blanks blanks = Blanks::Refused);

// The direction of the file at `path`, from its name and its first kFileHeadSize bytes. Only
// a regular file is opened and its start read: a named pipe or a device goes by its name alone,
// its bytes and its writer left to the conversion. False, with errno's value in `error`, when
// the file is missing, is a directory, or cannot be opened or read.
bool ChooseDirectionOf(const std::string& path, std::string_view base64Pattern,
                       Conversion& direction, int& error);

// 0 when the input at `path` opens as a conversion opens it, else errno's value: the file is
// missing, is a directory, or a regular file that cannot be opened or read. A named pipe or a
// device is not opened here, as for ChooseDirectionOf.
int InputOpenError(const std::string& path);
