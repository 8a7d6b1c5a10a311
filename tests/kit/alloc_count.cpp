/*
 * Replaces global operator new and delete and, outside AddressSanitizer builds, malloc, calloc and
 * realloc, so that every request bumps an atomic counter and may raise the largest size seen. The
 * C functions forward to glibc's __libc_ entry points. Operator new gets its memory from
 * std::malloc, which resolves to the counting malloc here, so each non-aligned new also adds one
 * to Mallocs. Aligned new uses aligned_alloc, which is not counted here, and every delete goes to
 * free. The alloccount functions only read or reset these atomics.
 */
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_news{0};
std::atomic<long> g_mallocs{0};
std::atomic<size_t> g_largest{0};

void Note(size_t size)
{
    size_t seen = g_largest.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads seen, so the loop ends once another thread has
    // stored a size at least this large or this store succeeds; the weak form can fail spuriously,
    // hence the loop.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
}

void* New(size_t size)
{
    g_news.fetch_add(1, std::memory_order_relaxed);
    Note(size);
    // A zero-byte new still asks malloc for one byte, so it gets a distinct non-null pointer; a
    // null result becomes bad_alloc, as operator new requires.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* NewAligned(size_t size, std::align_val_t align)
{
    g_news.fetch_add(1, std::memory_order_relaxed);
    Note(size);
    size_t alignment = static_cast<size_t>(align);
    // aligned_alloc wants the size to be a multiple of the alignment: 100 bytes at 64 become 128,
    // and 0 bytes become one whole alignment.
    size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded ? rounded : alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// glibc's allocator under its own names; ours only count on the way.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t size)
{
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    Note(size);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    Note(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* old, size_t size)
{
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    Note(size);
    return __libc_realloc(old, size);
}
}
#endif

void* operator new(size_t size) { return New(size); }
void* operator new[](size_t size) { return New(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn New's bad_alloc into nullptr.
    try { return New(size); } catch (...) { return nullptr; }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try { return New(size); } catch (...) { return nullptr; }
}
void* operator new(size_t size, std::align_val_t align) { return NewAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return NewAligned(size, align); }
// Every delete form calls free, which releases both malloc and aligned_alloc memory; the size and
// alignment arguments are not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace alloccount {

long News() { return g_news.load(); }
long Mallocs() { return g_mallocs.load(); }
bool CountsMalloc()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}
void ResetLargest() { g_largest.store(0); }
size_t Largest() { return g_largest.load(); }

}  // namespace alloccount
