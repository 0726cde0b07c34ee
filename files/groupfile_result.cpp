#include "files/groupfile.h"

const char* group_result_text(GroupResult result) {
  switch (result) {
    case GROUP_OK:
      return "ok";
    case GROUP_WRITE_FAILED:
      return "the group file could not be written";
    case GROUP_BAD_HEADER:
      return "variable header too short for its name";
    case GROUP_NO_ENTRY:
      return "variable data without a header";
    case GROUP_FILE_FULL:
      return "group file full (byte count past 65535)";
    case GROUP_NAME_TOO_LONG:
      return "variable name longer than 19 bytes";
    case GROUP_VAR_TOO_LONG:
      return "variable longer than 65515 bytes";
    case GROUP_SHORT_DATA:
      return "variable data short, filled with zeros";
    case GROUP_EMPTY_VAR:
      return "empty variable (length 0)";
    case GROUP_BEYOND_COUNT:
      return "entry runs past the file's byte count";
    case GROUP_TRUNCATED:
      return "group file ends too early";
  }
  return "unknown group file result";
}
