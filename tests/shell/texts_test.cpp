// The rules and the feedback note keep their shape in every language.
#include <gtest/gtest.h>

#include <sstream>

#include "main/shell_texts.h"

namespace kavra::testing {
namespace {

// Checks the line structure of the rules and the feedback note in languages 0 to 2, with no shell
// running. Each text is cut at its line breaks here, and the tests then look at the line count and
// at how each line begins. A final line break adds no extra entry, but a blank line inside a text
// counts as one.
std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(ShellTexts, TheRulesAreNineIndentedNumberedParagraphsThenTheDesktopKeys) {
  for (int lang = 0; lang < 3; ++lang) {
    auto lines = split_lines(main::texts::rules_text(lang));
    // Stops the test on a wrong count, because the checks below index up to lines[9].
    ASSERT_EQ(lines.size(), 10u) << lang;
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(lines[i].rfind("        " + std::to_string(i + 1) + ". ", 0), 0u) << lang << i;
    EXPECT_NE(lines[9].find("Escape"), std::string::npos) << lang;
    EXPECT_NE(lines[9].find("F11"), std::string::npos) << lang;
  }
  EXPECT_NE(main::texts::rules_text(0).find("Six on Stage!"), std::string::npos);
  EXPECT_NE(main::texts::rules_text(1).find("Шоха на трассе!"), std::string::npos);
  EXPECT_NE(main::texts::rules_text(2).find("宝座上的六个"), std::string::npos);
}

TEST(ShellTexts, TheFeedbackNoteIsThreeParagraphsAndAListOfThree) {
  for (int lang = 0; lang < 3; ++lang) {
    auto lines = split_lines(main::texts::feedback_annotation(lang));
    // Three indented paragraphs, then items "1. " to "3. " without indent, at indexes 3 to 5.
    ASSERT_EQ(lines.size(), 6u) << lang;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].rfind("        ", 0), 0u) << lang << i;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(lines[3 + i].rfind(std::to_string(i + 1) + ". ", 0), 0u) << lang << i;
  }
}

}  // namespace
}  // namespace kavra::testing
