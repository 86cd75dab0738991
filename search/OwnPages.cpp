/*
 * Copies bytes into a private anonymous mapping and unmaps it when the object is destroyed or
 * assigned over. Moves hand the mapping over and leave the source empty. An empty input maps
 * nothing, and a failed mmap throws std::bad_alloc.
 */
#include "search/OwnPages.h"

#include <sys/mman.h>

#include <cstring>
#include <new>
#include <utility>

OwnPages::OwnPages(QByteArrayView bytes) : m_size(bytes.size())
{
    if (m_size == 0)
        return;
    void *pages = mmap(nullptr, std::size_t(m_size), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        m_size = 0;
        throw std::bad_alloc();
    }
    m_data = static_cast<char *>(pages);
    std::memcpy(m_data, bytes.data(), std::size_t(m_size));
}

OwnPages::~OwnPages()
{
    release();
}

OwnPages::OwnPages(OwnPages &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

OwnPages &OwnPages::operator=(OwnPages &&other) noexcept
{
    if (this != &other) {
        // The self-move check above keeps this from unmapping the very pages about to be taken
        // over.
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void OwnPages::release()
{
    // An empty object has no mapping, so munmap is never asked for zero bytes.
    if (m_data)
        munmap(m_data, std::size_t(m_size));
    m_data = nullptr;
    m_size = 0;
}
