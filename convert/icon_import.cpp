// from-ico and from-cur: the entry nearest the image's size, or the one of
// --size, read as colours and handed on as from-png's picture.
#include "commands.h"
#include "convert_host.h"
#include "formats/icon_read.h"
#include "formats/png.h"
#include "input_kinds.h"
#include "whole_files.h"

namespace convert {
namespace {

std::string EntryList(const IconDirectory& directory) {
  std::string list;
  for (const IconEntry& entry : directory.entries) list += (list.empty() ? "" : "; ") + IconEntryText(entry, false);
  return list;
}

// Where a point of the entry falls in the 20 by 20 image.
int InImage(int at, int side) { return at * kImageSide / side; }

}  // namespace

void FromIcon(const std::string& in, const std::string& out, const Options& options) {
  const std::string paletteOut = ChosenPaletteFile(in, out, options);
  const std::vector<std::uint8_t> bytes =
      ReadWholeFile(in, kLargestPngFile, PastLimit::Refuse, "larger than 16 MiB, too large for an icon");
  RequireInputKind(in, bytes, InputKind::Icon);
  const IconDirectory directory = Take(ReadIconDirectory(bytes), in);
  const int chosen = ChooseIconEntry(directory, options.iconSide);
  if (chosen < 0)
    throw Failure{in, (options.iconSide > 0 ? "has no " + std::to_string(options.iconSide) + " by " +
                                                  std::to_string(options.iconSide) + " entry"
                                            : std::string("has no square entry")) +
                          "; its entries: " + EntryList(directory)};
  const IconEntry& entry = directory.entries[static_cast<std::size_t>(chosen)];
  const PngImage picture = Take(ReadIconEntry(bytes, entry), in);
  if (directory.entries.size() > 1)
    Note(in, "entry " + std::to_string(chosen + 1) + " of " + std::to_string(directory.entries.size()) +
                 " taken: " + IconEntryText(entry, false));
  ImportPicture(picture, in, out, paletteOut, options);
  if (!directory.cursor) return;
  const std::string hotspot = "the hot spot is (" + std::to_string(entry.hotspotX) + ", " +
                              std::to_string(entry.hotspotY) + ") of the " + std::to_string(entry.width) + " by " +
                              std::to_string(entry.height) + " entry";
  // A hot spot past the entry's edge has no pixel of the image.
  if (entry.hotspotX >= entry.width || entry.hotspotY >= entry.height)
    Note(in, hotspot + ", outside it; the image has no hot spot");
  else
    Note(in, hotspot + ", (" + std::to_string(InImage(entry.hotspotX, entry.width)) + ", " +
                 std::to_string(InImage(entry.hotspotY, entry.height)) +
                 ") of the image; to-cur --hotspot X,Y gives it back");
}

}  // namespace convert
