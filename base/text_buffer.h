#pragma once

#include <cstddef>

namespace tallyrig {

/// Memory for a whole log file, taken from the system in one piece (in large pages where
/// it can), so that reading a big file does not pay a page fault every 4 KiB.
class TextBuffer {
public:
    TextBuffer() = default;
    /// Empty (data() null) when the memory cannot be had.
    explicit TextBuffer(std::size_t capacity);
    ~TextBuffer();
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    char* data() const { return m_data; }
    std::size_t capacity() const { return m_capacity; }

private:
    void release();
    char* m_data = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_mapped = 0;
};

/// Asks for large pages for the memory of [data, data + bytes), taken but not yet written
/// (a big vector's reserved room): far fewer faults when it is first written. Advice only.
void adviseLargePages(void* data, std::size_t bytes);

}  // namespace tallyrig
