#pragma once

// Counts the heap allocations and mutex locks that the calling thread makes between start and stop, and can make
// one chosen allocation fail. It works by replacing the global operator new and delete in this test binary, by
// hooking malloc (wrapping it, or through the sanitizer's hooks in a sanitizer build) and by wrapping
// pthread_mutex_lock, pthread_mutex_trylock and rand (which locks inside the C library).
struct AudioThreadProbe
{
    static void start();
    static void stop();

    static int allocations();
    static int locks();

    // False where the lock wrapper cannot be built (it needs glibc).
    static bool countsLocks();

    // Makes the allocation with this index fail on the calling thread (0: the next one), counting from now;
    // -1 makes none fail. Independent of start and stop.
    static void failAllocation (int index);
    static int allocationsSinceFailureArmed();
};
