// The send job of the full-screen program: its status window over the
// link's send.
#pragma once

// 1 when the file cannot be opened, 2 when its signature is wrong, 0 in every
// other case (also after an abort or a checksum error).
int sendvar(char* filename);
