// The bounds-checked reader of effect files.
#include "particles/input_stream.h"

#include <cmath>

// Reads integers, decimals, flags and texts from a byte view, moving one shared position forward.
// Each read first asks take() whether its bytes are there; take() records a failure when they are
// not and refuses everything after one. Callers can therefore read a run of fields and test ok()
// at the end, but counts should pass checkCount before they size a loop.
bool InputStream::take(size_t n, const char* what) {
    if (!ok()) return false;
    if (remaining() < n) {
        fail(std::string("the file ends inside ") + what + " (" + std::to_string(n) + " bytes needed, " +
             std::to_string(remaining()) + " left)");
        return false;
    }
    return true;
}

int16_t InputStream::readJInt16() {
    if (!take(2, "a 16-bit integer")) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(data_.data() + pos_);
    pos_ += 2;
    // The bytes are combined unsigned and then converted, which restores the sign: FF FE becomes
    // 0xFFFE, which is -2.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1]));
}

int32_t InputStream::readJInt32() {
    if (!take(4, "a 32-bit integer")) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(data_.data() + pos_);
    pos_ += 4;
    return static_cast<int32_t>(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

int32_t InputStream::readInt32() {
    if (!take(4, "a 32-bit integer")) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(data_.data() + pos_);
    pos_ += 4;
    return static_cast<int32_t>(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
}

int8_t InputStream::readInt8() {
    if (!take(1, "a byte")) return 0;
    return static_cast<int8_t>(data_[pos_++]);
}

// Only the byte 1 counts as true; 0, 2 or 255 read as false.
bool InputStream::readFlag() {
    if (!take(1, "a flag")) return false;
    return static_cast<uint8_t>(data_[pos_++]) == 1;
}

float InputStream::readJFloat() {
    // Asks for all five bytes at once, so a cut-off number does not consume its exponent. Bytes 02
    // 00 00 04 D2 give 1234 / 10^2 = 12.34.
    if (!take(5, "a decimal number")) return 0;
    const auto e = static_cast<uint8_t>(data_[pos_++]);
    return decodeJFloat(e, readJInt32());
}

float decodeJFloat(uint8_t exponent, int32_t value) {
    return static_cast<float>(static_cast<double>(value) / std::pow(10.0, exponent));
}

std::string InputStream::readText() {
    // Remembers where the length field starts, so a negative length or bad UTF-8 is reported at
    // the start of the text's record.
    const size_t at = pos_;
    const int16_t n = readJInt16();
    if (!ok()) return {};
    if (n < 0) {
        failAt(at, "negative text length " + std::to_string(n));
        return {};
    }
    if (!take(static_cast<size_t>(n), "a text")) return {};
    std::string s(data_.substr(pos_, static_cast<size_t>(n)));
    pos_ += static_cast<size_t>(n);
    // Invalid UTF-8 is noted, not treated as a failure: the text is still returned and reading
    // goes on.
    if (!badUtf8_ && !isValidUtf8(s)) {
        badUtf8_ = true;
        badUtf8Offset_ = at;
    }
    return s;
}

bool InputStream::checkCount(int64_t count, size_t minBytesEach, const char* what) {
    if (!ok()) return false;
    // Steps back over a 4-byte count, so the failure points at the count itself.
    const size_t at = pos_ >= 4 ? pos_ - 4 : 0;
    if (count < 0) {
        failAt(at, std::string("negative ") + what + " count " + std::to_string(count));
        return false;
    }
    // Dividing avoids an overflow that multiplying could cause. With 100 bytes left and 8 per item
    // at most 12 fit, so a count of 1000 fails.
    if (minBytesEach > 0 && static_cast<uint64_t>(count) > remaining() / minBytesEach) {
        failAt(at, std::string(what) + " count " + std::to_string(count) + " needs at least " +
                       std::to_string(static_cast<uint64_t>(count) * minBytesEach) + " bytes, " +
                       std::to_string(remaining()) + " left");
        return false;
    }
    return true;
}

void InputStream::fail(const std::string& what) { failAt(pos_, what); }

void InputStream::failAt(size_t offset, const std::string& what) {
    // The first failure is kept, as later ones are usually its consequences. ok() tests for an
    // empty message, so `what` must not be empty.
    if (!ok()) return;
    error_ = what;
    errorOffset_ = offset;
}

bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<uint8_t>(s[i]);
        size_t n = 0;
        uint32_t cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // i + n is the index of the sequence's last byte, so a sequence cut off by the end is
        // refused before it is read.
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto b = static_cast<uint8_t>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = cp << 6 | (b & 0x3F);
        }
        // min is the smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is
        // refused as overlong. ED A0 80 decodes to D800, a surrogate.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}
