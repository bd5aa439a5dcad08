// Counts heap allocations made on chosen threads: a test program that links the allocation
// counter replaces operator new with one that counts while counting is on for the calling thread.
#pragma once

namespace stagehand::testing {

// Turns counting on or off for the calling thread.
void countAllocationsOnThisThread(bool on);
// Allocations counted so far on every counting thread, and a reset to zero.
long countedAllocations();
void resetAllocationCount();

}  // namespace stagehand::testing
