// The setup dialog's platform-free rules: number fields, dialog units, up-down steps, the
// browser command, mail results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/browser_command.h"
#include "setup/dialog_int.h"
#include "setup/dialog_units.h"
#include "setup/mail_result.h"
#include "setup/up_down_step.h"

namespace halvarn {
namespace {

// Each case pairs a text with the value it parses to, or nullopt where it is refused. The cases
// show that blanks and tabs around the number are accepted but a leading newline is not, that only
// one sign is allowed, and that anything outside the 32-bit signed range is refused.
TEST(ParseDialogInt, AcceptsOnlyAWholeSignedDecimal) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"50", 50},          {"-5", -5},          {"+7", 7},           {" \t12\t ", 12},
      {"2147483647", 2147483647},               {"-2147483648", -2147483647 - 1},
      {"", std::nullopt},  {"-", std::nullopt}, {"+", std::nullopt}, {"  ", std::nullopt},
      {"1 2", std::nullopt}, {"5a", std::nullopt}, {"0x10", std::nullopt}, {"+-5", std::nullopt},
      {"--5", std::nullopt}, {"- 5", std::nullopt}, {"\n5", std::nullopt},
      {"2147483648", std::nullopt}, {"99999999999", std::nullopt},
  };
  // Quoting the text in the failure message makes the blank and empty cases tell apart.
  for (const auto& c : cases) EXPECT_EQ(ParseDialogInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(DialogUnits, MapThroughTheFontsBaseUnitsRoundingToNearest) {
  // (width / 26 + 1) / 2: 7 for 52 letters up to 389 pixels wide, 8 from 390.
  EXPECT_EQ(AverageCharWidth(385), 7);
  // 363 / 26 = 13, plus 1 is 14, halved is 7.
  EXPECT_EQ(AverageCharWidth(363), 7);
  EXPECT_EQ(AverageCharWidth(389), 7);
  // 390 / 26 = 15, plus 1 is 16, halved is 8: the first width that gives 8.
  EXPECT_EQ(AverageCharWidth(390), 8);
  // Horizontal units scale by the base width over 4 and vertical ones by the base height over 8,
  // rounded to nearest: 223 × 7 / 4 = 390.25 and 217 × 14 / 8 = 379.75.
  const PixelRect dialog = MapDialogRect(0, 0, 223, 217, {7, 14});
  EXPECT_EQ(dialog.width, 390);   // 390.25
  EXPECT_EQ(dialog.height, 380);  // 379.75
  // 166 × 6 / 4 = 249 and 50 × 6 / 4 = 75 come out whole; 114 × 13 / 8 and 14 × 13 / 8 do not.
  const PixelRect button = MapDialogRect(166, 114, 50, 14, {6, 13});
  EXPECT_EQ(button.x, 249);
  EXPECT_EQ(button.y, 185);      // 185.25
  EXPECT_EQ(button.width, 75);
  EXPECT_EQ(button.height, 23);  // 22.75
  EXPECT_EQ(MapDialogRect(1, 1, -1, 0, {6, 12}).width, -2);  // -1.5 rounds away from zero
}

// The step starts from the field's parsed text and falls back to position only when the text does
// not parse. The result stays within the range: 150 stepped down gives 100, and -5 stepped up
// gives 0.
TEST(StepUpDown, StepsFromTheFieldByOneWithinTheRange) {
  const struct {
    const char* text;
    std::int32_t position, delta, expected;
  } cases[] = {
      {"50", 0, 1, 51},   {"50", 0, -1, 49},  {"100", 0, 1, 100}, {"0", 0, -1, 0},
      {"150", 0, -1, 100}, {"-5", 0, 1, 0},   {"abc", 42, 1, 43}, {"", 7, -1, 6},
      {" 9 ", 0, 1, 10},
  };
  for (const auto& c : cases) {
    // The last two arguments are the range's lower and upper bounds.
    EXPECT_EQ(StepUpDown(c.text, c.position, c.delta, 0, 100), c.expected) << '"' << c.text << "\" " << c.delta;
  }
}

// Cases cover %u, %U and %F cut with whatever follows them. %i is left in place, and so is the
// rest of a line with no placeholder.
TEST(BrowserCommand, CutsThePlaceholderQuotedFirstThenBare) {
  const struct {
    const char* exec;
    const char* cut;
  } cases[] = {
      {"firefox \"%u\"", "firefox "},
      {"firefox %u", "firefox "},
      {"chromium --new-window %U --incognito", "chromium --new-window "},
      {"viewer %F", "viewer "},
      {"browser", "browser"},
      {"browser %i --flag", "browser %i --flag"},
      // A quoted placeholder wins even when a bare one stands before it.
      {"browser %u \"%f\" tail", "browser %u "},
      {"\"%U\"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CutPlaceholder(c.exec), c.cut) << c.exec;
}

// After the cut, the rest is split as an exec line and the address is appended whole as the final
// argument.
TEST(BrowserCommand, AddsTheAddressAsOneArgument) {
  using Arguments = std::vector<std::string>;
  const std::string address = "https://www.halvarn.example/link.php?halvarn1";
  EXPECT_EQ(BrowserCommand("firefox \"%u\"", address), (Arguments{"firefox", address}));
  EXPECT_EQ(BrowserCommand("browser", address), (Arguments{"browser", address}));
  // The quoted program path keeps its blank and loses its quotes.
  EXPECT_EQ(BrowserCommand("\"/opt/My Browser/run\" --new-window %U", address),
            (Arguments{"/opt/My Browser/run", "--new-window", address}));
  // Blanks, quotes and shell characters in the address never split or run anything.
  const std::string odd = "https://x.example/a b\"; rm -rf ~ $(id)";
  EXPECT_EQ(BrowserCommand("browser %u", odd), (Arguments{"browser", odd}));
  EXPECT_EQ(BrowserCommand("\"%u\"", address), std::nullopt);      // nothing left to run
  EXPECT_EQ(BrowserCommand("\"broken %u", address), std::nullopt);  // unclosed quote
}

TEST(BrowserCommand, RefusesWhatWouldNotFitTheCommandBuffer) {
  // "browser " is cut to "browser ", then a space and the address: 9 + address characters,
  // plus the terminator, must fit 520.
  const std::string fits(kBrowserCommandChars - 10, 'a');
  const auto accepted = BrowserCommand("browser %u", fits);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->back(), fits);
  EXPECT_EQ(BrowserCommand("browser %u", fits + "a"), std::nullopt);
}

TEST(SplitExecLine, FollowsTheDesktopEntryQuoting) {
  using Arguments = std::vector<std::string>;
  // Runs of blanks and tabs separate arguments and yield no empty ones.
  EXPECT_EQ(SplitExecLine("a  b\tc"), (Arguments{"a", "b", "c"}));
  // Inside quotes a backslash escapes a quote, a backslash or a dollar, and "" is an empty
  // argument.
  EXPECT_EQ(SplitExecLine(R"("x y" "q\"uote" "back\\slash" "\$HOME" "")"),
            (Arguments{"x y", "q\"uote", "back\\slash", "$HOME", ""}));
  // Before any other character the backslash is kept as written.
  EXPECT_EQ(SplitExecLine(R"("keep \n")"), (Arguments{"keep \\n"}));
  // A line with nothing to run and an unclosed quote are both refused.
  EXPECT_EQ(SplitExecLine("   "), std::nullopt);
  EXPECT_EQ(SplitExecLine("\"open"), std::nullopt);
}

TEST(DesktopEntryExec, ReadsExecOfTheMainGroupWithItsEscapes) {
  const char* entry =
      "[Desktop Entry]\r\n"
      "Name=Browser\r\n"
      "Exec = /usr/bin/web\\sbrowser --x=\\\\y %u\r\n"
      "[Desktop Action new-window]\n"
      "Exec=/usr/bin/other\n";
  EXPECT_EQ(DesktopEntryExec(entry), "/usr/bin/web browser --x=\\y %u");
  EXPECT_EQ(DesktopEntryExec("[Desktop Action a]\nExec=x\n"), std::nullopt);
  // Keys that only begin with Exec are not Exec.
  EXPECT_EQ(DesktopEntryExec("[Desktop Entry]\nTryExec=x\nExecutable=y\n"), std::nullopt);
}

TEST(MailResult, ExitStatusMapsOntoTheJudgedCodes) {
  EXPECT_EQ(MailResultFromExitStatus(0), kMailSuccess);
  EXPECT_EQ(MailResultFromExitStatus(kMailToolCancelledStatus), kMailUserAbort);
  EXPECT_EQ(MailResultFromExitStatus(kMailToolLogonFailedStatus), kMailLoginFailure);
  // Any other nonzero status is a plain failure.
  for (const int failed : {1, 2, 3, 4, 5, 255}) EXPECT_EQ(MailResultFromExitStatus(failed), kMailFailure) << failed;
  // nullopt stands for no exit status at all, which is also judged a failure.
  EXPECT_EQ(MailResultFromExitStatus(std::nullopt), kMailFailure);
}

}  // namespace
}  // namespace halvarn
