/*
 * Checks how a run ends: the error text, the end state, what reaches the console and which keys
 * are used up. Tests that touch the console or the keys install a test host first, make the ending
 * call, then read the host's record. The calls that end the program run inside EndStateOf, which
 * hands their end state back so that the test can go on. FinishProgram is called directly and
 * takes the end state as an argument.
 */
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "screen/display/display.h"
#include "support/end_state.h"
#include "support/test_host.h"

using testing_end::EndStateOf;

TEST(ErrorReport, IsOneLineWithTheModuleAndThePlace) {
  EXPECT_EQ(runtime::ErrorReport(53), "\r\nFile not found in module TARVIK   at address 0000:0000\r\n");
}

TEST(ErrorReport, NamesEveryErrorTheEditorCanMeet) {
  struct Row {
    int number;
    const char* message;
  };
  // The last two rows, 1 and 200, have no message of their own and get the fallback text.
  const Row rows[] = {
      {5, "Illegal function call"},   {6, "Overflow"},        {7, "Out of memory"},
      {13, "Type mismatch"},          {25, "Device fault"},   {52, "Bad file name or number"},
      {53, "File not found"},         {54, "Bad file mode"},  {55, "File already open"},
      {57, "Device I/O error"},       {61, "Disk full"},      {62, "Input past end of file"},
      {64, "Bad file name"},          {67, "Too many files"}, {68, "Device unavailable"},
      {70, "Permission denied"},      {71, "Disk not ready"}, {72, "Disk-media error"},
      {75, "Path/File access error"}, {76, "Path not found"}, {1, "Unprintable error"},
      {200, "Unprintable error"},
  };
  for (const Row& row : rows) EXPECT_EQ(runtime::ErrorMessage(row.number), row.message) << row.number;
}

TEST(RaiseError, WritesTheReportToTheConsoleAndEndsWithItsNumber) {
  auto& host = testing_host::InstallTestHost();
  EXPECT_EQ(EndStateOf([] { runtime::RaiseError(runtime::ErrorCode::BadFileNameOrNumber); }), 52);
  EXPECT_EQ(host.console, "\r\nBad file name or number in module TARVIK   at address 0000:0000\r\n");
}

TEST(EndProgram, WritesNothing) {
  auto& host = testing_host::InstallTestHost();
  EXPECT_EQ(EndStateOf([] { runtime::EndProgram(); }), 0);
  EXPECT_EQ(host.console, "");
}

TEST(EndOnBreak, DiscardsTypeAheadAndWritesBreakWithoutALineBreak) {
  auto& host = testing_host::InstallTestHost();
  testing_host::TypeAhead("abc");
  EXPECT_EQ(EndStateOf([] { runtime::EndOnBreak(); }), runtime::kBreakEndState);
  EXPECT_EQ(host.console, "*Break*");
  EXPECT_TRUE(host.typeAhead.empty());
}

TEST(FinishProgram, WaitsForAKeyOnlyAfterAnErrorOnTheConsole) {
  struct Row {
    int endState;
    bool console;
    bool waits;
  };
  for (Row row :
       {Row{0, true, false}, Row{53, false, false}, Row{53, true, true}, Row{runtime::kBreakEndState, true, true}}) {
    // Each row needs a fresh host: the first two rows leave their 'x' unread, and a leftover key
    // would make the third row's queue look unread too.
    auto& host = testing_host::InstallTestHost();
    host.consoleIsScreen = row.console;
    testing_host::EnterGraphicsMode();
    host.laterKeys.push_back(host::CharacterKey('x'));
    EXPECT_EQ(runtime::FinishProgram(runtime::ProgramEnd{row.endState}), 0);
    // The queued key is gone only if the question was asked and read it, so an empty queue stands
    // for having waited. That takes both a nonzero end state and a console that is the screen.
    EXPECT_EQ(host.laterKeys.empty(), row.waits) << row.endState;
    EXPECT_EQ(host.console, row.waits ? "\r\nHit any key to return to system\r\n" : "") << row.endState;
    // The question is asked on the screen the end left; the caller gives the display back.
    EXPECT_EQ(screen::Display().kind, screen::ScreenKind::Graphics) << row.endState;
  }
}

TEST(FinishProgram, KeysTypedBeforeTheQuestionDoNotAnswerIt) {
  auto& host = testing_host::InstallTestHost();
  host.consoleIsScreen = true;
  testing_host::EnterGraphicsMode();
  testing_host::TypeAhead("early");
  // Were a letter of "early" taken as the answer, this 'k' would still be queued at the end.
  host.laterKeys.push_back(host::CharacterKey('k'));
  runtime::FinishProgram(runtime::ProgramEnd{53});
  EXPECT_TRUE(host.typeAhead.empty());
  EXPECT_TRUE(host.laterKeys.empty());
}
