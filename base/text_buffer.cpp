/*
 * Owns anonymous memory mapped straight from the system and asks for large pages where the
 * platform offers them. A buffer is mapped once, handed on by moving, and unmapped by its last
 * holder. The advice has to come before the memory is first written, as pages are chosen when they
 * are touched.
 */
#include "base/text_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include <utility>

namespace tallyrig {

TextBuffer::TextBuffer(std::size_t capacity) {
    // mmap refuses a length of zero, so an empty buffer maps one byte: its data() is non-null,
    // which tells it from a failed mapping.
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

// Emptying other keeps its destructor from unmapping memory that now belongs here.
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

namespace {

/// The whole pages inside [data, data + bytes): advice is given in whole pages only.
std::pair<char*, std::size_t> wholePages(void* data, std::size_t bytes) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    // Start rounded up, end rounded down: with 4096-byte pages, 10000 bytes from address 5000 give
    // 8192 to 12288, one page; 3000 bytes give none.
    const std::uintptr_t first = (from + page - 1) / page * page;
    const std::uintptr_t last = (from + bytes) / page * page;
    if (last <= first) return {nullptr, 0};
    return {reinterpret_cast<char*>(first), static_cast<std::size_t>(last - first)};
}

}  // namespace

void adviseLargePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto [first, size] = wholePages(data, bytes);
    if (size >= (std::size_t{4} << 20)) ::madvise(first, size, MADV_HUGEPAGE);
#endif
}

}  // namespace tallyrig
