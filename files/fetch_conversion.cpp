#include "files/fetch_conversion.h"

#include <string>
#include <vector>

#include "base/read_file.h"
#include "files/file_names.h"
#include "files/group_conversion.h"
#include "files/ti_file.h"

namespace files {

namespace {

bool write_all(std::FILE* out, const std::vector<uint8_t>& bytes, void (*report)(const char* line)) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return true;
  report("Cannot write the file");
  return false;
}

}  // namespace

bool fetch_needs_conversion(const char* target) { return format_named_by(target).format != Format::group; }

bool write_fetched_as_maker_file(const char* target, std::FILE* group, std::FILE* out,
                                 void (*report)(const char* line), Model from,
                                 const FetchedAttribute& attribute_of) {
  const auto read = base::read_rest(group);
  if (!read) {
    report("Cannot read the fetched variables back");
    return false;
  }
  const std::vector<uint8_t>& bytes = *read;
  const NamedFormat named = format_named_by(target);
  if (named.format == Format::flash) {
    report("A flash file holds no variables: use a .92g or a .92@");
    return false;
  }
  if (named.format != Format::maker_group && named.format != Format::maker_single) {
    return write_all(out, bytes, report);
  }

  GroupContents contents;
  std::vector<std::string> problems;
  if (!read_group_file(bytes, contents, problems)) {
    report(problems.empty() ? "The fetched variables cannot be read back" : problems.front().c_str());
    return false;
  }
  // The file of another model than the one they came from takes only what means the same there.
  for (const TiVariable& variable : contents.variables) {
    const std::string why = cannot_cross(variable.type, from, named.model);
    if (!why.empty()) {
      report(why.c_str());
      return false;
    }
  }
  std::vector<std::string> refused;
  TiFile file = group_to_ti(contents, "", kDefaultFolder, refused, named.model);
  // A group file has no place for the mark: it comes from the listing.
  if (attribute_of && model_info(named.model).plus_family) {
    for (TiVariable& variable : file.variables) variable.attribute = attribute_of(variable.folder, variable.name);
  }
  for (const std::string& line : refused) report(line.c_str());
  if (!refused.empty()) return false;
  std::vector<uint8_t> written;
  std::string error;
  if (named.format == Format::maker_single) {
    if (file.variables.size() != 1 || file.variables.front().type != named.type) {
      report("A file of this extension holds one variable of its type: use a .92g or a .92@");
      return false;
    }
    if (!write_ti_single(file.variables.front(), "", written, error, named.model)) {
      report(error.c_str());
      return false;
    }
  } else if (!write_ti_group(file, written, error)) {
    report(error.c_str());
    return false;
  }
  return write_all(out, written, report);
}

}  // namespace files
