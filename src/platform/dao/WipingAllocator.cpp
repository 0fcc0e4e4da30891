#include "platform/dao/WipingAllocator.h"

#include "platform/dao/RegularFileVfs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sodium.h>
#include <sqlite3.h>

namespace dao::detail {

namespace {

// Each block carries its size in front, in a header that keeps the block 16-byte aligned.
constexpr std::size_t kHeader = 16;

std::size_t& sizeOf(void* block)
{
    return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeader);
}

void* wipingMalloc(int bytes)
{
    const std::size_t size = bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
    auto* raw = static_cast<char*>(std::malloc(size + kHeader));
    if (!raw)
        return nullptr;
    *reinterpret_cast<std::size_t*>(raw) = size;
    return raw + kHeader;
}

void wipingFree(void* block)
{
    if (!block)
        return;
    sodium_memzero(block, sizeOf(block));
    std::free(static_cast<char*>(block) - kHeader);
}

int wipingSize(void* block)
{
    return block ? static_cast<int>(sizeOf(block)) : 0;
}

// Always moves, so the old block is wiped rather than left behind by the C library's realloc.
void* wipingRealloc(void* block, int bytes)
{
    if (!block)
        return wipingMalloc(bytes);
    void* moved = wipingMalloc(bytes);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, std::min(sizeOf(block), sizeOf(moved)));
    wipingFree(block);
    return moved;
}

int roundUp(int bytes)
{
    return (bytes + 7) & ~7;
}

int init(void*)
{
    return SQLITE_OK;
}

void shutdown(void*) {}

} // namespace

void installWipingAllocator()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const sqlite3_mem_methods methods{wipingMalloc, wipingFree, wipingRealloc, wipingSize,
                                                 roundUp,      init,       shutdown,      nullptr};
        // SQLITE_MISUSE when the engine is in use already: it then keeps its own allocator.
        (void)sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
        installRegularFileVfs();
    });
}

} // namespace dao::detail
