// Parsing script lines: every command's form, comments, and what a bad line says.
#include <gtest/gtest.h>

#include "platform/automation/script.h"

namespace {

using automation::Command;
using automation::parseLine;

// Each row is a line that must be accepted, with the full set of fields it should yield. Fields a
// command does not use are listed too, as zero vectors, 0 or empty strings, so a value that lands
// in the wrong field fails the row as surely as a missing one.
TEST(AutomationScript, CommandsAreParsed) {
    struct Case {
        const char* line;
        Command::Kind kind;
        engine::Vec2 from, to;
        double seconds;
        int id;
        const char* target;
        const char* file;
    };
    using K = Command::Kind;
    // Blanks around a line are dropped, and so is a trailing carriage return. After a tap or
    // foreground a '#' opens a comment, but the screenshot row keeps both its space and its '#',
    // because the rest of that line is the file name. 86400 is accepted here while 86400.5 is
    // refused among the bad lines, which fixes the upper limit.
    const Case cases[] = {
        {"wait 1.5", K::Wait, {}, {}, 1.5, 0, "", ""},
        {"wait 86400", K::Wait, {}, {}, 86400, 0, "", ""},
        {"  wait 0\t", K::Wait, {}, {}, 0, 0, "", ""},
        {"tap 360 640", K::Tap, {360, 640}, {}, 0, 0, "", ""},
        {"tap -5 12.25", K::Tap, {-5, 12.25f}, {}, 0, 0, "", ""},
        {"tap @btn_play", K::Tap, {}, {}, 0, 0, "btn_play", ""},
        {"tap @dialog.n9  # nested", K::Tap, {}, {}, 0, 0, "dialog.n9", ""},
        {"drag 100 1100 300 600 0.5", K::Drag, {100, 1100}, {300, 600}, 0.5, 0, "", ""},
        {"down 2 10 20", K::Down, {10, 20}, {}, 0, 2, "", ""},
        {"move 2 11 21", K::Move, {11, 21}, {}, 0, 2, "", ""},
        {"up 0 12 22", K::Up, {12, 22}, {}, 0, 0, "", ""},
        {"key back", K::Key, {}, {}, 0, 0, "", ""},
        {"background", K::Background, {}, {}, 0, 0, "", ""},
        {"foreground # back again", K::Foreground, {}, {}, 0, 0, "", ""},
        {"screenshot shots/my shot#1.png", K::Screenshot, {}, {}, 0, 0, "", "shots/my shot#1.png"},
        {"dump", K::Dump, {}, {}, 0, 0, "", ""},
        {"dump state.json", K::Dump, {}, {}, 0, 0, "", "state.json"},
        {"quit\r", K::Quit, {}, {}, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        // The 7 is the line number handed in; it has to come back unchanged in the command.
        auto p = parseLine(c.line, 7);
        ASSERT_TRUE(p.ok()) << c.line << ": " << p.error;
        // ok() alone does not promise a command, so this must stop the test before the optional is
        // dereferenced.
        ASSERT_TRUE(p.command.has_value()) << c.line;
        const Command& cmd = *p.command;
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_EQ(cmd.line, 7);
        // The expected coordinates are whole numbers or 12.25, all exact in binary floating point,
        // so rounding cannot upset the comparison.
        EXPECT_EQ(cmd.from, c.from) << c.line;
        EXPECT_EQ(cmd.to, c.to) << c.line;
        EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds) << c.line;
        EXPECT_EQ(cmd.touchId, c.id) << c.line;
        EXPECT_EQ(cmd.target, c.target) << c.line;
        EXPECT_EQ(cmd.file, c.file) << c.line;
    }
    // The table has no column for the key, so the value behind "back" is checked apart.
    EXPECT_EQ(parseLine("key back", 1).command->key, engine::KeyCode::Back);
}

// This is the third outcome beside a command and an error: ok() is true and the optional is empty.
// Callers have to skip such a line.
TEST(AutomationScript, BlankLinesAndCommentsAreNothing) {
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented comment", "#tap 1 2"}) {
        auto p = parseLine(line, 1);
        EXPECT_TRUE(p.ok()) << line;
        EXPECT_FALSE(p.command.has_value()) << line;
    }
}

TEST(AutomationScript, BadLinesSayWhatIsExpected) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Command names are case-sensitive, hence the "Tap" row. Numbers must be finite, in range and
    // used up to their last character: 1e999 overflows a double, and "12px" has letters left over.
    // Touch IDs must be whole and not negative.
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"Tap 1 2", "unknown command 'Tap'"},
        {"wait", "wait takes one number"},
        {"wait -1", "wait takes one number"},
        {"wait soon", "wait takes one number"},
        {"wait nan", "wait takes one number"},
        {"wait 1e999", "wait takes one number"},
        {"wait 1e9", "wait takes one number"},
        {"wait 1e20", "wait takes one number"},
        {"wait 86400.5", "wait takes one number"},
        {"tap 1", "tap takes X Y"},
        {"tap 1 2 3", "tap takes X Y"},
        {"tap x y", "tap takes X Y"},
        {"tap @", "tap takes X Y"},
        {"tap 12px 30", "tap takes X Y"},
        {"drag 1 2 3 4", "drag takes X1 Y1 X2 Y2 SECONDS"},
        {"drag 1 2 3 4 -0.5", "drag takes X1 Y1 X2 Y2 SECONDS"},
        {"drag 1 2 3 4 1e9", "drag takes X1 Y1 X2 Y2 SECONDS"},
        {"down 1 2", "down takes a touch ID"},
        {"move -1 2 3", "move takes a touch ID"},
        {"up 1.5 2 3", "up takes a touch ID"},
        {"key", "key takes one key name"},
        {"key home", "unknown key 'home'"},
        {"quit now", "quit takes nothing"},
        {"screenshot", "screenshot takes a FILE"},
    };
    for (const Case& c : cases) {
        auto p = parseLine(c.line, 3);
        EXPECT_FALSE(p.ok()) << c.line;
        EXPECT_FALSE(p.command.has_value()) << c.line;
        // Only a part of the message is matched, so text around it can change without breaking the
        // row.
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.line << " -> " << p.error;
    }
}

TEST(AutomationScript, SecondsBecomeFramesOfASixtiethAtLeastOne) {
    struct Case {
        double seconds;
        long frames;
    };
    // Zero stays zero, and any other time gives at least one frame: 0.001 s is 0.06 of a frame and
    // becomes 1, while 2.51 s is 150.6 frames and becomes 151. A sixtieth must give exactly 1, so
    // a rounding error must not push it to 2.
    for (Case c : {Case{0, 0}, Case{0.001, 1}, Case{1.0 / 60, 1}, Case{0.5, 30}, Case{1, 60}, Case{2.51, 151}})
        EXPECT_EQ(automation::framesFor(c.seconds), c.frames) << c.seconds;
}

}  // namespace
