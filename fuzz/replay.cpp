// Runs a fuzz target once over every file of the folders named on the command line: its seeds
// and what the fuzzer once found. A finding that comes back fails here as it did under the fuzzer:
// a sanitizer report, a broken promise (a trap) or a test timeout.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> folders;

std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzReplay, EveryFileOfTheFolders)
{
    ASSERT_FALSE(folders.empty());
    std::size_t replayed = 0;
    for (const std::filesystem::path& folder : folders) {
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            // Printed first: a trap ends the process before any test output.
            std::cerr << "replaying " << entry.path().string() << '\n';
            const std::string bytes = contents(entry.path());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (int i = 1; i < argc; ++i)
        folders.emplace_back(argv[i]);
    return RUN_ALL_TESTS();
}
