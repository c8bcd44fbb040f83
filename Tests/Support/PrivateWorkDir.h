// Runs a whole test process in a working folder of its own, with the build's
// Data/ linked in. The play scene writes its score file ("data.txt") into the
// working folder; ctest runs test processes side by side, so tests that read
// or write that file would otherwise race each other and the end-to-end runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class PrivateWorkDir : public ::testing::Environment
{
public:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        home_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("halcyra-test-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::create_directory_symlink(home_ / "Data", dir_ / "Data");
        fs::current_path(dir_);
    }

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::current_path(home_, ec);
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path home_;
    std::filesystem::path dir_;
};
