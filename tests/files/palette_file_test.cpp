#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "files/scratch_directory.h"
#include "files/text_file.h"
#include "support/end_state.h"

namespace {

using files::FileMode;
using files_testing::Bytes;
using files_testing::BytesOf;
using runtime::ErrorCode;
using testing_end::Code;
using testing_end::EndStateOf;
using testing_end::kReturned;

// The file saved from the start-up table, entry i = i.
const Bytes kStartUpPaletteFile = {0x30, 0x0D, 0x0A, 0x31, 0x0D, 0x0A, 0x32, 0x0D, 0x0A, 0x33, 0x0D, 0x0A, 0x34, 0x0D,
                                   0x0A, 0x35, 0x0D, 0x0A, 0x36, 0x0D, 0x0A, 0x37, 0x0D, 0x0A, 0x38, 0x0D, 0x0A, 0x39,
                                   0x0D, 0x0A, 0x31, 0x30, 0x0D, 0x0A, 0x31, 0x31, 0x0D, 0x0A, 0x31, 0x32, 0x0D, 0x0A,
                                   0x31, 0x33, 0x0D, 0x0A, 0x31, 0x34, 0x0D, 0x0A, 0x31, 0x35, 0x0D, 0x0A};

// Entry i is i, so the saved text has ten one-digit and six two-digit lines, each with a two-byte
// ending: 10 * 3 + 6 * 4 = 54 bytes.
std::vector<float> StartUpTable() {
  std::vector<float> table(16);
  std::iota(table.begin(), table.end(), 0.0f);
  return table;
}

struct Loaded {
  std::vector<float> values;  // those read before the end
  int endState = kReturned;
};

// The load loop of the editor: 16 numbers from file number 1.
Loaded LoadNumbers(std::string_view name, int count = 16) {
  // The result lives outside the lambda so that values read before an error survive it. An item
  // that fails adds no value, and the error also skips CloseFile, which leaves number 1 open.
  Loaded loaded;
  loaded.endState = EndStateOf([&] {
    files::OpenFile(name, 1, FileMode::Input);
    for (int i = 0; i < count; ++i) loaded.values.push_back(files::ReadNumberItem(1));
    files::CloseFile(1);
  });
  return loaded;
}

// The closing call is part of the save: the new text replaces the old file only there, and a file
// left unclosed can still be abandoned with its old contents intact.
int SaveNumbers(std::string_view name, const std::vector<float>& values) {
  return EndStateOf([&] {
    files::OpenFile(name, 1, FileMode::Output);
    for (float value : values) files::WriteNumberLine(1, value);
    files::CloseFile(1);
  });
}

class PaletteFile : public files_testing::ScratchDirectory {};

TEST_F(PaletteFile, TheStartUpTableSavesAsTheKnown54BytesAndLoadsBack) {
  ASSERT_EQ(SaveNumbers("pal", StartUpTable()), kReturned);
  EXPECT_EQ(Entries(), std::vector<std::string>{"PAL"});
  EXPECT_EQ(ReadHostFile("PAL"), kStartUpPaletteFile);

  Loaded loaded = LoadNumbers("PAL");
  EXPECT_EQ(loaded.endState, kReturned);
  EXPECT_EQ(loaded.values, StartUpTable());
}

// Whole numbers get no decimal point, a fraction below one has no zero before its point, and
// positive numbers get no leading blank.
TEST_F(PaletteFile, NegativeAndFractionalValuesAreWrittenAsDataText) {
  ASSERT_EQ(SaveNumbers("vals.txt", {-1.0f, 0.5f, 63.0f}), kReturned);
  EXPECT_EQ(ReadHostFile("VALS.TXT"), BytesOf("-1\r\n.5\r\n63\r\n"));
}

TEST_F(PaletteFile, SavingOverALongerFileLeavesExactlyTheNewText) {
  WriteHostFile("PAL", std::string(1000, 'x'));
  ASSERT_EQ(SaveNumbers("PAL", StartUpTable()), kReturned);
  EXPECT_EQ(ReadHostFile("PAL"), kStartUpPaletteFile);
  EXPECT_EQ(Entries(), std::vector<std::string>{"PAL"});  // no temporary file left over
}

TEST_F(PaletteFile, TextsThatHoldTheSixteenNumbersLoadLikeTheSavedFile) {
  // The fourth text goes on after the sixteenth number, but 99 and zz are not reached because the
  // loop stops at 16. In the last one the literal is split after \x1A, since the escape would
  // otherwise take the following digits as part of itself.
  const std::vector<std::string> texts = {
      // clang-format off
      "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n",
      "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\r\n",
      "0 1,2\r3\r\n4 , 5\r\n6,7,8 9\r\n10\r11\r12\r13\r14\r15",  // mixed, with bare carriage returns
      "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n99\r\nzz",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one text, split only to end the \x1A escape before 99
      "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n\x1A" "99",
      // clang-format on
  };
  for (const std::string& text : texts) {
    WriteHostFile("PAL", text);
    Loaded loaded = LoadNumbers("pal");
    EXPECT_EQ(loaded.endState, kReturned) << text;
    EXPECT_EQ(loaded.values, StartUpTable()) << text;
  }
}

// The second line end directly follows the first, so the item between them is empty and reads as 0
// instead of being skipped.
TEST_F(PaletteFile, AnEmptyLineIsTheNumberZero) {
  WriteHostFile("PAL", "5\r\n\r\n6\r\n");
  Loaded loaded = LoadNumbers("PAL", 3);
  EXPECT_EQ(loaded.endState, kReturned);
  EXPECT_EQ(loaded.values, (std::vector<float>{5, 0, 6}));
}

struct FailingLoad {
  std::string text;
  std::vector<float> valuesBefore;
  ErrorCode error;
};

// LoadNumbers asks for 16 items, so ten good lines fail at the eleventh. In "7\x1A,8" the byte 26
// completes the 7 and hides the rest. 1E39 is beyond the largest float, about 3.4E38, and so
// overflows. The values before the failing item must still be there.
TEST_F(PaletteFile, ShortOrBadTextsFailAfterTheValuesBeforeThem) {
  const std::vector<FailingLoad> cases = {
      // clang-format off
      {"0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       ErrorCode::InputPastEndOfFile},
      // Line feeds alone do not end an item: the first takes the whole text.
      {"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n",
       {static_cast<float>(123456789101112131415.0)}, ErrorCode::InputPastEndOfFile},
      // A byte 26 ends the data where it stands.
      {"0\r\n1\r\n\x1A" "2\r\n3\r\n", {0, 1}, ErrorCode::InputPastEndOfFile},
      // clang-format on
      {"7\x1A,8", {7}, ErrorCode::InputPastEndOfFile},
      {"", {}, ErrorCode::InputPastEndOfFile},
      {"1,1E39", {1}, ErrorCode::Overflow},
      {"1,2,5.5%", {1, 2}, ErrorCode::TypeMismatch},
  };
  for (const FailingLoad& c : cases) {
    WriteHostFile("PAL", c.text);
    Loaded loaded = LoadNumbers("PAL");
    EXPECT_EQ(loaded.endState, Code(c.error)) << c.text;
    EXPECT_EQ(loaded.values, c.valuesBefore) << c.text;
    // The failed load left number 1 open, and the next round could not open it again.
    files::CloseAllFiles();
  }
}

TEST_F(PaletteFile, ItemsAcrossTheEdgeOfThe512ByteBufferReadWhole) {
  // "123" straddles bytes 511 and 512; the "4" after the ending blank is the
  // first byte of the third buffer and is given back for the next item.
  std::string text = std::string(510, ' ') + "123" + std::string(1024 - 513 - 1, ' ') + " 4,5";
  // Guards the layout: 510 blanks and "123" make 513 bytes, 510 more blanks reach 1023, and the
  // blank before the 4 fills byte 1023, the last of the second 512-byte block.
  ASSERT_EQ(text[1024], '4');
  WriteHostFile("PAL", text);
  Loaded loaded = LoadNumbers("PAL", 3);
  EXPECT_EQ(loaded.endState, kReturned);
  EXPECT_EQ(loaded.values, (std::vector<float>{123, 4, 5}));
}

TEST_F(PaletteFile, MoreThanABufferfulIsWrittenInFull) {
  std::vector<float> values(300);
  std::string expected;
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<float>(i);
    expected += std::to_string(i) + "\r\n";
  }
  // The 300 lines have 790 digits and 600 line-end bytes, 1390 in all, so the text spans more than
  // two 512-byte blocks. The check keeps that true if the count is changed.
  ASSERT_GT(expected.size(), 1024u);
  ASSERT_EQ(SaveNumbers("MANY", values), kReturned);
  EXPECT_EQ(ReadHostFile("MANY"), BytesOf(expected));
}

TEST_F(PaletteFile, NamesAndNumbersAreChecked) {
  EXPECT_EQ(EndStateOf([] { files::OpenFile("", 1, FileMode::Output); }), Code(ErrorCode::BadFileNameOrNumber));
  EXPECT_EQ(EndStateOf([] { files::OpenFile("", 1, FileMode::Input); }), Code(ErrorCode::BadFileNameOrNumber));
  EXPECT_EQ(EndStateOf([] { files::OpenFile("a.b.c", 1, FileMode::Output); }), Code(ErrorCode::BadFileName));
  EXPECT_EQ(EndStateOf([] { files::OpenFile(".pal", 1, FileMode::Input); }), Code(ErrorCode::BadFileName));
  EXPECT_EQ(EndStateOf([] { files::OpenFile("PAL", 0, FileMode::Output); }), Code(ErrorCode::BadFileNameOrNumber));
  EXPECT_EQ(EndStateOf([] { files::OpenFile("PAL", 256, FileMode::Output); }), Code(ErrorCode::BadFileNameOrNumber));
  EXPECT_EQ(EndStateOf([] { files::OpenFile("LPT1:", 1, FileMode::Output); }), Code(ErrorCode::IllegalFunctionCall));
  // A refused open must leave no file behind, even in Output mode.
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(PaletteFile, AnOpenNumberOrAnOutputNameCannotBeOpenedTwice) {
  files::OpenFile("PAL", 1, FileMode::Output);
  EXPECT_EQ(EndStateOf([] { files::OpenFile("OTHER", 1, FileMode::Output); }), Code(ErrorCode::FileAlreadyOpen));
  // The lower-case name resolves to the same PAL that number 1 is writing, so a different file
  // number does not help.
  EXPECT_EQ(EndStateOf([] { files::OpenFile("pal", 2, FileMode::Output); }), Code(ErrorCode::FileAlreadyOpen));
  files::CloseFile(1);
  files::CloseFile(1);    // no longer open: passed over
  files::CloseFile(200);  // never opened
  // Opening number 0 is an error, but closing it is passed over like any number that is not open.
  files::CloseFile(0);
  EXPECT_EQ(ReadHostFile("PAL"), Bytes{});
}

// The two errors are distinct: an open number used against its mode gives BadFileMode, while a
// number that is not open, whether never opened or already closed, gives BadFileNameOrNumber.
TEST_F(PaletteFile, AFileIsReadOnlyInTheModeItWasOpenedIn) {
  WriteHostFile("PAL", "1\r\n");
  files::OpenFile("PAL", 1, FileMode::Input);
  EXPECT_EQ(EndStateOf([] { files::WriteNumberLine(1, 5); }), Code(ErrorCode::BadFileMode));
  EXPECT_EQ(EndStateOf([] { files::ReadNumberItem(2); }), Code(ErrorCode::BadFileNameOrNumber));
  files::CloseFile(1);
  EXPECT_EQ(EndStateOf([] { files::ReadNumberItem(1); }), Code(ErrorCode::BadFileNameOrNumber));
}

TEST_F(PaletteFile, AMissingFileIsNotFoundAndSavingCreatesIt) {
  EXPECT_EQ(LoadNumbers("pal").endState, Code(ErrorCode::FileNotFound));
  // The failed load must not have created the file it looked for.
  EXPECT_EQ(Entries(), std::vector<std::string>{});
  ASSERT_EQ(SaveNumbers("mypalette", StartUpTable()), kReturned);
  EXPECT_EQ(Entries(), std::vector<std::string>{"MYPALETT.E"});
  EXPECT_EQ(LoadNumbers("MYPALETT.E").values, StartUpTable());
}

TEST_F(PaletteFile, ClosingEveryFileAbandonsAnUnfinishedSave) {
  // Taken before anything is opened; the same value after CloseAllFiles shows that the descriptors
  // of both files were given back.
  const int freeAtStart = files_testing::LowestFreeDescriptor();
  WriteHostFile("PAL", "old text");
  WriteHostFile("IN", "1,2");
  files::OpenFile("PAL", 1, FileMode::Output);
  files::WriteNumberLine(1, 7);
  files::OpenFile("IN", 2, FileMode::Input);
  EXPECT_EQ(files::ReadNumberItem(2), 1.0f);
  files::CloseAllFiles();
  EXPECT_EQ(files_testing::LowestFreeDescriptor(), freeAtStart);
  EXPECT_EQ(ReadHostFile("PAL"), BytesOf("old text"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"IN", "PAL"}));
  // Both numbers are free again.
  files::OpenFile("IN", 1, FileMode::Input);
  // Here CloseFile ends the save, so PAL becomes empty although nothing was written. CloseAllFiles
  // above kept the old text in spite of a written line.
  files::OpenFile("PAL", 2, FileMode::Output);
  files::CloseFile(2);
  files::CloseFile(1);
  EXPECT_EQ(ReadHostFile("PAL"), Bytes{});
}

}  // namespace

