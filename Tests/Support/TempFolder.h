// A folder of a test's own, removed with everything in it at the end,
// whatever the test's outcome.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

// It lies under the temporary directory unless `under` names another parent:
// a program the test runs goes under the build tree, since the temporary
// directory may be mounted noexec.
class TempFolder
{
public:
    explicit TempFolder(const std::string& name, const std::filesystem::path& under = std::filesystem::temp_directory_path())
        : m_path(under / ("halcyra-" + name + "-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
