// A folder of a test's own, removed with everything in it at the end,
// whatever the test's outcome.
#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

// It lies under the temporary directory unless `under` names another parent:
// a program the test runs goes under the build tree, since the temporary
// directory may be mounted noexec. Its name is new to the parent (mkdtemp), so
// neither another run at the same time nor a leftover that another user cannot
// let go of is in its way, and it never removes a folder it did not make.
class TempFolder
{
public:
    explicit TempFolder(const std::string& name, const std::filesystem::path& under = std::filesystem::temp_directory_path())
    {
        std::string pattern = (under / ("halcyra-" + name + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::filesystem::filesystem_error("cannot make a folder of the test's own", pattern,
                                                    std::error_code(errno, std::generic_category()));
        m_path = pattern;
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
