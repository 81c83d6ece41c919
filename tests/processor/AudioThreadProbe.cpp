/*
 * Replaces the allocation functions of the test binary, and with glibc also the mutex calls and
 * rand, to count what a thread does between start() and stop(). The state is thread local, so
 * starting, running the measured code and reading the counts must happen on one thread. Making a
 * chosen allocation fail is separate from counting and works without start(). In a sanitizer build
 * the hooks can only count, so there only operator new can be made to fail.
 */
#include "tests/processor/AudioThreadProbe.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// A sanitizer's runtime owns malloc; the probe then counts through the runtime's hooks.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRAVIK_PROBE_SANITIZER_HOOKS 1
// From the sanitizer runtime's allocator interface, whose header GCC does not ship.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));
#endif

#if defined(__GLIBC__)
#define DRAVIK_PROBE_LOCKS 1
#include <dlfcn.h>
#include <pthread.h>
#endif

namespace
{
// Plain zero-initialised thread locals: usable from the first allocation of every thread.
thread_local bool counting = false;
// Raised while allocate() calls the underlying allocator, so that one new is not noted a second
// time by malloc or the hook.
thread_local bool insideOperatorNew = false;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;
// Negative means that no failure is armed.
thread_local int failIndex = -1;
thread_local int seenSinceArmed = 0;

// Counts one allocation; true when this one is to fail.
bool noteAllocation()
{
    if (counting)
        ++allocationCount;

    // The old value is compared, so indexes start at 0: with failIndex 2 two allocations succeed,
    // the third fails and later ones succeed again. Unarmed, the && stops early and seenSinceArmed
    // stays put.
    return failIndex >= 0 && seenSinceArmed++ == failIndex;
}
}

#if ! DRAVIK_PROBE_SANITIZER_HOOKS
extern "C"
{
    // glibc's own entry points; calling the public names from the replacements below would
    // recurse.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        if (! insideOperatorNew && noteAllocation())
            return nullptr;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        if (noteAllocation())
            return nullptr;
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // A forced failure leaves the old block untouched and still owned by the caller, as
        // realloc's contract demands.
        if (noteAllocation())
            return nullptr;
        return __libc_realloc (p, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        if (noteAllocation())
            return nullptr;
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        // This function reports failure by its return value, and a forced one returns before
        // *result is written.
        if (noteAllocation())
            return ENOMEM;
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }

    void free (void* p) { __libc_free (p); }
}

namespace
{
// Goes straight to glibc instead of through aligned_alloc above, which would note the allocation
// again.
void* allocateAligned (std::size_t size, std::size_t alignment) { return __libc_memalign (alignment, size); }
}
#else
namespace
{
void onMalloc (const volatile void*, std::size_t)
{
    if (! insideOperatorNew && counting)
        ++allocationCount;
}

void onFree (const volatile void*) {}

// Initialising this constant installs the hooks, so allocations made before that point in static
// initialisation are not seen by them.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);

void* allocateAligned (std::size_t size, std::size_t alignment)
{
    void* p = nullptr;
    return posix_memalign (&p, alignment, size) == 0 ? p : nullptr;
}
}
#endif

namespace
{
// Shared by all forms of operator new. The allocation is noted once here, before the flag goes up,
// and a forced failure returns with the flag still down.
void* allocate (std::size_t size, std::size_t alignment)
{
    if (noteAllocation())
        return nullptr;

    insideOperatorNew = true;
    // Plain forms pass alignment 0 and so take the malloc branch. A size of 0 becomes 1 because
    // malloc (0) may return null, which allocateOrThrow would turn into bad_alloc.
    void* p = alignment > alignof (std::max_align_t) ? allocateAligned (size == 0 ? 1 : size, alignment)
                                                     : std::malloc (size == 0 ? 1 : size);
    insideOperatorNew = false;
    return p;
}

void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    if (void* p = allocate (size, alignment))
        return p;
    throw std::bad_alloc();
}
}

void* operator new (std::size_t size) { return allocateOrThrow (size, 0); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size, 0); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, static_cast<std::size_t> (a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, static_cast<std::size_t> (a)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, static_cast<std::size_t> (a));
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, static_cast<std::size_t> (a));
}

// Every form of delete can end in free because malloc and the aligned allocators both return
// blocks that free accepts; size and alignment are not needed.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#if DRAVIK_PROBE_LOCKS
namespace
{
using LockFunction = int (*) (pthread_mutex_t*);

// The next definition after this binary's own (the C library's, or a sanitizer's in front of it), found on
// first use; the loader's lookup takes its locks without coming back here.
template <typename Function>
Function next (Function& cached, const char* name)
{
    // Two threads may both find null and look the name up; they then store the same address, so no
    // lock is needed.
    auto f = __atomic_load_n (&cached, __ATOMIC_ACQUIRE);
    if (f == nullptr)
    {
        f = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        __atomic_store_n (&cached, f, __ATOMIC_RELEASE);
    }
    return f;
}

LockFunction nextLock = nullptr;
LockFunction nextTryLock = nullptr;

using RandomFunction = int (*)();
RandomFunction nextRand = nullptr;
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* m)
{
    // Counted before the call, so a lock that has to wait still counts once.
    if (counting)
        ++lockCount;
    return next (nextLock, "pthread_mutex_lock") (m);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* m)
{
    // An attempt counts even if the mutex turns out to be busy.
    if (counting)
        ++lockCount;
    return next (nextTryLock, "pthread_mutex_trylock") (m);
}

// The C library's generator locks its shared state with glibc's own lock, which pthread_mutex_lock does not see.
extern "C" int rand()
{
    if (counting)
        ++lockCount;
    return next (nextRand, "rand")();
}
#endif

void AudioThreadProbe::start()
{
    // Resets this thread's totals before counting begins; an armed failure and its own counter are
    // left alone.
    allocationCount = 0;
    lockCount = 0;
    counting = true;
}

// The totals stay readable after this, until the next start() on the same thread.
void AudioThreadProbe::stop() { counting = false; }
int AudioThreadProbe::allocations() { return allocationCount; }
int AudioThreadProbe::locks() { return lockCount; }

// Lets a caller tell a lock count of zero from a build in which locks are not counted at all.
bool AudioThreadProbe::countsLocks()
{
#if DRAVIK_PROBE_LOCKS
    return true;
#else
    return false;
#endif
}

// Arms a failure on the calling thread, numbered from 0 from this call on; a negative index
// disarms it.
void AudioThreadProbe::failAllocation (int index)
{
    failIndex = index;
    seenSinceArmed = 0;
}

// Includes the failed allocation itself. With index 5 armed, a result of 5 means the failure was
// not reached, while 6 or more means it happened.
int AudioThreadProbe::allocationsSinceFailureArmed() { return seenSinceArmed; }
