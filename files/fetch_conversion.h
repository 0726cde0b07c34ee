// Fetching into the maker's files: a silent fetch writes a group file, and
// turns it into a ".92g" or, for one variable, the single-variable file its
// extension names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "files/model.h"

namespace files {

// Whether a fetch into `target` writes something other than the group file
// it receives (the name's extension is not .92@).
bool fetch_needs_conversion(const char* target);

// The group file `group`, fetched from a `from` calculator, as the maker's
// file `target` names, into `out`. A name of no maker's format is written as
// the group file it is. False with a line in `report` when the file cannot
// hold what was fetched (a single file for several variables, of another
// type, or of a model on which a variable's type does not mean the same).
// `attribute_of` gives the attribute (files/ti_file.h: locked, archived) of
// the variable of a folder and name, as the calculator listed it.
using FetchedAttribute = std::function<uint8_t(const std::string& folder, const std::string& name)>;
bool write_fetched_as_maker_file(const char* target, std::FILE* group, std::FILE* out,
                                 void (*report)(const char* line), Model from = Model::ti92,
                                 const FetchedAttribute& attribute_of = {});

}  // namespace files
