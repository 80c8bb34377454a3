/*
 * Makes a uniquely named folder under GoogleTest's temporary directory and points XDG_RUNTIME_DIR
 * at a private folder inside it. The destructor restores the variable, then deletes the tree. The
 * environment belongs to the whole process, so nested objects must end in reverse order.
 */
#include "test_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// The running test's name, so a folder left by a crash says whose it was.
std::string ownerName()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "no-test";
    // Parameterised tests have slashes in their names, which would read as folders:
    // "All/Suite.Name/0" becomes "All_Suite.Name_0".
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == ' '; }, '_');
    return name;
}

}  // namespace

TestFolder::TestFolder()
{
    std::string pattern = (std::filesystem::path(testing::TempDir()) / ("kitab-" + ownerName() + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    // mkdtemp has replaced the X's in pattern itself, so it now holds the real path.
    path_ = pattern;
    // Qt and the program both refuse a runtime folder that others may read.
    if (::mkdir(runtimeDir().c_str(), 0700) != 0)
        throw std::system_error(errno, std::generic_category(), "mkdir " + runtimeDir().string());
    // Left empty when the variable was unset, so the destructor unsets it again.
    if (const char* previous = std::getenv("XDG_RUNTIME_DIR"))
        previousRuntimeDir_ = previous;
    ::setenv("XDG_RUNTIME_DIR", runtimeDir().c_str(), 1);
}

TestFolder::~TestFolder()
{
    if (previousRuntimeDir_)
        ::setenv("XDG_RUNTIME_DIR", previousRuntimeDir_->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TestFolder::folder(const std::filesystem::path& name) const
{
    const std::filesystem::path inside = path_ / name;
    std::filesystem::remove_all(inside);
    std::filesystem::create_directories(inside);
    return inside;
}
