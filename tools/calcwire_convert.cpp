// calcwire-convert: between group files (.92@) and the maker's variable files.
#include "tools/convert_command.h"

int main(int argc, char** argv) { return run_convert(argc, argv, "calcwire-convert"); }
