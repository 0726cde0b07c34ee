// For tests: makes the toolkit's heap run out on purpose, so that the paths
// into NoMem can be reached.
#pragma once

// The next `successful` allocations succeed and the one after fails; a
// negative value lifts the limit again.
void FailMemoryAfter(long successful);
