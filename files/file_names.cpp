#include "files/file_names.h"

#include <optional>

#include "files/ti_file.h"

namespace files {

std::string extension_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension;
}

NamedFormat format_named_by(std::string_view path) {
  const std::string extension = extension_of(path);
  if (extension == "92@") return {Format::group, 0};
  if (extension == "92g") return {Format::maker_group, 0};
  if (const std::optional<uint8_t> type = type_for_extension(extension)) return {Format::maker_single, *type};
  return {};
}

}  // namespace files
