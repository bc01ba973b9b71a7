/*
 * Checks how a typed file name becomes a full name on drive C, or which error ends the program
 * when it is refused. Accepted names are resolved directly and compared as text, while refused
 * ones go through EndStateOf, which turns the ending into a number to compare with Code. Two
 * tables hold the naming rules, and the length tests build names of an exact size to meet the
 * limits from both sides. The test host is installed before a name is resolved, because a refusal
 * ends through the run-time.
 */
#include "files/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/end_state.h"
#include "support/test_host.h"

namespace {

using files::NameUse;
using files::ResolveFileName;
using runtime::ErrorCode;
using testing_end::EndStateOf;

constexpr int Code(ErrorCode code) { return static_cast<int>(code); }

struct NameCase {
  std::string typed;
  // Decides whether a name without an extension gets .TVK: "pal" as a palette file stays PAL, and
  // "face" as an image file becomes FACE.TVK.
  NameUse use;
  std::string fullName;
};

class NameRules : public ::testing::TestWithParam<NameCase> {
 protected:
  void SetUp() override { testing_host::InstallTestHost(); }
};

TEST_P(NameRules, MakeTheFullName) {
  const NameCase& c = GetParam();
  EXPECT_EQ(ResolveFileName(c.typed, c.use), c.fullName) << "typed: " << c.typed;
}

// A part keeps at most 8 characters before its dot and 3 after, and the rest is dropped: the 16
// letters of "abcdefghijklmnop" give ABCDEFGH.IJK and lose the last five. A dot with nothing after
// it counts as an extension, so "FACE." gets no .TVK. Both slashes separate parts, "." is skipped,
// and ".." removes the part before it, which is why "b*" is missing from the last full name.
INSTANTIATE_TEST_SUITE_P(Names, NameRules,
                         ::testing::Values(NameCase{"FACE", NameUse::ImageFile, "C:\\FACE.TVK"},
                                           NameCase{"face", NameUse::ImageFile, "C:\\FACE.TVK"},
                                           NameCase{"FACE.PIC", NameUse::ImageFile, "C:\\FACE.PIC"},
                                           // The 9th character begins the extension, so nothing is appended.
                                           NameCase{"MYIMAGEFILE", NameUse::ImageFile, "C:\\MYIMAGEF.ILE"},
                                           NameCase{"mypalette", NameUse::PaletteFile, "C:\\MYPALETT.E"},
                                           NameCase{"pal", NameUse::PaletteFile, "C:\\PAL"},
                                           NameCase{"PAL", NameUse::PaletteFile, "C:\\PAL"},
                                           NameCase{"ABCDEFGH.TEXT", NameUse::PaletteFile, "C:\\ABCDEFGH.TEX"},
                                           NameCase{"abcdefghijklmnop", NameUse::PaletteFile, "C:\\ABCDEFGH.IJK"},
                                           NameCase{"FACE.", NameUse::ImageFile, "C:\\FACE."},
                                           NameCase{"c:\\icons\\face", NameUse::ImageFile, "C:\\ICONS\\FACE.TVK"},
                                           NameCase{"C:icons/face.tvk", NameUse::ImageFile, "C:\\ICONS\\FACE.TVK"},
                                           NameCase{"/icons/./face", NameUse::PaletteFile, "C:\\ICONS\\FACE"},
                                           NameCase{"icons\\..\\face", NameUse::ImageFile, "C:\\FACE.TVK"},
                                           NameCase{".\\x", NameUse::PaletteFile, "C:\\X"},
                                           NameCase{"icons\\", NameUse::PaletteFile, "C:\\ICONS"},
                                           // Only letters a to z change; wildcards are refused only in the last part.
                                           NameCase{"my file\xE9", NameUse::PaletteFile, "C:\\MY FILE\xE9"},
                                           NameCase{"a*b\\file", NameUse::PaletteFile, "C:\\A*B\\FILE"},
                                           NameCase{"a\\b*\\..\\c", NameUse::PaletteFile, "C:\\A\\C"}));

// There is no column for the use, since a refusal must be the same for both kinds of file.
struct RefusedName {
  // A std::string can carry the zero byte of the "a\0b" row, which gives its length of 3 because a
  // plain literal would end at the zero.
  std::string typed;
  ErrorCode error;
};

class RefusedNames : public ::testing::TestWithParam<RefusedName> {
 protected:
  void SetUp() override { testing_host::InstallTestHost(); }
};

TEST_P(RefusedNames, FailForBothKindsOfFile) {
  const RefusedName& c = GetParam();
  for (NameUse use : {NameUse::PaletteFile, NameUse::ImageFile})
    EXPECT_EQ(EndStateOf([&] { ResolveFileName(c.typed, use); }), Code(c.error)) << "typed: " << c.typed;
}

// A ".." may not climb above the root: in "a\..\..\x" the first leaves a and the second has
// nothing left to leave. In "x\a*b\." the closing "." is skipped, so a*b is the last part and its
// wildcard is refused. A single letter before the colon is read as a drive, but "ab:" and "1:x"
// name neither a drive nor a device.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNames,
    ::testing::Values(
        RefusedName{"", ErrorCode::BadFileNameOrNumber}, RefusedName{"a.b.c", ErrorCode::BadFileName},
        RefusedName{".pal", ErrorCode::BadFileName}, RefusedName{"icons\\...", ErrorCode::BadFileName},
        RefusedName{"..", ErrorCode::BadFileName}, RefusedName{"\\..\\x", ErrorCode::BadFileName},
        RefusedName{"a\\..\\..\\x", ErrorCode::BadFileName},
        // The implied dot before the 9th character makes the typed one a second dot.
        RefusedName{"ABCDEFGHIJ.TXT", ErrorCode::BadFileName}, RefusedName{"face*", ErrorCode::BadFileName},
        RefusedName{"icons\\fa?e.pal", ErrorCode::BadFileName}, RefusedName{"x\\a*b\\.", ErrorCode::BadFileName},
        RefusedName{"a\"b", ErrorCode::BadFileName}, RefusedName{"a+b", ErrorCode::BadFileName},
        RefusedName{"a,b", ErrorCode::BadFileName}, RefusedName{"ab:", ErrorCode::BadFileName},
        RefusedName{"c:a:b", ErrorCode::BadFileName}, RefusedName{"1:x", ErrorCode::BadFileName},
        RefusedName{"a;b", ErrorCode::BadFileName}, RefusedName{"a<b", ErrorCode::BadFileName},
        RefusedName{"a=b", ErrorCode::BadFileName}, RefusedName{"a>b", ErrorCode::BadFileName},
        RefusedName{"a[b", ErrorCode::BadFileName}, RefusedName{"a]b", ErrorCode::BadFileName},
        RefusedName{"a|b", ErrorCode::BadFileName}, RefusedName{"a\x1F", ErrorCode::BadFileName},
        RefusedName{std::string("a\0b", 3), ErrorCode::BadFileName}, RefusedName{"LPT4:", ErrorCode::BadFileName},
        // Other drives are not there.
        RefusedName{"D:FACE", ErrorCode::DeviceUnavailable}, RefusedName{"a:\\face", ErrorCode::DeviceUnavailable},
        // Device names open nothing on this host.
        RefusedName{"LPT1:", ErrorCode::IllegalFunctionCall}, RefusedName{"com1:x", ErrorCode::IllegalFunctionCall},
        RefusedName{"Kybd:", ErrorCode::IllegalFunctionCall}, RefusedName{"SCRN:", ErrorCode::IllegalFunctionCall},
        RefusedName{"cons:", ErrorCode::IllegalFunctionCall}, RefusedName{"COM2:", ErrorCode::IllegalFunctionCall},
        RefusedName{"lpt2:", ErrorCode::IllegalFunctionCall}, RefusedName{"LPT3:", ErrorCode::IllegalFunctionCall},
        RefusedName{"pipe:", ErrorCode::IllegalFunctionCall}));

