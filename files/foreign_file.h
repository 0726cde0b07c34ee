// Files this program does not take, said in one line: a file of a calculator
// it does not know (by its signature, or its extension when the content names
// no calculator), a backup, and a flash application or operating system.
// send, put and convert say the same line; send and put also refuse, in one
// line naming its model, a variable file of another model than the one linked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/model.h"

namespace files {

// The bytes of a file's head that tell what it is: a flash file names its
// calculator at 48 and its kind at 49.
inline constexpr std::size_t kForeignHeadSize = 50;

// What the file at `path`, beginning with `head`, is when it is none of ours:
// "a TI-83 program file; Calcwire links the TI-92", "a TI-92 backup; it holds
// no variables to send or convert: calcwire restore puts it back" (by its
// extension, or by its content when `head` is the whole file), "a TI-89 flash
// application; Calcwire sends and converts variables, not flash
// applications". Nothing for a file that may be ours (a group file, a
// variable file of a model we know, or one of no kind known).
std::optional<std::string> foreign_file(std::string_view path, std::span<const uint8_t> head);

// The same from a stream just opened: its head is read and the stream put
// back at its start.
std::optional<std::string> foreign_file(std::string_view path, std::FILE* opened);

// What a send or put to a `target` calculator says instead of sending the
// file: foreign_file's line, or for a file of another model "a TI-89 group
// file; Calcwire links the TI-92" (by its signature, or its extension when the
// content names no calculator). Nothing for a file that may go.
std::optional<std::string> not_for_calculator(std::string_view path, std::span<const uint8_t> head, Model target);
std::optional<std::string> not_for_calculator(std::string_view path, std::FILE* opened, Model target);

// The model a variable or group file was made for (by its signature, or its
// extension when the content names no calculator; a group file, .92@, is a
// TI-92's); nothing for a foreign file or one of no model known.
std::optional<Model> file_model(std::string_view path, std::span<const uint8_t> head);
std::optional<Model> file_model(std::string_view path, std::FILE* opened);

}  // namespace files
