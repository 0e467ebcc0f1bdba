// Text conversion between the game's standard UTF-8 and UTF-16, the form Java
// strings hold. Going through UTF-16 (NewString / GetStringRegion) keeps JNI's
// modified UTF-8 out of the game: that form writes NUL as two bytes and a
// character beyond the BMP as two three-byte surrogates, so it must never be
// taken for, or handed over as, standard UTF-8.
//
// Owns: the two conversions; no JNI types. Malformed input never fails: an
// invalid UTF-8 sequence or an unpaired surrogate becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace jnihost {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace jnihost
