#include "shell/path_parts.h"

PathParts SplitPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view name = path.substr(nameStart);
  const std::size_t dot = name.rfind('.');
  PathParts parts;
  parts.Directory = std::string(path.substr(0, nameStart));
  // Without a dot, npos makes this the whole name.
  parts.BaseName = std::string(name.substr(0, dot));
  if (dot != std::string_view::npos) parts.Extension = std::string(name.substr(dot));
  return parts;
}

std::string FileName(std::string_view path) {
  const PathParts parts = SplitPath(path);
  return parts.BaseName + parts.Extension;
}
