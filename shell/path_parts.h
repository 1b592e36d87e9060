// The parts of a chosen file's path that the commands build their save patterns from: the
// directory, the base name and the extension. The extension begins at the last "." of the file
// name (a "." in a directory's name does not count); the base name is the file name before it,
// or the whole file name when it has no ".". Works on the text alone, of any length; it does not
// look at the file system.
#pragma once

#include <string>
#include <string_view>

struct PathParts {
  std::string Directory; // up to and including the last "/"; empty for a bare file name
  std::string BaseName;  // "PIC.2" for "PIC.2.JPG", "README" for "README"
  std::string Extension; // ".JPG", or empty
};

PathParts SplitPath(std::string_view path);

// The file name alone: "PIC.2.JPG" for "/home/a/PIC.2.JPG".
std::string FileName(std::string_view path);
