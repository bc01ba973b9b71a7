// A fresh directory per test, made the current directory: the program's
// drive C:. Helpers reach its files directly through the host, as another
// program would.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "support/test_host.h"

namespace files_testing {

using Bytes = std::vector<std::uint8_t>;

// Bytes above 127 keep their bits and NULs inside the view are copied, since its length, not a
// terminator, sets the end.
inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

class ScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_host::InstallTestHost();
    original_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-files-XXXXXX").string();
    // mkdtemp fills in the X's in place, so only after this call does pattern hold the real path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::filesystem::current_path(directory_);
  }

  void TearDown() override {
    // File numbers outlive a test within the process, so one left open here would be refused as
    // already open in the next.
    files::CloseAllFiles();
    // Step out before the removal: the next SetUp asks for the current path, which fails in a
    // deleted directory.
    std::filesystem::current_path(original_);
    std::error_code ignored;
    // A test may have taken away its own rights to the directory; without them the entries could
    // not be removed.
    std::filesystem::permissions(directory_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(directory_, ignored);
  }

  static void WriteHostFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failure here returns from this helper only; the test is marked failed but runs on.
    ASSERT_TRUE(out.good()) << path;
  }
  static void WriteHostFile(const std::string& path, std::string_view text) { WriteHostFile(path, BytesOf(text)); }

  static Bytes ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file fails the test yet still returns, as empty bytes.
    EXPECT_TRUE(in.good()) << path << " is missing";
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The entries of a directory of the scratch area, sorted.
  std::vector<std::string> Entries(const std::string& subdirectory = ".") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_ / subdirectory))
      names.push_back(entry.path().filename().string());
    // The iterator's order is unspecified; sorting by byte lets tests compare with fixed lists,
    // ".x" before "A" before "a".
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::filesystem::path& Directory() const { return directory_; }

 private:
  std::filesystem::path original_;
  std::filesystem::path directory_;
};

// The lowest free descriptor: unchanged when an operation leaks none.
inline int LowestFreeDescriptor() {
  // open takes the lowest unused number: with 0 to 2 in use it gives 3, and 4 once something has
  // leaked 3.
  int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) close(fd);
  return fd;
}

}  // namespace files_testing
