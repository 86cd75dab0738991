#pragma once

#include <QByteArrayView>

// Bytes in memory pages of their own, given back to the system the moment they go. Replace
// All's pieces are written on a worker and freed on the window's thread; freed through the
// allocator, their memory would stay with the worker's arena, where the editor's own
// allocations of the same moment (the undo copies of the text) could not reuse it, and the
// process would hold the new text twice over.
class OwnPages
{
public:
    OwnPages() = default;
    // A copy of bytes; throws std::bad_alloc when the system has no pages to give.
    explicit OwnPages(QByteArrayView bytes);
    ~OwnPages();
    OwnPages(OwnPages &&other) noexcept;
    OwnPages &operator=(OwnPages &&other) noexcept;
    OwnPages(const OwnPages &) = delete;
    OwnPages &operator=(const OwnPages &) = delete;

    QByteArrayView bytes() const { return {m_data, m_size}; }
    qsizetype size() const { return m_size; }

private:
    void release();

    char *m_data = nullptr;
    qsizetype m_size = 0;
};