namespace {

// Runs far longer than the file buffer, which the reading passes over in
// bulk, read as the item rules read them one byte at a time: blanks before
// and after an item are skipped, NULs inside one dropped, and a byte 26 ends
// the file wherever it stands.
TEST_F(PaletteFile, LongRunsOfBlanksAndNulsReadByTheItemRules) {
  const std::string nuls(70000, '\0');
  const std::string blanks(100000, ' ');
  // NULs and blanks differ when nothing else follows: a run of NULs still forms an item, with
  // value 0, while blanks alone form none, so blanks before a byte 26 give no value at all. The
  // lengths 65535 and 65536 put the deciding byte on either side of a 64 KiB edge.
  struct Case {
    std::string what, text;
    std::vector<float> values;  // before "Input past end of file"
  } cases[] = {
      {"NULs, then a number", nuls + "5\r\n", {5}},
      {"NULs inside a number", "1" + nuls + "2\r\n", {12}},
      {"a megabyte of NULs is one empty item", std::string(1 << 20, '\0'), {0}},
      {"NULs ended by a byte 26", std::string(600, '\0') + "\x1A" + "9\r\n", {0}},
      {"blanks around items", blanks + "7" + blanks + ",8\r\n", {7, 8}},
      {"blanks, then the next item", "7" + blanks + "8", {7, 8}},
      {"blanks, then a line end", "4" + blanks + "\r\n5", {4, 5}},
      {"blanks to the end of a large piece", std::string(65536, ' ') + "3", {3}},
      {"blanks, then a byte 26", std::string(65535, ' ') + "\x1A" + "3", {}},
  };
  for (const Case& c : cases) {
    WriteHostFile("P", c.text);
    Loaded loaded = LoadNumbers("P");
    EXPECT_EQ(loaded.values, c.values) << c.what;
    // Every text has fewer than the 16 items asked for, so each load must end at the end of the
    // file.
    EXPECT_EQ(loaded.endState, Code(ErrorCode::InputPastEndOfFile)) << c.what;
    files::CloseAllFiles();
  }
}

// Bytes this process has read so far, through any call.
long long BytesReadSoFar() {
  // On Linux this file lists names with values; rchar counts the bytes that read calls returned,
  // including those served from the cache. The result is -1 where the file or the field is absent.
  std::ifstream io("/proc/self/io");
  std::string field;
  long long value = -1;
  while (io >> field >> value)
    if (field == "rchar:") return value;
  return -1;
}

// A file of `size` bytes, all a hole but the pieces written at their offsets.
void MakeSparseFile(const std::string& path, off_t size, const std::vector<std::pair<off_t, std::string>>& pieces) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  // Extending an empty file this way stores no data: the new range reads as NULs, and where the
  // file system supports it stays a hole.
  ASSERT_EQ(ftruncate(file, size), 0);
  for (const auto& [offset, text] : pieces)
    ASSERT_EQ(pwrite(file, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
  close(file);
}

// A hole of a sparse file holds NULs, which the item rules pass over: it is
// passed over unread, with the values and the end exactly as if read.
TEST_F(PaletteFile, TheHolesOfASparseFileArePassedOverUnread) {
  // 2 GiB, shifted as off_t because the result does not fit a 32-bit int.
  constexpr off_t kSize = off_t{2} << 30;
  {
    MakeSparseFile("PROBE", kSize, {});
    const int probe = open("PROBE", O_RDONLY | O_CLOEXEC);
    // The probe file is all hole, so a file system that tracks holes finds no data and lseek
    // returns -1. One that does not reports data at offset 0, and the test is skipped.
    const off_t firstData = lseek(probe, 0, SEEK_DATA);
    close(probe);
    if (firstData >= 0) GTEST_SKIP() << "this file system does not tell where the holes of a file are";
  }
  // Without this check two failed readings of -1 would differ by 0 and pass the limit below.
  ASSERT_GE(BytesReadSoFar(), 0) << "no /proc/self/io";
  // The pieces at kSize - 3 are three bytes long and end exactly at the end of the file. In the
  // last case the hole after the 4 is itself an empty item, which gives the third value, 0.
  struct Case {
    std::string what;
    std::vector<std::pair<off_t, std::string>> pieces;
    std::vector<float> values;  // before "Input past end of file"
  } cases[] = {
      {"nothing but a hole is one empty item", {}, {0}},
      {"a hole, then a number at the end", {{kSize - 3, "5\r\n"}}, {5}},
      {"a hole inside a number", {{0, "1"}, {kSize - 3, "2\r\n"}}, {12}},
      {"numbers around a hole", {{0, "3\r\n"}, {kSize / 2, "4\r\n"}}, {3, 4, 0}},
  };
  for (const Case& c : cases) {
    MakeSparseFile("P", kSize, c.pieces);
    // The counter only grows, so the difference covers this load alone. The limit of 1 MiB leaves
    // room for ordinary block reads but is far below the 2 GiB that reading the holes would take.
    const long long before = BytesReadSoFar();
    Loaded loaded = LoadNumbers("P");
    const long long read = BytesReadSoFar() - before;
    EXPECT_EQ(loaded.values, c.values) << c.what;
    EXPECT_EQ(loaded.endState, Code(ErrorCode::InputPastEndOfFile)) << c.what;
    EXPECT_LT(read, 1 << 20) << c.what << ": the holes were read";
    files::CloseAllFiles();
  }
}

}  // namespace
