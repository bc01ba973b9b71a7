// Whole files at host paths, read and written through the system's file
// services, so that their refusals read as the editor's. "-" names the
// standard input or output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace convert {

// What a read does with a file longer than its limit.
enum class PastLimit { Refuse, Ignore };

// Reads at most `limit` bytes of a file. A longer one is a Failure with the
// message `tooLong` under PastLimit::Refuse; under PastLimit::Ignore the rest
// is left unread.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit, PastLimit past,
                                        const std::string& tooLong = {});

// How a written file is finished: synced to the disk before it takes its
// name, or, for a cache's file that can be made again, not synced.
enum class Durability { Synced, Cache };

// Puts the bytes in place of the file once all of them are written; until
// then, and after a failure, the old file stays as it was.
void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    Durability durability = Durability::Synced);

// Between the two, files written are set aside and put in place together,
// made durable by one sync for all (a batch of many files). A failure to
// put them in place is a Failure naming `where`.
void BeginWritingTogether();
void FinishWritingTogether(const std::string& where);

}  // namespace convert
