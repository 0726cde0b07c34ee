// The conversion between the file formats, shared by calcwire-convert and
// `calcwire convert`.
#pragma once

// Runs a conversion from its command line (argv[0] is not read);
// `program_name` begins every message. Exit: 0 all converted, 1 written but
// a line said what was left out or doubtful, 2 nothing written.
int run_convert(int argc, char** argv, const char* program_name);
