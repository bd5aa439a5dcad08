// Counts heap allocations, for tests and benchmarks that prove a path allocates nothing. Linking
// the allocation counter replaces operator new and delete in the whole program; only threads
// that turned counting on are counted. Any thread.
#pragma once

namespace stagehand::testing {

// Turns counting on or off for the calling thread.
void countAllocationsOnThisThread(bool on);
// Allocations counted since the last reset, over all threads.
long countedAllocations();
void resetCountedAllocations();

// Counts the calling thread's allocations while it lives, from zero.
class CountAllocations {
  public:
    CountAllocations() {
        resetCountedAllocations();
        countAllocationsOnThisThread(true);
    }
    ~CountAllocations() { countAllocationsOnThisThread(false); }
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    long count() const { return countedAllocations(); }
};

}  // namespace stagehand::testing