// A typed name whose full name ("C:\" and the components) has the given
// length (at least 13); its last component is 8 letters without a dot, and the
// components before it are at most 12 characters each.
std::string NameOfFullLength(std::size_t length) {
  const std::string kComponent = "ABCDEFGH.IJK";
  // The 3 is "C:\" and the 8 is the last component. A length below 11 would wrap this unsigned
  // value, and 12 would leave room for a separator alone.
  std::size_t rest = length - 3 - 8;  // room for "component\\" pieces
  std::string typed;
  while (rest > 0) {
    // Each piece takes its length and a separator; a remainder of 1 could
    // not be filled, so the piece before it is made one shorter.
    std::size_t piece = std::min<std::size_t>(rest, 13);
    // For a length of 129 the rest starts at 118: eight pieces of 13 leave 14, which is split into
    // 12 and 2 rather than 13 and 1.
    if (rest - piece == 1) piece--;
    typed += kComponent.substr(0, piece - 1) + "\\";
    rest -= piece;
  }
  return typed + std::string(8, 'Z');
}

TEST(NameLength, AFullNameHasAtMost129Characters) {
  testing_host::InstallTestHost();
  std::string longest = NameOfFullLength(129);
  EXPECT_EQ(ResolveFileName(longest, NameUse::PaletteFile).size(), 129u);
  EXPECT_EQ(EndStateOf([&] { ResolveFileName(NameOfFullLength(130), NameUse::PaletteFile); }),
            Code(ErrorCode::BadFileName));
}

TEST(NameLength, AnImageNameHasAtMost128CharactersWithTheAddedExtension) {
  testing_host::InstallTestHost();
  EXPECT_EQ(ResolveFileName(NameOfFullLength(124), NameUse::ImageFile).size(), 128u);
  std::string tooLong = NameOfFullLength(125);
  // The palette use accepts 125 characters, so the refusal below comes from the added .TVK: 125 +
  // 4 is 129, over the image limit though within the general one.
  EXPECT_EQ(ResolveFileName(tooLong, NameUse::PaletteFile).size(), 125u);
  EXPECT_EQ(EndStateOf([&] { ResolveFileName(tooLong, NameUse::ImageFile); }), Code(ErrorCode::BadFileName));
  // A name with its own extension is held only to the general limit.
  std::string withDot = NameOfFullLength(127) + ".X";
  EXPECT_EQ(ResolveFileName(withDot, NameUse::ImageFile).size(), 129u);
}

}  // namespace
