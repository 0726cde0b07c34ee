// The receive job of the full-screen program: its status window over the
// link's receive.
#pragma once

// Receives into the group file `filename` with the first 42 bytes of
// `description`. 0 when the transfer completed and the file is in place, 1
// when the file cannot be created, 2 after an abort or a failure (the file
// then stays as it was before).
int getvar(char* filename, char* description);
