// Random runs of paint presses, colour selections, image loads and NEW,
// against a model in which every press that paints a cell refreshes all 400
// preview pixels from their cells, and a load shows the file in the preview
// and fills each cell that takes a fill (a cell of the outline attribute
// takes none).
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

#include "editor/replay_fixture.h"
#include "support/image_file_model.h"

using namespace testing_editor;
using testing_files::ImagePixels;

namespace {

constexpr screen::Attribute kOutline = 7;
using Cells = std::array<std::array<screen::Attribute, 20>, 20>;  // [i][j]

struct Model {
  Cells cells{};
  Cells preview{};
  std::optional<screen::Attribute> colour;  // unknown at the start and after NEW

  void Reset() {
    cells = {};
    preview = {};
    colour.reset();
  }

  void Press(int x, int y) {
    if (x % 10 == 0 || (y - 15) % 10 == 0) return;  // an outline
    screen::Attribute& cell = cells[static_cast<std::size_t>((x - 10) / 10)][static_cast<std::size_t>((y - 15) / 10)];
    if (cell == kOutline) return;
    cell = *colour;
    preview = cells;
  }

  void Load(const ImagePixels& rows) {
    for (std::size_t i = 0; i < 20; ++i) {
      for (std::size_t j = 0; j < 20; ++j) {
        const auto attribute = static_cast<screen::Attribute>(rows[j][i]);
        preview[i][j] = attribute;
        if (cells[i][j] != kOutline) cells[i][j] = attribute;
      }
    }
  }
};

// Every pixel of each cell's inside, and the preview.
void ExpectScreenFollowsModel(const testing_replay::Dump& dump, const Model& model, int step) {
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      const auto ci = static_cast<std::size_t>(i), cj = static_cast<std::size_t>(j);
      for (int x = 11 + 10 * i; x < 20 + 10 * i; ++x)
        for (int y = 16 + 10 * j; y < 25 + 10 * j; ++y)
          ASSERT_EQ(testing_picture::At(dump.picture, x, y), model.cells[ci][cj])
              << "step " << step << " cell " << i << "," << j << " at " << x << "," << y;
      ASSERT_EQ(testing_picture::At(dump.picture, 226 + i, 16 + j), model.preview[ci][cj])
          << "step " << step << " preview of cell " << i << "," << j;
    }
  }
}

int Below(std::mt19937& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

// Three images in the folder, IMG0.TVK to IMG2.TVK, the last rich in the
// outline attribute.
std::array<ImagePixels, 3> WriteImages(const std::string& directory, std::mt19937& random) {
  std::array<ImagePixels, 3> images{};
  for (std::size_t k = 0; k < images.size(); ++k) {
    for (auto& row : images[k])
      for (int& pixel : row) pixel = k == 2 && Below(random, 3) == 0 ? kOutline : Below(random, 16);
    testing_replay::WriteFileBytes(directory + "/IMG" + std::to_string(k) + ".TVK",
                                   testing_files::ImageFileModel(images[k]));
  }
  return images;
}

// One random step, taken in the model: a colour chosen (always first, and
// after NEW), an image loaded, NEW, or a press anywhere in the grid's region,
// outlines included. The script's lines for it.
std::string RandomStep(Model& model, std::mt19937& random, const std::array<ImagePixels, 3>& images) {
  const int kind = Below(random, 20);
  if (!model.colour || kind < 3) {
    const int box = Below(random, 15);
    model.colour = testing_layout::StripAttribute(box);
    return ClickStripBox(box);
  }
  if (kind < 5) {
    const int k = Below(random, 3);
    model.Load(images[static_cast<std::size_t>(k)]);
    return "type img" + std::to_string(k) + "\nkey Enter\n" + Click(kLoadImageX, kLoadImageY);
  }
  if (kind < 6) {
    model.Reset();
    return Click(kNewX, kNewY);
  }
  const int x = 10 + Below(random, 200), y = 16 + Below(random, 199);
  model.Press(x, y);
  return Click(x, y);
}

TEST(PreviewModel, RandomPressesLoadsAndNewKeepThePreviewAsAFullRefreshWould) {
  constexpr int kSteps = 120;
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::string directory = testing_replay::MakeScratchDirectory();
    const std::array<ImagePixels, 3> images = WriteImages(directory, random);

    Model model;
    model.Reset();
    std::string script;
    std::array<Model, kSteps> expected;
    for (int step = 0; step < kSteps; ++step) {
      script += RandomStep(model, random, images);
      script += "dump s" + std::to_string(step) + ".bin\n";
      expected[static_cast<std::size_t>(step)] = model;
    }

    testing_replay::ReplayResult result = testing_replay::RunScript(script, false, directory);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (int step = 0; step < kSteps; ++step) {
      ExpectScreenFollowsModel(testing_replay::ReadDump(directory + "/s" + std::to_string(step) + ".bin"),
                               expected[static_cast<std::size_t>(step)], step);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
