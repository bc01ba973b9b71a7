// The host's file services, standing in for the disk operating system's.
//
// Drive C: is the directory the program was started in (its current
// directory, which it never changes), and the root of C: is that directory.
// A full name such as C:\ICONS\FACE.TVK is found component by component among
// the host directory's entries, without regard to case; an entry whose name
// is exactly the upper-case component wins over other spellings. A file that
// is created gets the upper-case name. Nothing outside the starting directory
// is reached through a name.
//
// An entry whose name those rules cannot reach as it stands (a long name
// such as spaceship.tvk) is found under its short alias, SPACES~1.TVK, by
// the rule of files/short_aliases.h; reading or saving the alias reads or
// replaces the entry under its long name. An alias that a load, a save or a
// listing went through is held, for the rest of the run, with the entry it
// named then: when another entry comes that the rule would number before it,
// the alias still names the same entry (a save through it replaces that
// entry, and makes it anew if it has gone), and the newcomer takes a number
// no other entry is shown under.
//
// Every refusal raises the error whose message the user is to see (through
// runtime::RaiseError); nothing is returned as a failure. A function that
// raises has already released what it held.
//
// These are plain functions bound at link time, in every program (the page's
// included): platform/posix/file_services.cpp defines them, but for SetAside
// and FinishSetAside, which platform/posix/save_batch.cpp defines (see
// host/README.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors.h"

namespace host {

// What a platform holds for an open file and for a save under way. Only its
// file services know what is inside; the system holds them through the
// handles below.
struct OpenFile;
struct SaveUnderWay;
// Close the file, abandon the save (the new file removed, the old one kept).
// Given by the platform; never fail.
struct FileCloser {
  void operator()(OpenFile* file) const noexcept;
};
struct SaveAbandoner {
  void operator()(SaveUnderWay* save) const noexcept;
};

// An open file being read. It has one owner: it moves but is never copied,
// and the file is closed when its owner drops it.
class ReadHandle {
 public:
  ReadHandle() = default;
  explicit ReadHandle(OpenFile* file) : file_(file) {}

  bool IsOpen() const { return file_ != nullptr; }
  // For the file services only.
  OpenFile& File() const { return *file_; }
  // Closes the file now. Never fails.
  void Close() noexcept { file_.reset(); }

 private:
  std::unique_ptr<OpenFile, FileCloser> file_;
};

// Opens an existing file under a shared lock: other programs may read it but
// not write it.
ReadHandle OpenForReading(std::string_view fullName);

// Reads up to into.size() bytes; 0 at the end of the file. A disk fault
// raises "Device I/O error", any other refused read raises `refused`.
std::size_t ReadFileBytes(const ReadHandle& handle, std::span<std::uint8_t> into, runtime::ErrorCode refused);

// Moves the read position past a hole of a sparse file, when the file system
// tells where its data lies; otherwise leaves it. A hole reads as zero bytes,
// so a reader passing over zeros may skip it unread. Never fails.
void PassOverHole(const ReadHandle& handle);

// Closes the file before its owner is dropped. Never fails.
inline void CloseForReading(ReadHandle& handle) { handle.Close(); }

// A file being saved. The new contents go to a new file in the same
// directory, which takes the old one's place under its name only once every
// byte is on the disk; until then the old file stays as it was, locked
// against other programs. It has one owner: it moves but is never copied,
// and a save its owner drops unfinished is abandoned.
class OutputFile {
 public:
  OutputFile() = default;
  explicit OutputFile(SaveUnderWay* save) : save_(save) {}

  bool IsUnderWay() const { return save_ != nullptr; }
  // For the file services only.
  SaveUnderWay& Save() const { return *save_; }
  // Drops the save: the new file is removed, the old file kept. Never fails;
  // does nothing for a save already finished or abandoned.
  void Abandon() noexcept { save_.reset(); }

 private:
  std::unique_ptr<SaveUnderWay, SaveAbandoner> save_;
};

// Checks that the named file may be written and starts the save.
OutputFile BeginWriting(std::string_view fullName);

// Appends the bytes. A short or failing write abandons the save and raises
// "Disk full" ("Device I/O error" for a disk fault).
void WriteFileBytes(OutputFile& file, std::span<const std::uint8_t> bytes);

// Puts the written file in place of the old one under its name.
void FinishWriting(OutputFile& file);

// Drops the save before its owner does.
inline void AbandonWriting(OutputFile& file) { file.Abandon(); }

// The entry of the host folder `folder` (a host path; "." is the current
// folder) that an upper-case component stands for, as the names above find
// it, by its own name or its alias; empty when there is none or the folder
// cannot be read. Holds nothing. Never fails.
std::string FindHostEntry(std::string_view folder, std::string_view component);

// An entry of a host folder and the name drive C: shows it under: the
// editor's spelling of its name when that reaches it, else its alias; empty
// when the drive does not show it.
struct ShownEntry {
  std::string hostName;
  std::string driveName;
  bool alias = false;  // the drive name is an alias
};

// Every entry of the host folder `folder` but "." and ".."; none when it
// cannot be read. Never fails.
std::vector<ShownEntry> ShownEntriesOf(std::string_view folder);

// Forgets every alias held: called as a run starts, so that a run sees the
// aliases of the folders as they are. Never fails.
void ForgetHeldAliases();

// Saves finished as one, for a program that writes many files at once: each
// written file is set aside under its temporary name in place of
// FinishWriting, and FinishSetAside makes them all durable together (one
// sync of the file system), puts each under its name and then syncs each
// directory once. Until then every old file stays as it was; a crash
// between leaves the old files and temporary files that the next save in
// that directory removes. FinishSetAside raises the first refusal of a
// file, dropping those not yet in place.
void SetAside(OutputFile& file);
void FinishSetAside();

// The same opening for a host path as another program names a file (the
// converter's command line): the path is taken as it stands, relative to the
// current directory or absolute, links followed, with none of the drive's
// name rules. Refusals raise the same errors as above.
ReadHandle OpenPathForReading(std::string_view hostPath);
OutputFile BeginWritingPath(std::string_view hostPath);

}  // namespace host
