#include "base/text_buffer.h"

#include <sys/mman.h>

#include <utility>

namespace tallyrig {

TextBuffer::TextBuffer(std::size_t capacity) {
    const std::size_t mapped = capacity == 0 ? 1 : capacity;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
#ifdef MADV_HUGEPAGE
    if (mapped >= (std::size_t{4} << 20)) ::madvise(p, mapped, MADV_HUGEPAGE);
#endif
    m_data = static_cast<char*>(p);
    m_capacity = capacity;
    m_mapped = mapped;
}

TextBuffer::~TextBuffer() { release(); }

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

void TextBuffer::release() {
    if (m_data != nullptr) ::munmap(m_data, m_mapped);
    m_data = nullptr;
    m_capacity = m_mapped = 0;
}

}  // namespace tallyrig
