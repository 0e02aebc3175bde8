/*
 * Large blocks borrow one buffer kept per thread while it is free; other non-empty requests get
 * their own malloc, freed on destruction.
 */
#include "curvopassblock_p.h"

#include <cstdlib>
#include <new>

namespace {

struct KeptBlock
{
    unsigned char *data = nullptr;
    std::size_t size = 0;
    bool inUse = false;
    ~KeptBlock() { std::free(data); }
};

KeptBlock &kept()
{
    thread_local KeptBlock k;
    return k;
}

} // namespace

CurvoPassBlock::CurvoPassBlock(std::size_t bytes) : m_size(bytes)
{
    KeptBlock &k = kept();
    if (bytes == 0)
        return;
    if (bytes > MaxReleasedBytes && !k.inUse) {
        if (k.size < bytes) {
            std::free(k.data);
            k.data = static_cast<unsigned char *>(std::malloc(bytes));
            // Size 0 after a failed malloc makes the next large request allocate again.
            k.size = k.data ? bytes : 0;
            if (!k.data)
                throw std::bad_alloc();
        }
        k.inUse = true;
        m_data = k.data;
        m_kept = true;
        return;
    }
    m_data = static_cast<unsigned char *>(std::malloc(bytes));
    if (!m_data)
        throw std::bad_alloc();
}

CurvoPassBlock::~CurvoPassBlock()
{
    // kept() is per thread, so destruction must happen on the constructing thread.
    if (m_kept)
        kept().inUse = false;
    else
        std::free(m_data);
}
