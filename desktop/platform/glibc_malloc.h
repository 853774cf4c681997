#ifndef TARNVALE_DESKTOP_GLIBC_MALLOC_H_
#define TARNVALE_DESKTOP_GLIBC_MALLOC_H_

// TARNVALE_GLIBC_MALLOC is 1 where the program's blocks come from glibc's
// malloc, so that its tuning (mallopt, malloc_trim, mallinfo2) acts on them,
// and 0 elsewhere. A sanitizer that checks memory brings an allocator of its
// own: glibc's heap is then never set up, malloc_trim would set it up on
// first call without a lock (two worker threads at once crash there), and
// would trim a heap that holds nothing.

#include <cstdlib>  // defines __GLIBC__ on glibc

// g++ names its sanitizers in macros; clang answers __has_feature instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
#define TARNVALE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(hwaddress_sanitizer)
#define TARNVALE_SANITIZER_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(TARNVALE_SANITIZER_ALLOCATOR)
#define TARNVALE_GLIBC_MALLOC 1
#include <malloc.h>
#else
#define TARNVALE_GLIBC_MALLOC 0
#endif

#endif  // TARNVALE_DESKTOP_GLIBC_MALLOC_H_
