#include "files/foreign_file.h"

#include <array>
#include <cstring>
#include <vector>

#include "files/backup_file.h"
#include "files/file_names.h"
#include "files/ti_types.h"

namespace files {
namespace {

// Calculators of other families, from the published layouts of their files.
// The TI-83 Plus and TI-84 Plus share a signature (and their extensions).
struct Calculator {
  const char* signature;  // the first 8 bytes of its files
  const char* extension;  // the first two characters of their extensions, lower case
  const char* model;
};

constexpr std::array<Calculator, 8> kCalculators{{
    {"**TI73**", "73", "TI-73"},
    {"**TI80**", "80", "TI-80"},
    {"**TI81**", "81", "TI-81"},
    {"**TI82**", "82", "TI-82"},
    {"**TI83**", "83", "TI-83"},
    {"**TI83F*", "8x", "TI-83 Plus or TI-84 Plus"},
    {"**TI85**", "85", "TI-85"},
    {"**TI86**", "86", "TI-86"},
}};

struct Kind {
  char letter;  // the last character of the extension
  const char* what;
};

// The kinds those families' extensions share (.8xg, .85b, .83p ...).
constexpr std::array<Kind, 9> kKinds{{
    {'g', "group file"},
    {'b', "backup"},
    {'p', "program file"},
    {'s', "string file"},
    {'l', "list file"},
    {'m', "matrix file"},
    {'i', "picture file"},
    {'k', "application"},
    {'u', "operating system"},
}};

// A flash file: its signature, and where its header names the calculator and the kind.
constexpr const char* kFlashSignature = "**TIFL**";
constexpr std::size_t kFlashDeviceAt = 48;
constexpr std::size_t kFlashKindAt = 49;

const char* kind_of(char letter) {
  for (const Kind& kind : kKinds) {
    if (kind.letter == letter) return kind.what;
  }
  return "file";
}

const Calculator* by_signature(std::span<const uint8_t> head) {
  if (head.size() < kSignatureSize) return nullptr;
  for (const Calculator& calculator : kCalculators) {
    if (std::memcmp(head.data(), calculator.signature, kSignatureSize) == 0) return &calculator;
  }
  return nullptr;
}

const Calculator* by_extension(const std::string& extension) {
  if (extension.size() != 3) return nullptr;
  for (const Calculator& calculator : kCalculators) {
    if (extension.compare(0, 2, calculator.extension) == 0) return &calculator;
  }
  return nullptr;
}

bool has_signature(std::span<const uint8_t> head, const char* signature) {
  return head.size() >= kSignatureSize && std::memcmp(head.data(), signature, kSignatureSize) == 0;
}

// A model's file of the kind its extension says, when the extension is of that model.
std::string model_file(Model model, const std::string& extension) {
  const NamedFormat named = format_named_by("x." + extension);
  std::string kind = "file";
  if (named.format != Format::unknown && same_files(named.model, model)) {
    if (named.format == Format::maker_group || named.format == Format::group) {
      kind = "group file";
    } else if (const VariableType* type = variable_type(named.type)) {
      kind = std::string(type->description) + (named.format == Format::flash ? "" : " file");
    }
  }
  return std::string("a ") + model_info(model).name + " " + kind;
}

// A flash application or operating system, by its extension or its header.
std::optional<std::string> flash_file(const std::string& extension, std::span<const uint8_t> head) {
  const NamedFormat named = format_named_by("x." + extension);
  const bool flash_header = has_signature(head, kFlashSignature);
  if (named.format != Format::flash && !flash_header) return std::nullopt;
  std::optional<Model> model = named.format == Format::flash ? std::optional<Model>(named.model) : std::nullopt;
  uint8_t type = named.format == Format::flash ? named.type : 0;
  if (flash_header && head.size() > kFlashKindAt) {
    for (const ModelInfo& info : models()) {
      if (!model && info.plus_family && info.calculator_id == head[kFlashDeviceAt]) model = info.model;
    }
    if (!type) type = head[kFlashKindAt];
  }
  const VariableType* known = variable_type(type);
  const std::string kind = known && known->content == Content::flash ? known->description : "flash file";
  return std::string("a ") + (model ? std::string(model_info(*model).name) + " " : "") + kind +
         "; Calcwire sends and converts variables, not " + kind + "s";
}

std::vector<uint8_t> head_of(std::FILE* opened) {
  std::vector<uint8_t> head(kForeignHeadSize);
  head.resize(std::fread(head.data(), 1, head.size(), opened));
  std::rewind(opened);
  return head;
}

}  // namespace

std::optional<std::string> foreign_file(std::string_view path, std::span<const uint8_t> head) {
  const std::string extension = extension_of(path);
  if (extension == "92b" || is_backup_file(head)) {
    return std::string("a TI-92 backup; it holds no variables to send or convert: calcwire restore puts it back");
  }
  if (std::optional<std::string> flash = flash_file(extension, head)) return flash;
  const Calculator* calculator = by_signature(head);
  const Calculator* named = by_extension(extension);
  if (!calculator && (model_of_signature(head) || !named)) return std::nullopt;
  if (!calculator || (named && std::strcmp(named->signature, calculator->signature) == 0)) calculator = named;
  // The extension says the kind only when it is of the same calculator.
  const char* kind = named == calculator ? kind_of(extension[2]) : "file";
  return std::string("a ") + calculator->model + " " + kind + "; Calcwire links the TI-92";
}

std::optional<std::string> foreign_file(std::string_view path, std::FILE* opened) {
  const std::vector<uint8_t> head = head_of(opened);
  return foreign_file(path, head);
}

std::optional<Model> file_model(std::string_view path, std::span<const uint8_t> head) {
  if (foreign_file(path, head)) return std::nullopt;
  std::optional<Model> model = model_of_signature(head, path);
  // Content of no calculator's: its extension says which it was made for.
  if (!model && !by_signature(head) && format_named_by(path).format != Format::unknown) {
    model = model_of_extension(extension_of(path));
  }
  return model;
}

std::optional<std::string> not_for_calculator(std::string_view path, std::span<const uint8_t> head, Model target) {
  if (std::optional<std::string> foreign = foreign_file(path, head)) return foreign;
  const std::optional<Model> model = file_model(path, head);
  if (!model || std::strcmp(model_info(*model).signature, model_info(target).signature) == 0) return std::nullopt;
  return model_file(*model, extension_of(path)) + "; Calcwire links the " + model_info(target).name;
}

std::optional<std::string> not_for_calculator(std::string_view path, std::FILE* opened, Model target) {
  const std::vector<uint8_t> head = head_of(opened);
  return not_for_calculator(path, head, target);
}

std::optional<Model> file_model(std::string_view path, std::FILE* opened) {
  const std::vector<uint8_t> head = head_of(opened);
  return file_model(path, head);
}

}  // namespace files
