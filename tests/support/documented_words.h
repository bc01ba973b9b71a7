// What a manual page's source and the shell completions say a program
// accepts, read from the sources, for the tests that hold them against the
// program's own table of options, commands or script lines.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testing_docs {

// A file of the sources, by its path from the repository's root.
std::string SourceText(std::string_view path);

// The lines of an scdoc page under the heading ("# OPTIONS"), up to the next
// heading of the same level.
std::string ManSection(std::string_view page, std::string_view heading);

// The terms an scdoc section defines: the bold words (*word*) of each line
// that begins with one after a blank line, as a term list puts them
// ("*--palette* _FILE_" gives "--palette", "*-h*, *--help*" both).
std::set<std::string> TermsOf(std::string_view section);

// Every option word in a text: "--name" and "-x", as usage lines, manual
// pages and the bash and zsh completions spell them.
std::set<std::string> OptionWords(std::string_view text);

// The options fish completes for the program: "-l name" as "--name", "-s x"
// as "-x", on the program's "complete -c PROGRAM" lines.
std::set<std::string> FishOptions(std::string_view text, std::string_view program);

// The same words on both sides; otherwise the failure names each word one
// side lacks.
::testing::AssertionResult SameWords(const std::set<std::string>& accepted, const std::set<std::string>& documented,
                                     std::string_view where);

}  // namespace testing_docs
