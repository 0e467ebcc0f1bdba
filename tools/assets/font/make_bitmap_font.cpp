// Makes the score font: renders a few characters of a TrueType font with
// stb_truetype, styles them (warm top-to-bottom gradient, dark outline, soft
// shadow at half alpha), packs them into one page image and writes the text
// ".fnt" description beside it (info, common, page, chars and char lines).
//
// A standalone tool, built and run by tools/assets/build.sh; the game never
// links it. Usage:
//   make_bitmap_font FONT.ttf EM_PX CHARS OUT.fnt OUT.png FACE_NAME
// CHARS is a UTF-8 string of plain ASCII characters. The page file named in
// the .fnt is OUT.png's file name (the two are kept side by side).

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Look of the glyphs, in pixels of the page.
constexpr int kOutline = 4;        // dark rim around every glyph
constexpr int kShadowDrop = 3;     // shadow offset, straight down
constexpr float kShadowAlpha = 0.5f;
constexpr int kPad = kOutline + kShadowDrop + 2;  // room around each glyph
constexpr int kSpacing = 2;        // empty pixels between glyphs on the page
constexpr int kPageWidth = 256;

struct Rgb {
    float r, g, b;
};
constexpr Rgb kTop{1.0f, 1.0f, 1.0f};             // white at the top ...
constexpr Rgb kBottom{1.0f, 0.80f, 0.25f};        // ... to warm gold at the baseline
constexpr Rgb kRim{0x14 / 255.0f, 0x20 / 255.0f, 0x4A / 255.0f};
constexpr Rgb kShadow{0x05 / 255.0f, 0x0B / 255.0f, 0x22 / 255.0f};

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Straight-alpha "over": src on top of dst.
Rgba over(const Rgba& src, const Rgba& dst) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {};
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

struct Glyph {
    int code = 0;
    int w = 0, h = 0;           // styled image size
    int xoff = 0, yoff = 0;     // from the pen / top of the line to the image
    int advance = 0;
    int x = 0, y = 0;           // place on the page
    std::vector<Rgba> pixels;
};

// Coverage of the glyph grown by `radius` with a soft one-pixel edge.
std::vector<float> grow(const std::vector<float>& cov, int w, int h, int radius) {
    std::vector<float> out(cov.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -radius - 1; dy <= radius + 1; ++dy)
                for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    float c = cov[sy * w + sx];
                    if (c <= best) continue;
                    float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    float weight = std::clamp(radius + 0.5f - d, 0.0f, 1.0f) + 0.0f;
                    best = std::max(best, c * weight);
                }
            out[y * w + x] = best;
        }
    return out;
}

// One pass of a 3x3 box blur.
std::vector<float> blur(const std::vector<float>& in, int w, int h) {
    std::vector<float> out(in.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h) sum += in[sy * w + sx];
                }
            out[y * w + x] = sum / 9.0f;
        }
    return out;
}

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

