// InputStream: a bounds-checked big-endian reader over an effect file held in
// memory. It never reads past the end: the first read that does not fit, a
// negative length or a count the remaining bytes cannot back sets a failure
// (with the byte offset where it happened) and every later read returns 0 or
// the empty text without moving. Texts are kept byte for byte; the first text
// that is not valid UTF-8 is remembered so the loader can say so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class InputStream {
public:
    explicit InputStream(std::string_view data) : data_(data) {}

    int16_t readJInt16();
    int32_t readJInt32();
    int32_t readInt32();  // little-endian
    int8_t readInt8();
    bool readFlag();
    // One unsigned byte e, then a JInt32 v: v / 10^e.
    float readJFloat();
    // JInt16 length, then that many bytes.
    std::string readText();
    // A count read just before: fails for a negative one or one whose items
    // (at least minBytesEach bytes each) cannot fit in what is left.
    bool checkCount(int64_t count, size_t minBytesEach, const char* what);
    // Records a failure at `offset` (the current offset by default).
    void fail(const std::string& what);
    void failAt(size_t offset, const std::string& what);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    size_t errorOffset() const { return errorOffset_; }
    size_t offset() const { return pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    bool sawInvalidUtf8() const { return badUtf8_; }
    size_t invalidUtf8Offset() const { return badUtf8Offset_; }

private:
    bool take(size_t n, const char* what);

    std::string_view data_;
    size_t pos_ = 0;
    std::string error_;
    size_t errorOffset_ = 0;
    bool badUtf8_ = false;
    size_t badUtf8Offset_ = 0;
};

// The value of a JFloat: value / 10^exponent in double, rounded to a 32-bit
// float. The reader and the writer both go through this, so a value the
// writer picks reads back exactly as it checked.
float decodeJFloat(uint8_t exponent, int32_t value);

// Whether the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view s);
