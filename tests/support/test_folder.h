// A folder of one test's own, fresh and empty when the test starts and gone with everything in
// it when the test ends, so a failed run leaves nothing for the next one to trip over. While it
// lives, XDG_RUNTIME_DIR points into it: the program's working folder and Qt's runtime files are
// the test's alone, even when ctest runs tests side by side.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    // A folder of that name inside, made empty.
    std::filesystem::path folder(const std::filesystem::path& name) const;
    std::filesystem::path runtimeDir() const { return path_ / "runtime"; }

private:
    std::filesystem::path path_;
    std::optional<std::string> previousRuntimeDir_;
};
