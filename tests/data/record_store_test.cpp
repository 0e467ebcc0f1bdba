/*
 * Checks the binary record files: RecordStore turns a record name into a path in the writable
 * folder and opens, finds or deletes the file, and IOHelper decodes ints, booleans and
 * length-prefixed texts from the open stream. The tests write raw bytes with plain file streams,
 * so the readers are checked against a fixed layout and not against a writer of their own. The
 * rest covers damaged files, things that are not regular files, and names that point outside the
 * folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "data/io_helper.h"
#include "data/record_store.h"
#include "tests/data/data_fixture.h"

namespace {

namespace fs = std::filesystem;
using datatest::DataTest;
using Bytes = std::vector<unsigned char>;
using Value = std::variant<int, bool, std::string>;

class RecordTest : public DataTest {
protected:
    // Builds the path without RecordStore::pathFor, so that a mistake there cannot hide in both
    // the setup and the check.
    std::string recordPath(const std::string& name) { return platform().writableDir() + "/" + name + "_db"; }

    // Truncating matters because the reader cases reuse one name: a shorter case must not keep the
    // tail of a longer one. The stream closes on return, so the bytes are in the file before it is
    // opened for reading.
    void writeRecord(const std::string& name, const Bytes& bytes) {
        std::ofstream out(recordPath(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The order of the names is unspecified; the tests only ask whether the list is empty.
    std::vector<std::string> writableFiles() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(platform().writableDir())) names.push_back(e.path().filename());
        return names;
    }
};

// Appends the characters without a terminator. A literal converted to std::string stops at its
// first zero byte, which is why the case with a zero inside its text lists its bytes one by one.
Bytes operator+(Bytes a, const std::string& text) {
    a.insert(a.end(), text.begin(), text.end());
    return a;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One record file and the values read from it in order; each value's type
// says which reader is asked.
struct ReadCase {
    const char* what;
    Bytes bytes;
    // Texts in the cases are spelled std::string(...), because under older variant rules a bare
    // literal would choose bool.
    std::vector<Value> reads;
};

// Ints are four bytes, lowest first; a text is such an int as its length, then that many bytes.
// Past the end, an int reads as 0, a boolean as false, and a text as whatever bytes were left. The
// read after a text shows where the stream stopped: length bytes 0x88 0x13 mean 5000, so the byte
// after 5000 characters must read as true.
TEST_F(RecordTest, ReadersOnWellFormedShortAndLyingFiles) {
    const std::string big(5000, 'x');
    const ReadCase cases[] = {
        {"little-endian ints", {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF}, {0x12345678, -2, 0}},
        {"booleans", {0x00, 0x01, 0x02, 0xFF}, {false, true, true, true, false}},
        {"five-letter text", Bytes{0x05, 0, 0, 0} + "hello", {std::string("hello"), 0}},
        {"-1 is the empty text and consumes only its length", {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0, 0, 0},
         {std::string(), 7}},
        {"a length of 0", {0, 0, 0, 0, 0x01}, {std::string(), true}},
        {"a 2-byte file", {0x01, 0x02}, {0, false}},
        {"a 3-byte length", {0x05, 0, 0}, {std::string(), false}},
        {"a length longer than the file", Bytes{100, 0, 0, 0} + "abc", {std::string("abc"), 0}},
        {"the largest length", Bytes{0xFF, 0xFF, 0xFF, 0x7F} + "ab", {std::string("ab"), false}},
        {"a negative length other than -1", {0xFB, 0xFF, 0xFF, 0xFF, 0x01}, {std::string(), true}},
        {"the smallest length", {0x00, 0x00, 0x00, 0x80, 0x03, 0, 0, 0}, {std::string(), 3}},
        {"a zero byte inside a text ends it but all its bytes are consumed",
         Bytes{0x05, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 0x09, 0, 0, 0}, {std::string("ab"), 9}},
        {"UTF-8 is taken as it stands", Bytes{0x04, 0, 0, 0} + "\xC3\xA9\xC3\xA8", {std::string("\xC3\xA9\xC3\xA8")}},
        {"a text longer than one read chunk", Bytes{0x88, 0x13, 0, 0} + big + Bytes{0x01}, {big, true}},
        {"the older best-score layout", {0x02, 0, 0, 0, 0x01, 0xE8, 0x03, 0, 0}, {2, true, 1000, 0}},
    };
    for (const ReadCase& c : cases) {
        writeRecord("case", c.bytes);
        // Closed at the end of each pass, before the next case rewrites the same file.
        RecordFile f(RecordStore::openRecordStore("case", kRecordRead));
        ASSERT_NE(f, nullptr) << c.what;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            const Value& want = c.reads[i];
            if (std::holds_alternative<int>(want))
                EXPECT_EQ(IOHelper::readInt(f.get()), std::get<int>(want)) << c.what << ", read " << i;
            else if (std::holds_alternative<bool>(want))
                EXPECT_EQ(IOHelper::readBool(f.get()), std::get<bool>(want)) << c.what << ", read " << i;
            else
                EXPECT_EQ(IOHelper::readUTF8String(f.get()), std::get<std::string>(want)) << c.what << ", read " << i;
        }
    }
}

// openRecordStore returns null for a missing or refused record, so its result can go straight to
// the readers and yields defaults.
TEST(IOHelperTest, ANullStreamReadsAsAnEmptyFile) {
    EXPECT_EQ(IOHelper::readInt(nullptr), 0);
    EXPECT_FALSE(IOHelper::readBool(nullptr));
    EXPECT_EQ(IOHelper::readUTF8String(nullptr), "");
}

TEST_F(RecordTest, RecordsLiveInTheWritableFolderUnderTheirNameWithDbAppended) {
    EXPECT_EQ(RecordStore::pathFor("engine_ui_rms"),
              platform().director().files().writablePath() + "engine_ui_rms_db");
    // Reading a record that does not exist gives null.
    EXPECT_EQ(RecordStore::openRecordStore("engine_ui_rms", kRecordRead), nullptr);
    {
        // The block closes the file, which flushes the buffered bytes before the record is read
        // back.
        RecordFile w(RecordStore::openRecordStore("engine_ui_rms", 7));  // any non-zero mode writes
        ASSERT_NE(w, nullptr);
        // 0x2A is 42 in the lowest byte of the int; the fifth byte is the boolean.
        const unsigned char bytes[] = {0x2A, 0, 0, 0, 0x01};
        std::fwrite(bytes, 1, sizeof bytes, w.get());
    }
    EXPECT_TRUE(fs::exists(recordPath("engine_ui_rms")));
    {
        RecordFile r(RecordStore::openRecordStore("engine_ui_rms", kRecordRead));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(IOHelper::readInt(r.get()), 42);
        EXPECT_TRUE(IOHelper::readBool(r.get()));
    }
    {
        // Opened and closed without writing: the open alone must bring the five bytes down to
        // none.
        RecordFile w(RecordStore::openRecordStore("engine_ui_rms", kRecordWrite));  // truncates
        ASSERT_NE(w, nullptr);
    }
    EXPECT_EQ(fs::file_size(recordPath("engine_ui_rms")), 0u);
}

TEST_F(RecordTest, IsExisCreatesNothingAndDeleteFileRemoves) {
    EXPECT_FALSE(RecordStore::isExis("engine_ui_rms"));
    EXPECT_TRUE(writableFiles().empty());
    // The result tells whether a file was removed, so deleting a missing record gives false.
    EXPECT_FALSE(RecordStore::deleteFile("engine_ui_rms"));
    writeRecord("engine_ui_rms", {0x01});
    EXPECT_TRUE(RecordStore::isExis("engine_ui_rms"));
    EXPECT_TRUE(RecordStore::deleteFile("engine_ui_rms"));
    EXPECT_FALSE(RecordStore::isExis("engine_ui_rms"));
    EXPECT_TRUE(writableFiles().empty());
}

// Something other than a regular file under a record's name (a FIFO no one
// writes to, a folder): opening refuses it at once instead of blocking
// start-up for ever, and nothing is made or emptied.
TEST_F(RecordTest, OnlyRegularFilesAreOpenedAndNothingElseBlocks) {
    ASSERT_EQ(::mkfifo(recordPath("engine_ui_rms").c_str(), 0644), 0);
    fs::create_directories(recordPath("folder"));
    for (const char* name : {"engine_ui_rms", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RecordStore::openRecordStore(name, kRecordRead), nullptr);
        EXPECT_EQ(RecordStore::openRecordStore(name, kRecordWrite), nullptr);
        // Something does exist under both names, yet only a regular file counts as a record.
        EXPECT_FALSE(RecordStore::isExis(name));
    }
    // Still a FIFO after the attempt to write, so it was not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(recordPath("engine_ui_rms")));
    // An ordinary file must still open, with its first byte unread by the check on the file type.
    writeRecord("plain", {0x01, 0x02});
    RecordFile f(RecordStore::openRecordStore("plain", kRecordRead));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f.get()), 0x01);
}

TEST_F(RecordTest, NamesThatCouldLeaveTheWritableFolderAreRefused) {
    // A real file one level up that a "../" name would reach.
    const fs::path outside = fs::path(platform().writableDir()).parent_path() / "pt_data_test_outside_db";
    // With "_db" appended, the first name leads exactly to the outside path. ".." is refused
    // anywhere, even in "a..b", which could not climb. The last name needs its explicit length:
    // without it the literal would end at the zero byte and become the acceptable name "a".
    const std::string refused[] = {"../pt_data_test_outside", "a/b",  "/etc/passwd", "..", "a..b",
                                   "",                         "a\\b", std::string("a\0b", 3)};
    for (const std::string& name : refused) {
        logged.clear();
        EXPECT_EQ(RecordStore::pathFor(name), "");
        // Opening for writing is what would create a file if a name slipped through; the checks
        // after the loop look for one.
        EXPECT_EQ(RecordStore::openRecordStore(name, kRecordWrite), nullptr);
        EXPECT_EQ(RecordStore::openRecordStore(name, kRecordRead), nullptr);
        EXPECT_FALSE(RecordStore::isExis(name));
        EXPECT_FALSE(RecordStore::deleteFile(name));
        EXPECT_TRUE(loggedContaining("RecordStore", "refused")) << name;
    }
    EXPECT_FALSE(fs::exists(outside));
    // Catches names that would land inside the folder, such as "a..b" or the empty one, which the
    // outside path cannot show.
    EXPECT_TRUE(writableFiles().empty());
}

}  // namespace
