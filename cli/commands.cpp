#include "cli/commands.h"

#include "cli/jobs.h"

namespace cli {

const std::vector<Command>& commands() {
  static const std::vector<Command> all = {
      {"receive", "receive FILE [--description TEXT] [--force] [--port P] [-q]",
       "receive what the calculator sends (press SEND there) into FILE",
       "  FILE.92@ a group file, FILE.92g a TI-92 group file, FILE.92p (...) one variable\n"
       "  --description TEXT   the file's description (42 characters; 40 in a TI-92 file)\n"
       "  --force              replace an existing FILE\n"
       "example: calcwire receive backup.92@ --description \"every evening\"\n",
       {"--description", "--force", "--port", "-q"}, receive_command},
      {"send", "send FILE... [--port P] [-q]", "send files to a calculator waiting in receive mode",
       "  each FILE a group file (.92@) or a TI-92 file (.92g, .92p, ...); refusals are\n"
       "  reported and skipped\n"
       "example: calcwire send game.92g notes.92s\n",
       {"--port", "-q"}, send_command},
      {"screenshot", "screenshot OUT [--force] [--port P] [-q]", "copy the calculator's screen into OUT",
       "  OUT.bmp the BMP the full-screen program saves, OUT.png a 1-bit PNG\n"
       "  --force              replace an existing OUT\n"
       "example: calcwire screenshot screen.png\n",
       {"--force", "--port", "-q"}, screenshot_command},
      {"convert", "convert IN... -o OUT [--folder NAME] [--comment TEXT] [--force]",
       "convert between group files and TI-92 variable files",
       "  OUT.92@, OUT.92g, OUT.92p (...) by its extension, or DIR/ one file a variable\n"
       "  --folder NAME        the folder of names without one (default main)\n"
       "  --comment TEXT       the comment or description written\n"
       "  --force              replace an existing OUT\n"
       "example: calcwire convert backup.92@ -o backup.92g\n",
       {"-o", "--folder", "--comment", "--force"}, convert_command},
      {"ls", "ls [--json] [--port P]", "list the calculator's folders, variables and free memory, silently",
       "  a table of folder, name, type and size, then the free memory, on standard\n"
       "  output; nobody need be at the calculator's keys\n"
       "  --json               one JSON object instead: {\"free\": N, \"folders\": [...],\n"
       "                       \"variables\": [{\"folder\", \"name\", \"type\", \"type_name\",\n"
       "                       \"size\"}, ...]}; names in UTF-8, control bytes as \\u00XX\n"
       "example: calcwire ls --json\n",
       {"--json", "--port", "-q"}, ls_command},
      {"get", "get NAME... [-o OUT] [--force] [--port P] [-q]", "fetch variables from the calculator, silently",
       "  each NAME a variable of the current folder (main) or FOLDER\\NAME\n"
       "  -o OUT.92g, OUT.92@  all of them in one group file\n"
       "  -o OUT.92p (...)     the one variable in the file of its type\n"
       "  -o DIR               one file a variable in DIR, named NAME.92p (...) by its\n"
       "                       type, FOLDER.NAME.92p outside main (default: the current\n"
       "                       directory); bytes but letters, digits and _ as %XX\n"
       "  --force              replace existing files\n"
       "example: calcwire get hello 'games\\tetris' -o backup.92g\n",
       {"-o", "--force", "--port", "-q"}, get_command},
      {"put", "put FILE... [--force] [--port P] [-q]", "send files to the calculator, silently",
       "  each FILE a group file (.92@) or a TI-92 file (.92g, .92p, ...); a file with a\n"
       "  variable already on the calculator, or more than its free memory, is refused\n"
       "  before anything moves\n"
       "  --force              replace variables of the same names\n"
       "example: calcwire put game.92g --force\n",
       {"--force", "--port", "-q"}, put_command},
      {"ports", "ports", "list LPT1..LPT4 and what stands behind each",
       "  CALCWIRE_LPT1..4 name them (virtual, cable:PATH, /dev/parportN, silverlink[:N],\n"
       "  blacklink:TTY, graylink:TTY, vti[:N], tiemu[:N], none); unset, the real ports\n"
       "  take LPT1 on and the virtual TI-92 the next free one\n"
       "example: calcwire ports\n",
       {}, ports_command},
  };
  return all;
}

const Command* find_command(const std::string& name) {
  for (const Command& command : commands()) {
    if (name == command.name) return &command;
  }
  if (name == "help") {
    static const Command help = {"help", "help CMD", "usage of one command", "", {}, nullptr};
    return &help;
  }
  return nullptr;
}

std::string overall_usage() {
  std::string text =
      "usage: calcwire                the full-screen program\n"
      "       calcwire COMMAND [ARGS]\n"
      "commands:\n";
  for (const Command& command : commands()) {
    std::string name = command.name;
    name.resize(12, ' ');
    text += "  " + name + command.summary + "\n";
  }
  text +=
      "  help CMD    the usage of CMD\n"
      "--port P talks through LPT1..LPT4 or a device as CALCWIRE_LPTn names one\n"
      "(default LPT1); -q says nothing but errors.\n"
      "exit: 0 done, 1 refused or failed, 2 usage, port or file, 3 out of memory,\n"
      "130 interrupted\n"
      "examples:\n";
  for (const Command& command : commands()) {
    const std::string usage = command.usage;
    const std::size_t at = usage.find("example: ");
    if (at != std::string::npos) text += "  " + usage.substr(at + 9);
  }
  return text;
}

std::string command_usage(const Command& command) {
  return std::string("usage: calcwire ") + command.synopsis + "\n" + command.summary + "\n" + command.usage;
}

}  // namespace cli
