/*
 * Gives tests a folder of their own and helpers that read and write whole files byte for byte.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tallyrig::testing {

/// A fresh folder for one test, removed with everything in it afterwards.
class ScopedDir {
public:
    // Must run inside a test, because the folder is named after it and the process. A second one
    // in the same test gets the same path, so the first has to be gone by then.
    ScopedDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("tallyrig-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                  info->name());
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScopedDir() {
        // A test may have taken away the write permission needed to empty the folder. The error
        // codes keep the destructor from throwing.
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    ScopedDir(const ScopedDir&) = delete;
    ScopedDir& operator=(const ScopedDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

    /// The names in the folder, sorted.
    std::vector<std::string> names() const { return namesIn(m_path); }
    /// The names in folder, sorted.
    static std::vector<std::string> namesIn(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path m_path;
};

// Gives an empty string for a missing file too, so existence needs its own check.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace tallyrig::testing
