/*
 * Packs a 20 by 20 image into file bytes, row by row, with four planes of three bytes for each
 * row, lowest attribute bit first.
 */
#include "support/image_file_model.h"

namespace testing_files {

std::string ImageFileModel(const ImagePixels& rows) {
  std::string bytes = {'\xFD', 0, 0, 0x7A, 0, static_cast<char>(0x90), 1, 20, 0, 20, 0};
  for (const auto& row : rows)
    for (int bit = 0; bit < 4; ++bit)
      for (int byte = 0; byte < 3; ++byte) {
        int packed = 0;
        for (int i = 0; i < 8; ++i) {
          int x = byte * 8 + i;
          // The leftmost pixel takes the top bit; the last four bits of each plane stay 0.
          if (x < 20 && ((row[static_cast<std::size_t>(x)] >> bit) & 1)) packed |= 0x80 >> i;
        }
        bytes.push_back(static_cast<char>(packed));
      }
  bytes.resize(407, '\0');
  return bytes;
}

}  // namespace testing_files