std::string fileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s FONT.ttf EM_PX CHARS OUT.fnt OUT.png FACE_NAME\n", argv[0]);
        return 2;
    }
    const std::string ttfPath = argv[1], chars = argv[3], fntPath = argv[4], pngPath = argv[5],
                      face = argv[6];
    const float em = std::strtof(argv[2], nullptr);
    if (!(em >= 8 && em <= 256)) {
        std::fprintf(stderr, "make_bitmap_font: em size %s is out of range 8..256\n", argv[2]);
        return 2;
    }
    std::vector<unsigned char> ttf;
    if (!readFile(ttfPath, ttf)) {
        std::fprintf(stderr, "make_bitmap_font: cannot read %s\n", ttfPath.c_str());
        return 1;
    }
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "make_bitmap_font: %s is not a TrueType font\n", ttfPath.c_str());
        return 1;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, em);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const int base = static_cast<int>(std::lround(ascent * scale)) + kPad;
    const int lineHeight = base + static_cast<int>(std::lround(-descent * scale)) + kPad;

    // The gradient runs from the top of the digits to the baseline, the same
    // for every glyph, so a number reads as one piece.
    int d0x, d0y, d1x, d1y;
    stbtt_GetCodepointBitmapBox(&font, '0', scale, scale, &d0x, &d0y, &d1x, &d1y);
    const float gradTop = static_cast<float>(d0y), gradBottom = static_cast<float>(d1y);

    std::vector<Glyph> glyphs;
    for (unsigned char ch : chars) {
        if (ch < 32 || ch > 126) {
            std::fprintf(stderr, "make_bitmap_font: only printable ASCII is supported (got byte %u)\n", ch);
            return 2;
        }
        const int code = ch;
        if (!stbtt_FindGlyphIndex(&font, code)) {
            std::fprintf(stderr, "make_bitmap_font: %s has no glyph for '%c'\n", ttfPath.c_str(), ch);
            return 1;
        }
        Glyph g;
        g.code = code;
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font, code, &adv, &lsb);
        // Outlines may touch between neighbours, never cover the next fill.
        g.advance = static_cast<int>(std::lround(adv * scale)) + kOutline / 2;
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&font, code, scale, scale, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        if (gw <= 0 || gh <= 0) {  // a space: advance only
            glyphs.push_back(g);
            continue;
        }
        g.w = gw + 2 * kPad;
        g.h = gh + 2 * kPad;
        g.xoff = x0 - kPad;
        g.yoff = base + y0 - kPad;
        std::vector<unsigned char> raw(static_cast<size_t>(gw) * gh);
        stbtt_MakeCodepointBitmap(&font, raw.data(), gw, gh, gw, scale, scale, code);
        std::vector<float> fill(static_cast<size_t>(g.w) * g.h, 0.0f);
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x) fill[(y + kPad) * g.w + x + kPad] = raw[y * gw + x] / 255.0f;
        std::vector<float> rim = grow(fill, g.w, g.h, kOutline);
        std::vector<float> shadow(fill.size(), 0.0f);
        for (int y = kShadowDrop; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) shadow[y * g.w + x] = rim[(y - kShadowDrop) * g.w + x];
        shadow = blur(blur(shadow, g.w, g.h), g.w, g.h);

        g.pixels.resize(fill.size());
        for (int y = 0; y < g.h; ++y) {
            // Glyph y relative to the baseline, for the gradient.
            float gy = static_cast<float>(y - kPad + y0);
            float t = std::clamp((gy - gradTop) / (gradBottom - gradTop), 0.0f, 1.0f);
            Rgb top = kTop, bot = kBottom;
            Rgb c{top.r + (bot.r - top.r) * t, top.g + (bot.g - top.g) * t, top.b + (bot.b - top.b) * t};
            for (int x = 0; x < g.w; ++x) {
                size_t i = static_cast<size_t>(y) * g.w + x;
                Rgba px{kShadow.r, kShadow.g, kShadow.b, shadow[i] * kShadowAlpha};
                px = over({kRim.r, kRim.g, kRim.b, rim[i]}, px);
                px = over({c.r, c.g, c.b, fill[i]}, px);
                g.pixels[i] = px;
            }
        }
        glyphs.push_back(std::move(g));
    }

    // Shelf packing in the order given.
    int penX = kSpacing, penY = kSpacing, shelf = 0;
    for (Glyph& g : glyphs) {
        if (!g.w) continue;
        if (penX + g.w + kSpacing > kPageWidth) {
            penX = kSpacing;
            penY += shelf + kSpacing;
            shelf = 0;
        }
        if (g.w + 2 * kSpacing > kPageWidth) {
            std::fprintf(stderr, "make_bitmap_font: glyph '%c' is wider than the page\n", g.code);
            return 1;
        }
        g.x = penX;
        g.y = penY;
        penX += g.w + kSpacing;
        shelf = std::max(shelf, g.h);
    }
    int pageHeight = 16;
    while (pageHeight < penY + shelf + kSpacing) pageHeight *= 2;

    std::vector<unsigned char> page(static_cast<size_t>(kPageWidth) * pageHeight * 4, 0);
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const Rgba& p = g.pixels[static_cast<size_t>(y) * g.w + x];
                unsigned char* d = &page[(static_cast<size_t>(g.y + y) * kPageWidth + g.x + x) * 4];
                auto byte = [](float v) {
                    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                };
                // Fully clear pixels keep a black colour so the PNG compresses well.
                if (p.a <= 0) continue;
                d[0] = byte(p.r);
                d[1] = byte(p.g);
                d[2] = byte(p.b);
                d[3] = byte(p.a);
            }
    if (!stbi_write_png(pngPath.c_str(), kPageWidth, pageHeight, 4, page.data(), kPageWidth * 4)) {
        std::fprintf(stderr, "make_bitmap_font: cannot write %s\n", pngPath.c_str());
        return 1;
    }

    std::ofstream fnt(fntPath);
    if (!fnt) {
        std::fprintf(stderr, "make_bitmap_font: cannot write %s\n", fntPath.c_str());
        return 1;
    }
    fnt << "info face=\"" << face << "\" size=" << static_cast<int>(em)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << kPad << ','
        << kPad << ',' << kPad << ',' << kPad << " spacing=" << kSpacing << ',' << kSpacing
        << " outline=" << kOutline << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << kPageWidth
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << fileName(pngPath) << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        fnt << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.w
            << " height=" << g.h << " xoffset=" << g.xoff << " yoffset=" << g.yoff
            << " xadvance=" << g.advance << " page=0 chnl=15\n";
    }
    if (!fnt) {
        std::fprintf(stderr, "make_bitmap_font: writing %s failed\n", fntPath.c_str());
        return 1;
    }
    std::printf("  %s: %zu glyphs, line height %d, base %d, page %dx%d\n", fileName(fntPath).c_str(),
                glyphs.size(), lineHeight, base, kPageWidth, pageHeight);
    return 0;
}
