// calcwire-convert: between group files (.92@) and the maker's variable files.
#include <cstdio>
#include <string>

#include "files/convert.h"

namespace {

const char kUsage[] =
    "usage: calcwire-convert [options] IN... -o OUT\n"
    "Converts between group files (.92@) and TI-92 variable files (.92g, and one\n"
    "file per variable: .92p program, .92s string, .92e, .92l, .92m, .92c, .92t,\n"
    ".92d, .92a, .92i, .92f, .92x). Every IN is read by its content; the\n"
    "extension of OUT chooses what is written:\n"
    "  OUT.92@                 one group file with every variable\n"
    "  OUT.92g                 one TI-92 group file\n"
    "  OUT.92p (...)           the single variable of the inputs, of that type\n"
    "  DIR/                    one file per variable in DIR, NAME.92p (...)\n"
    "options:\n"
    "  -o OUT                  what to write (required)\n"
    "  --folder NAME           the folder of names without one (default main)\n"
    "  --comment TEXT          the comment or description written (default: the\n"
    "                          first input's)\n"
    "  -h, --help              this text\n"
    "exit: 0 all converted, 1 written but a line said what was left out or\n"
    "doubtful, 2 nothing written\n";

void say(const std::string& line) { std::fprintf(stderr, "calcwire-convert: %s\n", line.c_str()); }

bool parse(int argc, char** argv, files::ConvertRequest& request, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "-h" || arg == "--help") {
      help = true;
      return true;
    } else if (arg == "-o" || arg == "--folder" || arg == "--comment") {
      if (!has_value) {
        say(arg + " needs a value");
        return false;
      }
      const std::string value = argv[++i];
      if (arg == "-o") request.output = value;
      if (arg == "--folder") request.folder = value;
      if (arg == "--comment") request.description = value;
    } else if (arg.size() > 1 && arg[0] == '-') {
      say("unknown option " + arg);
      return false;
    } else {
      request.inputs.push_back(arg);
    }
  }
  if (request.inputs.empty() || request.output.empty()) {
    say("give at least one input and -o OUT (--help)");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  files::ConvertRequest request;
  bool help = false;
  if (!parse(argc, argv, request, help)) return 2;
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const files::ConvertResult result = files::convert(request);
  for (const std::string& note : result.notes) say(note);
  if (!result.message.empty()) say(result.message);
  switch (result.kind) {
    case files::ConvertKind::converted: return 0;
    case files::ConvertKind::left_out: return 1;
    case files::ConvertKind::nothing_written: break;
  }
  return 2;
}
