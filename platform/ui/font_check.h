// A structural check of a TrueType file before stb_truetype sees it.
// stb_truetype trusts every offset in the file; a cut or damaged font makes it
// read past the buffer. This check walks what the renderer relies on: the
// table directory (every table inside the file), the tables it needs (cmap,
// glyf, head, hhea, hmtx, loca, maxp) and the sizes those tables claim (glyph
// count, metrics, the glyph locations and the character maps inside their
// tables). It does not decode glyph outlines. Pure: no engine state.
#pragma once

#include <cstddef>
#include <string>

namespace ui {

// "" when the font may be handed to stb_truetype, else what is wrong with it.
std::string checkTrueType(const unsigned char* data, size_t size);

}  // namespace ui
