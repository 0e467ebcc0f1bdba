// Text conversion between standard UTF-8 and UTF-16 (the form Java strings
// hold): round trips, the characters where JNI's modified UTF-8 differs, and
// malformed input.
#include "platform/hosts/jni/utf16.h"

#include <gtest/gtest.h>

namespace {

using jnihost::utf16ToUtf8;
using jnihost::utf8ToUtf16;

TEST(Utf16, RoundTripsEveryKindOfCharacter) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"Zo\xC3\xAB", u"Zo\u00EB"},                              // two bytes
        {"\xE7\xB4\x9A", u"\u7D1A"},                               // three bytes
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},      // NUL is one byte, not C0 80
        {"\xF0\x9F\x8E\xB2", u"\U0001F3B2"},                       // beyond the BMP: four bytes, a pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                       // the last code point
        {"\xEF\xBF\xBF", u"\uFFFF"},                               // the last one of the BMP: one unit
        // The ends of the pairs' range, spelt as their units.
        {"\xF0\x90\x80\x80", std::u16string{char16_t{0xD800}, char16_t{0xDC00}}},  // U+10000
        {"\xF4\x8F\xBF\xBF", std::u16string{char16_t{0xDBFF}, char16_t{0xDFFF}}},  // U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"\xC0\x80", u"\uFFFD\uFFFD"},                  // modified UTF-8's NUL is not standard UTF-8
        {"\xED\xA0\xBD\xED\xBE\xB2", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},  // its surrogate pair
        {"a\x80z", u"a\uFFFDz"},                        // a stray continuation byte
        {"\xE7\xB4", u"\uFFFD\uFFFD"},                  // cut short at the end
        {"\xE7z", u"\uFFFDz"},                          // cut short by an ASCII byte
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD83C')), "\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'\xDFB2', u'a'}), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'\xD83C', u'\xD83C', u'\xDFB2'}), "\xEF\xBF\xBD\xF0\x9F\x8E\xB2");
}

}  // namespace
