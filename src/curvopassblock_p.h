#ifndef CURVOPASSBLOCK_P_H
#define CURVOPASSBLOCK_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the Curvo API. It exists for the library's own files and for
// its tests, and may change from version to version without notice.
//

#include "curvo_export.h"

#include <QtCore/QtGlobal>

#include <cstddef>

// The memory one paint pass needs for each of its points (mapped centres, the mask's
// squares, the markers' plan, the bands' lists), in one block taken when the pass starts
// and handed back when it ends: a painted plot keeps nothing in proportion to its points
// beyond the points themselves.
//
// One block, not an array for each use: glibc serves a block of the size it last took
// back from its free memory, while several blocks handed back together return that memory
// to the system, which faults every page in anew at the next pass (some microseconds for
// each 4 KiB, more than the pass's own work on them). A pass may take a second, smaller
// block while it holds one and hand it back first. Blocks above MaxReleasedBytes, which
// glibc maps afresh every time, stay with the thread for its next pass instead.
class CURVO_EXPORT CurvoPassBlock
{
public:
    // glibc's largest dynamic mmap threshold on 64-bit systems (32 MiB).
    static constexpr std::size_t MaxReleasedBytes = std::size_t(32) << 20;

    explicit CurvoPassBlock(std::size_t bytes);
    ~CurvoPassBlock();

    std::size_t size() const { return m_size; }
    // The block from byte offset on, as an array of T (trivially copyable, aligned to 16).
    template <typename T>
    T *at(std::size_t offset = 0) const
    {
        return reinterpret_cast<T *>(m_data + offset);
    }
    // Rounds bytes up to the alignment of every array in a block.
    static constexpr std::size_t aligned(std::size_t bytes) { return (bytes + 15) & ~std::size_t(15); }

private:
    Q_DISABLE_COPY(CurvoPassBlock)
    unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
    bool m_kept = false; // the thread's kept block, not one of its own
};

#endif // CURVOPASSBLOCK_P_H
