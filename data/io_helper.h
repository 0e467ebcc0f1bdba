// IOHelper: readers of the three kinds of value a record file holds, each at
// the stream's current position, advancing past what it read:
//   integer  4 bytes, signed 32-bit little-endian
//   boolean  1 byte, 0 false, anything else true
//   text     a 32-bit length n, then n bytes of UTF-8 without terminator;
//            -1 stands for the empty text
// No reader reports an error: past the end an integer reads 0, a boolean
// false, a text only the bytes that were there. A text length is never
// trusted: the bytes are read in bounded chunks until n or the end of the
// file, so a lying length costs no more memory than the file holds; a
// negative length (other than -1, also empty) reads as the empty text. The
// text ends early at its first zero byte, but all n bytes are consumed.
// A null stream reads as an empty file.
// Owns nothing; never closes the stream.
#pragma once

#include <cstdio>
#include <string>

class IOHelper {
public:
    static int readInt(std::FILE* file);
    static bool readBool(std::FILE* file);
    static std::string readUTF8String(std::FILE* file);
};
