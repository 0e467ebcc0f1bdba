// GlRenderer. Sections:
//   1. Shaders and set-up
//   2. Textures (upload, version changes, sweeping destroyed ones)
//   3. The per-frame plan (vertex/index upload, validation, 16-bit spans)
//   4. Executing the commands (blend, textures, stencil levels)
//   5. The still layers (a cached start of the list)
//   6. Offscreen targets and read-back
#include "platform/backends/gl/gl_renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"

namespace gl {
namespace {
// Draws a DrawList with OpenGL ES 2, leaving out what it can. render() keeps the picture when
// list, frame and viewport match the last one drawn. Otherwise it uploads the vertices, plans how
// large textures are held, finds an opaque quad that hides what lies under it, and draws either
// the whole list or a cached start of it plus the rest. prepare() turns one part of the list into
// index spans, and runCommands() then executes the same part, so the two go in pairs. viewport_
// decides where everything lands, and offscreen drawing swaps it for a while and puts it back.
constexpr const char* kTag = "gl";

// Shared by both programs. Positions arrive in world units and beginTarget() builds the matrix
// that takes the visible area to clip space.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// The colour is not premultiplied here: the blend functions in drawTriangles() multiply by the
// source alpha. Untextured triangles take the same path with a white texel, which leaves the
// vertex colour as it is.
constexpr const char* kFragmentShader = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Stencil shapes: transparent texels must not count as inside the shape.
constexpr const char* kStencilFragmentShader = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    if (c.a < 0.02) discard;
    gl_FragColor = c;
}
)";

// Both programs are linked with these same slots, so the pointers bindVertices() sets stay right
// when useProgram() switches between them.
enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };
constexpr GLsizei kStride = sizeof(engine::Vertex);
// The highest level an 8-bit stencil value can count to. beginClip() opens no more levels than
// this.
constexpr int kMaxStencilDepth = 255;
// Offsets run from 0 to 65535, so the highest and lowest vertex of a span may differ by 65535 but
// not by 65536.
constexpr uint32_t kMaxSpan16 = 65536;  // vertices one 16-bit span may reach

// Gives 0 after logging when the source does not compile, with the shader object already deleted.
// Otherwise the caller owns the shader and has to delete it.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed and offered one byte short, so the text ends in a null even when GL writes
        // nothing into it.
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        PT_LOGE(kTag, "%s shader does not compile: %s",
                type == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The bound texture's filter, clamped at its edges.
void setSampling(GLint filter) {
    // GL's default minifying filter reads mipmaps, which are not made here, and ES 2 samples a
    // texture whose sides are not powers of two as black unless it is clamped and unmipmapped. A
    // new texture therefore needs all four settings.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Textures over this many bytes may be held smaller than they are.
constexpr size_t kLargeTexture = size_t{1} << 20;

// Counts four bytes a pixel and has to exceed the limit: 512 x 512 is exactly 1048576 bytes and
// not large, 513 x 512 is. Negative sizes count as 0 instead of wrapping to huge unsigned ones.
bool largeTexture(const engine::Texture& t) {
    return static_cast<size_t>(std::max(t.width(), 0)) * static_cast<size_t>(std::max(t.height(), 0)) * 4 >
           kLargeTexture;
}

// Where each texel centre of an axis `to` long falls on one `from` long,
// as GL's linear filter reads it clamped at the edges: the two texels and
// the second one's weight out of 256.
struct Tap {
    // The first texel gets 256 - weight, so the two shares add up to 256 and a blend of bytes
    // stays within a byte.
    int a, b, weight;
};
// Shrinking 4 texels to 2 gives at = 514 / 4 = 128 for i = 0, which is texels 0 and 1 at half
// each, and 2562 / 4 = 640 for i = 1, which is 2 * 256 + 128: texels 2 and 3 at half each.
void taps(int from, int to, std::vector<Tap>& out) {
    out.resize(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        // (i + 0.5) * from / to - 0.5 texels, in 256ths rounded to the nearest.
        const int64_t at = ((2 * static_cast<int64_t>(i) + 1) * from * 256 - 256 * static_cast<int64_t>(to) + to) /
                           (2 * static_cast<int64_t>(to));
        // The centre lies on or before the first source texel's centre, as when 2 texels become 4
        // and i = 0 gives -63. Handled here, so the shift below never sees a negative number.
        if (at <= 0) {
            out[static_cast<size_t>(i)] = {0, 0, 0};
            continue;
        }
        const int a = static_cast<int>(at >> 8);
        // From the last source texel's centre on, both taps read that texel; a + 1 would run past
        // the end of the row. With 2 texels made into 4, i = 3 gives at = 320, so a = 1 and this
        // case applies.
        out[static_cast<size_t>(i)] = a >= from - 1 ? Tap{from - 1, from - 1, 0}
                                                    : Tap{a, a + 1, static_cast<int>(at & 255)};
    }
}

// RGBA8 pixels of w x h resampled to tw x th: each texel the bilinear
// sample of the source at that texel's centre.
std::vector<uint8_t> resampled(const uint8_t* src, int w, int h, int tw, int th) {
    // The taps depend on one axis each, so they are worked out once per column and once per row,
    // and the pixel loop below is left with blending alone.
    std::vector<Tap> xs, ys;
    taps(w, tw, xs);
    taps(h, th, ys);
    std::vector<uint8_t> out(static_cast<size_t>(tw) * static_cast<size_t>(th) * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    uint8_t* o = out.data();
    for (const Tap& y : ys) {
        const uint8_t* r0 = src + static_cast<size_t>(y.a) * row;
        const uint8_t* r1 = src + static_cast<size_t>(y.b) * row;
        for (const Tap& x : xs) {
            const uint8_t* p00 = r0 + static_cast<size_t>(x.a) * 4;
            const uint8_t* p01 = r0 + static_cast<size_t>(x.b) * 4;
            const uint8_t* p10 = r1 + static_cast<size_t>(x.a) * 4;
            const uint8_t* p11 = r1 + static_cast<size_t>(x.b) * 4;
            // Rounded to 8 bits across, then down: as a GPU's 8-bit filter
            // does it (llvmpipe's gives the very same bytes).
            for (int c = 0; c < 4; ++c) {
                // Adding 128 before the shift rounds to the nearest: 100 and 201 at weight 128 sum
                // to 38528, or 150.5, and come out as 151. Two values of 255 give 255 again, so
                // opaque pixels stay opaque.
                const int top = (p00[c] * (256 - x.weight) + p01[c] * x.weight + 128) >> 8;
                const int bottom = (p10[c] * (256 - x.weight) + p11[c] * x.weight + 128) >> 8;
                *o++ = static_cast<uint8_t>((top * (256 - y.weight) + bottom * y.weight + 128) >> 8);
            }
        }
    }
    return out;
}

// Whether indices q[0..5] make a quad as DrawList::addQuad does, upright,
// showing the whole texture (flipped or not); its corners in world units if so.
bool wholeTextureQuad(const std::vector<engine::Vertex>& verts, const uint32_t* q, engine::Vec2& low,
                      engine::Vec2& high) {
    const uint32_t b = q[0];
    // The last test is done in 64 bits, so an index near the top of the 32-bit range cannot wrap
    // round and pass as a small one.
    if (q[1] != b + 1 || q[2] != b + 2 || q[3] != b || q[4] != b + 2 || q[5] != b + 3 ||
        static_cast<uint64_t>(b) + 3 >= verts.size())
        return false;
    const engine::Vertex* v = &verts[b];
    // The corners go round the quad, so 0 and 3 share one side and 1 and 2 the other. The
    // comparison is exact: a quad turned even slightly fails, and planTextures() then asks for the
    // texture at full size.
    const bool upright = v[0].x == v[3].x && v[1].x == v[2].x && v[0].y == v[1].y && v[2].y == v[3].y;
    const bool mapped = v[0].u == v[3].u && v[1].u == v[2].u && v[0].v == v[1].v && v[2].v == v[3].v;
    // Texture coordinates must run from one edge to the other in either direction. A quad showing
    // part of a texture, as from 0 to 0.5, fails.
    auto ends = [](float p, float q) { return (p == 0 && q == 1) || (p == 1 && q == 0); };
    if (!upright || !mapped || !ends(v[0].u, v[1].u) || !ends(v[0].v, v[2].v)) return false;
    // A mirrored quad may have corner 0 at the right or the top, hence the minimum and maximum.
    low = {std::min(v[0].x, v[1].x), std::min(v[0].y, v[2].y)};
    high = {std::max(v[0].x, v[1].x), std::max(v[0].y, v[2].y)};
    return true;
}

// A coordinate in pixels as a whole number of them, or -1 when it falls
// between two.
int wholePixels(float p) {
    // The tolerance takes up float rounding: 119.996 counts as 120, while 120.4 gives -1.
    // Positions clearly below 0 give -1 as well, so a quad reaching out past the left or bottom of
    // the visible area does not count as whole.
    const float r = std::round(p);
    return std::abs(p - r) < 0.01f && r >= 0 ? static_cast<int>(r) : -1;
}

bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // GL gives null here when no context is current, and that counts as not having the extension.
    if (!all) return false;
    const size_t n = std::strlen(name);
    // An extension's name can be the beginning of a longer one, so a hit counts when a space or an
    // end of the list stands on both sides. After a partial hit the search goes on behind it.
    for (const char* p = all; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}
}  // namespace

// --- 1. Shaders and set-up ---

std::unique_ptr<GlRenderer> GlRenderer::create() { return create(Options{}); }

std::unique_ptr<GlRenderer> GlRenderer::create(Options options) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(options));
    // When init() fails half way, r goes out of scope here and the destructor releases what had
    // been made so far. That needs the same context to be current still.
    if (!r->init()) return nullptr;
    return r;
}

GlRenderer::GlRenderer(Options options) : options_(options) {}

GlRenderer::~GlRenderer() {
    for (auto& [serial, gpu] : textures_) glDeleteTextures(1, &gpu.id);
    textures_.clear();
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (drawProgram_.id) glDeleteProgram(drawProgram_.id);
    if (stencilProgram_.id) glDeleteProgram(stencilProgram_.id);
    deleteTarget(still_.target);
}

void GlRenderer::abandonContext() {
    // These ids are dropped without any GL call, so the destructor's loop and checks pass over
    // them. Once their context is gone the numbers mean nothing, and in a new context they might
    // name other objects.
    textures_.clear();
    whiteTexture_ = vertexBuffer_ = indexBuffer_ = 0;
    drawProgram_.id = stencilProgram_.id = 0;
    current_ = nullptr;
}

// Leaves the new program in use, because setting the sampler needs that. A caller in the middle of
// a frame has to put its own program back.
bool GlRenderer::buildProgram(Program& program, bool stencilPass) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, stencilPass ? kStencilFragmentShader : kFragmentShader);
    if (!vs || !fs) {
        // One of the two may have compiled even though the other did not, and it would otherwise
        // be left behind.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    // Slots bound to names take effect when the program is linked, so these calls have to come
    // before glLinkProgram.
    glBindAttribLocation(program.id, kPosition, "a_position");
    glBindAttribLocation(program.id, kTexCoord, "a_texCoord");
    glBindAttribLocation(program.id, kColor, "a_color");
    glLinkProgram(program.id);
    // An attached shader is only marked by this; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program.id, sizeof info - 1, nullptr, info);
        PT_LOGE(kTag, "shader program does not link: %s", info);
        return false;
    }
    // Locations are known only once the program is linked. The projection's is kept because
    // useProgram() sends the matrix at each switch.
    program.projection = glGetUniformLocation(program.id, "u_projection");
    program.sampler = glGetUniformLocation(program.id, "u_texture");
    glUseProgram(program.id);
    // Texture unit 0 is the one runCommands() and drawStill() make active, so the sampler is set
    // once and left alone.
    glUniform1i(program.sampler, 0);
    return true;
}

bool GlRenderer::init() {
    // GL returns null for its version when no context is current, which stops set-up before it
    // makes calls that would do nothing.
    if (!glGetString(GL_VERSION)) {
        PT_LOGE(kTag, "no current GL context");
        return false;
    }
    // The stencil program waits for the first clip or the second frame,
    // whichever comes first: the first frame shows sooner without it.
    if (!buildProgram(drawProgram_, false)) return false;
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // ES 2 itself promises 16-bit indices for drawing; 32-bit ones are an extension. Without it,
    // or with the option set, addSpans() cuts the list into runs that 16 bits can reach.
    index32_ = !options_.force16BitIndices && hasExtension("GL_OES_element_index_uint");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    // The still layers' RGBA8 texture copies into the target unchanged only
    // when the target keeps 8 bits a channel and one sample a pixel.
    GLint samples = 0, red = 0, green = 0, blue = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    // The values belong to the framebuffer bound while init() runs, so the one meant for the
    // screen should be bound by then. When this is false useStillLayers() declines and frames are
    // drawn in full.
    exactCopies_ = samples == 0 && red == 8 && green == 8 && blue == 8;

    // White times the vertex colour is the vertex colour, so triangles without a texture and the
    // stencil quads need no shader of their own.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    setSampling(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    PT_LOGI(kTag, "%s on %s, %s indices", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)), index32_ ? "32-bit" : "16-bit");
    // GL holds on to an error until it is asked, so one question at the end covers the calls
    // above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        PT_LOGE(kTag, "GL error 0x%x while setting up the renderer", err);
        return false;
    }
    return true;
}

// beginClip() may call this between two draws, so current_ must name the program GL really has in
// use. Otherwise useProgram() would skip a switch that is needed.
bool GlRenderer::stencilProgramReady() {
    if (stencilProgram_.id) return true;
    if (stencilFailed_) return false;
    if (!buildProgram(stencilProgram_, true)) {
        stencilFailed_ = true;
        logOnce("the stencil shader cannot be built; clips are drawn unclipped");
        return false;
    }
    // buildProgram leaves its program in use.
    if (current_) glUseProgram(current_->id);
    return true;
}

void GlRenderer::logOnce(const std::string& what) {
    // The whole text is the key. A message that names a command or a texture therefore appears
    // once for each number, not once for its kind.
    if (reported_.insert(what).second) PT_LOGE(kTag, "%s", what.c_str());
}

void GlRenderer::useProgram(const Program& program) {
    if (current_ == &program) return;
    // A uniform belongs to its program, so the matrix is sent at each switch and not once per
    // frame.
    current_ = &program;
    glUseProgram(program.id);
    glUniformMatrix4fv(program.projection, 1, GL_FALSE, projection_);
}

// --- 2. Textures ---

void GlRenderer::sweepTextures() {
    // The map holds weak references, so a texture the game has let go of shows up here as expired
    // and its GPU copy goes. A frame that render() keeps does not come this far; the copies then
    // wait for the next one drawn.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Fills an existing GL texture from the pixels, at the held size when that is smaller than the
// texture and at full size otherwise. gpu.id must be made already.
void GlRenderer::upload(GpuTexture& gpu, engine::Texture& texture, int heldWidth, int heldHeight) {
    // Recorded before the size is checked, so a texture that cannot be drawn is not tried again
    // each frame. textureFor() comes back here once the version changes.
    gpu.version = texture.version();
    gpu.smallerFrames = 0;
    gpu.smooth = texture.smooth();
    const int w = texture.width(), h = texture.height();
    if (w <= 0 || h <= 0 || w > maxTextureSize_ || h > maxTextureSize_) {
        logOnce("texture " + std::to_string(texture.serial()) + " of " + std::to_string(w) + "x" +
                std::to_string(h) + " pixels cannot be drawn (the GPU takes up to " +
                std::to_string(maxTextureSize_) + ")");
        // textureFor() then gives 0, and drawTriangles() leaves out the commands that use the
        // texture.
        gpu.usable = false;
        gpu.opaque = false;
        return;
    }
    const size_t expected = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    const std::vector<uint8_t>& pixels = texture.pixels();
    std::vector<uint8_t> blank;
    const uint8_t* data = pixels.data();
    if (pixels.size() != expected) {
        // A size-only texture is transparent; a short buffer must not be read past.
        if (!pixels.empty())
            logOnce("texture " + std::to_string(texture.serial()) + " has " +
                    std::to_string(pixels.size()) + " bytes for " + std::to_string(w) + "x" +
                    std::to_string(h) + " pixels; drawn transparent");
        // From here on a filled blank marks the transparent case: it is uploaded at full size
        // without resampling and never counts as opaque.
        blank.assign(expected, 0);
        data = blank.data();
    }
    std::vector<uint8_t> smaller;
    if (blank.empty() && (heldWidth < w || heldHeight < h) && heldWidth > 0 && heldHeight > 0) {
        smaller = resampled(data, w, h, heldWidth, heldHeight);
        data = smaller.data();
    } else {
        heldWidth = w;
        heldHeight = h;
    }
    const size_t held = static_cast<size_t>(heldWidth) * static_cast<size_t>(heldHeight) * 4;
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint filter = gpu.smooth ? GL_LINEAR : GL_NEAREST;
    setSampling(filter);
    // Storage of the right size is refilled, and any other case allocates anew. A new entry has no
    // storage yet, so it must take the second path.
    if (gpu.usable && gpu.width == heldWidth && gpu.height == heldHeight)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, heldWidth, heldHeight, GL_RGBA, GL_UNSIGNED_BYTE, data);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, heldWidth, heldHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    gpu.width = heldWidth;
    gpu.height = heldHeight;
    gpu.usable = true;
    // Looks at every fourth byte, the alpha, of what was uploaded, so a resampled copy is judged
    // by its own pixels. findCover() relies on this to drop what lies beneath, and drawSpans() to
    // switch blending off for the cover.
    gpu.opaque = !blank.empty() ? false : [&] {
        for (size_t i = 3; i < held; i += 4)
            if (data[i] != 255) return false;
        return true;
    }();
    ++uploads_;
    // The GPU copy is the one drawn from now on; an image file can be read
    // again should anyone ask for the pixels.
    texture.releasePixels();
}

// Gives the GL texture to draw with, or 0 when it cannot be drawn, and brings the copy up to date
// first. The cases are tried in order: not made yet, changed pixels, held too small, held too
// large for long enough, and last a changed filter.
unsigned GlRenderer::textureFor(engine::Texture* texture) {
    auto [it, inserted] = textures_.try_emplace(texture->serial());
    GpuTexture& gpu = it->second;
    // A wanted size of 0 means planTextures() has asked for nothing smaller, so the texture's own
    // size is used.
    const int wantWidth = gpu.wantWidth > 0 ? gpu.wantWidth : texture->width();
    const int wantHeight = gpu.wantHeight > 0 ? gpu.wantHeight : texture->height();
    if (inserted || !gpu.id) {
        // The plan may have made the entry before the texture was uploaded.
        gpu.owner = engine::Weak<engine::Texture>(texture);
        glGenTextures(1, &gpu.id);
        upload(gpu, *texture, wantWidth, wantHeight);
    } else if (gpu.version != texture->version()) {
        upload(gpu, *texture, wantWidth, wantHeight);
    } else if (gpu.usable && (wantWidth > gpu.width || wantHeight > gpu.height)) {
        // Drawn larger than held: at full size, so a zoom does not upload
        // it again at every step.
        upload(gpu, *texture, texture->width(), texture->height());
    } else if (gpu.usable && gpu.smallerFrames >= kShrinkFrames) {
        // The same smaller size has now been asked for in kShrinkFrames frames running. upload()
        // sets the count back to 0.
        upload(gpu, *texture, wantWidth, wantHeight);
    } else if (gpu.smooth != texture->smooth() && gpu.usable) {
        // Only the filter differs, so two parameters are changed and the pixels stay where they
        // are.
        gpu.smooth = texture->smooth();
        const GLint filter = gpu.smooth ? GL_LINEAR : GL_NEAREST;
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    return gpu.usable ? gpu.id : 0;
}

void GlRenderer::prepareTexture(engine::Texture& texture) {
    // How large a big texture should be held is not known until planTextures() has seen it drawn.
    // Uploading it here could mean a full-size upload followed by a smaller one.
    if (largeTexture(texture) && !textures_.contains(texture.serial())) return;
    textureFor(&texture);
}

// The size of the GPU copy, which may be below the texture's own, or 0 x 0 when there is no copy
// that can be drawn.
std::pair<int, int> GlRenderer::heldSize(const engine::Texture& texture) const {
    auto it = textures_.find(texture.serial());
    if (it == textures_.end() || !it->second.usable) return {0, 0};
    return {it->second.width, it->second.height};
}

// Decides for each large texture in the list whether a copy of exactly the drawn size would do. It
// has to run before findCover(), whose opaqueTexture() may upload a texture: the wanted size must
// stand by then.
void GlRenderer::planTextures(const engine::DrawList& list, const engine::FrameInfo& frame) {
    uses_.clear();
    const auto& verts = list.vertices();
    const auto& indices = list.indices();
    // World units to the target's pixels, from the visible area's corner.
    const bool sized = viewport_.width > 0 && viewport_.height > 0;
    // Both callers have made sure the visible size is above 0 before they come here.
    const float sx = static_cast<float>(viewport_.width) / frame.visibleSize.width;
    const float sy = static_cast<float>(viewport_.height) / frame.visibleSize.height;
    bool shape = false;  // a clip's shape: it writes the stencil from the texels' alpha
    for (const engine::DrawCommand& cmd : list.commands()) {
        if (cmd.kind == engine::DrawCommand::Kind::StencilBegin) shape = true;
        if (cmd.kind == engine::DrawCommand::Kind::StencilEnd) shape = false;
        if (cmd.kind != engine::DrawCommand::Kind::Triangles || !cmd.texture || !largeTexture(*cmd.texture))
            continue;
        // One entry per texture, however many commands use it, because a single GPU copy has to
        // serve them all.
        auto use = std::find_if(uses_.begin(), uses_.end(),
                                [&](const TextureUse& u) { return u.texture == cmd.texture; });
        if (use == uses_.end()) use = uses_.insert(uses_.end(), TextureUse{cmd.texture});
        // One use that does not fit is enough to ask for full size. In a clip's shape the texels'
        // alpha decides which pixels count, and resampling would move that edge.
        if (shape || !sized || !cmd.textureSmooth || cmd.count % 6 != 0 ||
            static_cast<uint64_t>(cmd.first) + cmd.count > indices.size()) {
            use->whole = false;
            continue;
        }
        // Each quad's edges on whole pixels, all of one size: drawn texel
        // for pixel from the smaller texture.
        for (uint32_t i = cmd.first; i < cmd.first + cmd.count && use->whole; i += 6) {
            engine::Vec2 low, high;
            use->whole = wholeTextureQuad(verts, &indices[i], low, high);
            const int x0 = wholePixels((low.x - frame.visibleOrigin.x) * sx);
            const int x1 = wholePixels((high.x - frame.visibleOrigin.x) * sx);
            const int y0 = wholePixels((low.y - frame.visibleOrigin.y) * sy);
            const int y1 = wholePixels((high.y - frame.visibleOrigin.y) * sy);
            const int w = x1 - x0, h = y1 - y0;
            // The first quad sets the size and the later ones must match it. A quad from pixel 10
            // to pixel 370 is 360 wide; another one of 361 elsewhere in the list rules the smaller
            // copy out. An edge of -1 fails too.
            use->whole = use->whole && x0 >= 0 && x1 >= 0 && y0 >= 0 && y1 >= 0 && w > 0 && h > 0 &&
                         (use->width == 0 || (use->width == w && use->height == h));
            use->width = w;
            use->height = h;
        }
    }
    for (const TextureUse& use : uses_) {
        // The entry may be made here with no GL texture yet, so that textureFor() finds the wanted
        // size when it uploads for the first time.
        auto [it, inserted] = textures_.try_emplace(use.texture->serial());
        GpuTexture& gpu = it->second;
        if (inserted) gpu.owner = engine::Weak<engine::Texture>(use.texture);
        const int tw = use.texture->width(), th = use.texture->height();
        // Worth it from three quarters down on both axes, where the copy takes at most 9/16 of the
        // memory. A texture 1024 wide qualifies when drawn 768 wide (3072 <= 3072) but not at 769
        // (3076).
        const bool smaller = use.whole && !options_.fullSizeTextures && use.texture->smooth() &&
                             4 * use.width <= 3 * tw && 4 * use.height <= 3 * th;
        // Counted while one smaller size is asked for: a window being
        // resized does not upload it at every size on the way.
        const bool same = gpu.wantWidth == (smaller ? use.width : 0) && gpu.wantHeight == (smaller ? use.height : 0);
        // The comparison above needs the previous frame's values, so these may be overwritten only
        // after it.
        gpu.wantWidth = smaller ? use.width : 0;
        gpu.wantHeight = smaller ? use.height : 0;
        const int wantWidth = smaller ? use.width : tw, wantHeight = smaller ? use.height : th;
        const bool fits = wantWidth <= gpu.width && wantHeight <= gpu.height;
        // Counts frames in which the held copy is larger than needed. A different smaller size
        // starts again at 1, and a copy that is just right, too small or unusable sets it to 0.
        gpu.smallerFrames = gpu.usable && fits && (wantWidth < gpu.width || wantHeight < gpu.height)
                                ? (same ? gpu.smallerFrames : 0) + 1
                                : 0;
    }
}

bool GlRenderer::opaqueTexture(engine::Texture* texture) {
    if (!texture) return true;  // the white texture
    // Called for its effect as well: it uploads a new or changed texture, so the flag read next
    // describes the current pixels.
    if (!textureFor(texture)) return false;
    return textures_[texture->serial()].opaque;
}

// --- 3. The per-frame plan ---

void GlRenderer::uploadBuffer(unsigned target, unsigned& capacity, const void* data, size_t bytes,
                              const void* tail, size_t tailBytes) {
    // Puts data and tail one behind the other in a single buffer, so callers can work out the
    // tail's position from the length of the data. With a capacity of 10000 bytes, a need of 10001
    // makes it 15000.
    const size_t needed = bytes + tailBytes;
    if (needed > capacity) {
        // Grown by half again at least, so a slowly growing frame does not
        // reallocate every time.
        capacity = static_cast<unsigned>(std::max({needed, size_t{capacity} + capacity / 2, size_t{4096}}));
    }
    // Orphaned at the same size: the driver hands the old storage to frames
    // still in flight and gives this frame fresh storage without a stall.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    if (tailBytes) glBufferSubData(target, static_cast<GLintptr>(bytes), static_cast<GLsizeiptr>(tailBytes), tail);
}

// Finds the topmost opaque quad that hides the whole visible area. Later finds replace earlier
// ones, and prepare() then leaves out what lies beneath it.
GlRenderer::Cover GlRenderer::findCover(const engine::DrawList& list, const engine::FrameInfo& frame) {
    const auto& verts = list.vertices();
    const auto& indices = list.indices();
    const auto& commands = list.commands();
    const float x0 = frame.visibleOrigin.x, y0 = frame.visibleOrigin.y;
    const float x1 = x0 + frame.visibleSize.width, y1 = y0 + frame.visibleSize.height;
    Cover cover;
    // Counts clips from their begin to their pop. Inside one a quad may be cut off, so it cannot
    // be relied on to cover everything. A pop without a begin leaves the count at 0.
    int depth = 0;
    for (size_t c = 0; c < commands.size(); ++c) {
        const engine::DrawCommand& cmd = commands[c];
        if (cmd.kind == engine::DrawCommand::Kind::StencilBegin) ++depth;
        if (cmd.kind == engine::DrawCommand::Kind::StencilPop) depth = std::max(0, depth - 1);
        // An additive quad lets what is beneath shine through even at full alpha, so only alpha
        // blending qualifies.
        if (cmd.kind != engine::DrawCommand::Kind::Triangles || depth != 0 ||
            cmd.blend != engine::Blend::Alpha || static_cast<uint64_t>(cmd.first) + cmd.count > indices.size())
            continue;
        // Quads as DrawList::addQuad makes them: b, b+1, b+2, b, b+2, b+3.
        for (uint32_t i = cmd.first; i + 6 <= cmd.first + cmd.count; i += 6) {
            const uint32_t* q = &indices[i];
            const uint32_t b = q[0];
            if (q[1] != b + 1 || q[2] != b + 2 || q[3] != b || q[4] != b + 2 || q[5] != b + 3 ||
                b + 3 >= verts.size())
                continue;
            const engine::Vertex* v = &verts[b];
            // With all four corners at 255 the interpolated alpha is full across the quad, which
            // leaves the texture as the one thing that could let something through.
            if (v[0].a != 255 || v[1].a != 255 || v[2].a != 255 || v[3].a != 255) continue;
            // An axis-aligned rectangle, turned or not.
            const bool upright = v[0].x == v[3].x && v[1].x == v[2].x && v[0].y == v[1].y && v[2].y == v[3].y;
            const bool turned = v[0].y == v[3].y && v[1].y == v[2].y && v[0].x == v[1].x && v[2].x == v[3].x;
            if (!upright && !turned) continue;
            // Corners 0 and 2 lie opposite each other, whichever way the quad is turned, so two of
            // them give its full extent.
            const float lx = std::min(v[0].x, v[2].x), hx = std::max(v[0].x, v[2].x);
            const float ly = std::min(v[0].y, v[2].y), hy = std::max(v[0].y, v[2].y);
            // Each side has to reach the edge of the view or pass it: for a view from 0 to 720, lx
            // must be at most 0 and hx at least 720.
            if (lx > x0 || hx < x1 || ly > y0 || hy < y1) continue;
            // Asked last because it may upload the texture, which is not worth doing for a quad
            // that fails the cheaper tests.
            if (!opaqueTexture(cmd.texture)) break;  // the same texture for the whole command
            cover = {c, i, true};
        }
    }
    return cover;
}

// Adds the spans that draw indices t to count of command c, both counted from the command's first
// index. The range has to consist of whole triangles, since the 16-bit path reads three indices at
// a time.
void GlRenderer::addSpans(size_t c, uint32_t first, const uint32_t* idx, uint32_t t, uint32_t count,
                          bool opaque) {
    if (index32_) {
        // 32-bit indices are drawn straight from the list's own index buffer, so one span with
        // base 0 is enough.
        if (count > t) spans_.push_back({first + t, count - t, 0, opaque});
        return;
    }
    // Runs of whole triangles whose vertices fit 16-bit offsets from the
    // run's lowest vertex.
    while (t < count) {
        uint32_t lo = UINT32_MAX, hi = 0, end = t;
        while (end < count) {
            uint32_t tlo = std::min({idx[end], idx[end + 1], idx[end + 2]});
            uint32_t thi = std::max({idx[end], idx[end + 1], idx[end + 2]});
            uint32_t nlo = std::min(lo, tlo), nhi = std::max(hi, thi);
            // Tested before the triangle is taken in, so lo and hi describe only the triangles
            // already in the run. The one that does not fit begins the next run.
            if (nhi - nlo >= kMaxSpan16) break;
            lo = nlo;
            hi = nhi;
            end += 3;
        }
        if (end == t) {
            // One triangle whose corners lie 64k vertices apart: no 16-bit
            // span can hold it.
            logOnce("draw list command " + std::to_string(c) +
                    " has a triangle 16-bit indices cannot reach; it is skipped");
            t += 3;
            continue;
        }
        // Indices 70000, 70001 and 70002 are stored as 0, 1 and 2 with base 70000. bindVertices()
        // adds the base back by moving the attribute pointers.
        Span span{static_cast<uint32_t>(indices16_.size()), end - t, lo, opaque};
        for (uint32_t i = t; i < end; ++i) indices16_.push_back(static_cast<uint16_t>(idx[i] - lo));
        spans_.push_back(span);
        t = end;
    }
}

void GlRenderer::uploadVertices(const engine::DrawList& list, const engine::FrameInfo& frame) {
    const auto& verts = list.vertices();
    // The visible area as a quad twice: for the stencil passes that touch
    // every pixel, and textured corner to corner for the still layers' copy.
    const float x0 = frame.visibleOrigin.x, y0 = frame.visibleOrigin.y;
    const float x1 = x0 + frame.visibleSize.width, y1 = y0 + frame.visibleSize.height;
    // These go right behind the list's n vertices, the first quad at n to n + 3 and the second at
    // n + 4 to n + 7, and prepare() builds its quad indices on that. In the second, v is 0 at the
    // bottom, where a framebuffer's texture has its first row.
    const engine::Vertex quads[8] = {{x0, y0, 0, 0, 255, 255, 255, 255}, {x1, y0, 0, 0, 255, 255, 255, 255},
                                     {x1, y1, 0, 0, 255, 255, 255, 255}, {x0, y1, 0, 0, 255, 255, 255, 255},
                                     {x0, y0, 0, 0, 255, 255, 255, 255}, {x1, y0, 1, 0, 255, 255, 255, 255},
                                     {x1, y1, 1, 1, 255, 255, 255, 255}, {x0, y1, 0, 1, 255, 255, 255, 255}};
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    uploadBuffer(GL_ARRAY_BUFFER, vertexCapacity_, verts.data(), verts.size() * sizeof(engine::Vertex), quads,
                 sizeof quads);
}

// Checks the commands of one part and turns them into spans, then uploads the indices.
// runCommands() must follow with the same part, as it starts at firstCommand_ and reads
// commandSpans_. The vertices have to be uploaded already.
void GlRenderer::prepare(const engine::DrawList& list, const Part& part, const Cover& cover) {
    const auto& indices = list.indices();
    const auto& commands = list.commands();
    const uint32_t n = static_cast<uint32_t>(list.vertices().size());
    const size_t end = std::min(part.endCommand, commands.size());

    spans_.clear();
    // An empty range stands for nothing to draw, so the commands passed over below need no mark of
    // their own.
    commandSpans_.assign(commands.size(), {0, 0});
    indices16_.clear();

    // The cover counts when it lies in this part.
    const bool covered = cover.found && cover.command >= part.firstCommand && cover.command < end &&
                         cover.first >= part.firstIndex && cover.first + 6 <= part.endIndex;
    // Drawing can start at the cover because it lies outside any clip: the begins and pops skipped
    // before it belong together.
    firstCommand_ = covered ? cover.command : part.firstCommand;
    // Added up rather than set, since a frame that redraws the still layers comes through here
    // twice.
    skippedCommands_ += static_cast<int>(firstCommand_ - part.firstCommand);

    for (size_t c = firstCommand_; c < end; ++c) {
        const engine::DrawCommand& cmd = commands[c];
        if (cmd.kind != engine::DrawCommand::Kind::Triangles || cmd.count == 0) continue;
        if (static_cast<uint64_t>(cmd.first) + cmd.count > indices.size()) {
            logOnce("draw list command " + std::to_string(c) + " reaches past the index list; skipped");
            continue;
        }
        const uint32_t* idx = indices.data() + cmd.first;
        // An index at n or above would read the two extra quads or beyond the buffer. One such
        // index drops the whole command.
        if (*std::max_element(idx, idx + cmd.count) >= n) {
            logOnce("draw list command " + std::to_string(c) + " uses a vertex past the list; skipped");
            continue;
        }
        // The command's triangles inside the part (parts are cut between triangles).
        const uint32_t whole = cmd.count - cmd.count % 3;
        // Both are offsets from the command's first index. For a command at 60 with 30 indices and
        // a part that starts at 72, from is 12 and to is 30. A command wholly outside the part
        // gives from >= to.
        const uint32_t from = part.firstIndex > cmd.first ? std::min(part.firstIndex - cmd.first, whole) : 0;
        const uint32_t to = part.endIndex > cmd.first ? std::min(part.endIndex - cmd.first, whole) : 0;
        if (from >= to) continue;
        const uint32_t begin = static_cast<uint32_t>(spans_.size());
        if (covered && c == cover.command) {
            // The command's triangles before the cover are hidden and left out. The cover's own
            // six indices become a span drawn without blending, and the rest follows as usual.
            const uint32_t at = cover.first - cmd.first;
            addSpans(c, cmd.first, idx, at, at + 6, true);
            addSpans(c, cmd.first, idx, at + 6, to, false);
        } else {
            addSpans(c, cmd.first, idx, from, to, false);
        }
        commandSpans_[c] = {begin, static_cast<uint32_t>(spans_.size())};
    }

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    if (index32_) {
        // Two triangles for each of the extra quads, in the vertex order uploadVertices() gave
        // them.
        const uint32_t quadIdx[12] = {n, n + 1, n + 2, n, n + 2, n + 3, n + 4, n + 5, n + 6, n + 4, n + 6, n + 7};
        uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, indices.data(), indices.size() * sizeof(uint32_t),
                     quadIdx, sizeof quadIdx);
        fullQuad_ = {static_cast<uint32_t>(indices.size()), 6, 0, false};
        stillQuad_ = {static_cast<uint32_t>(indices.size()) + 6, 6, 0, true};
    } else {
        // Both quads share the six indices below and differ in their base alone, n or n + 4, so
        // neither needs an index above 3.
        fullQuad_ = {static_cast<uint32_t>(indices16_.size()), 6, n, false};
        stillQuad_ = {static_cast<uint32_t>(indices16_.size()), 6, n + 4, true};
        const uint16_t quadIdx[6] = {0, 1, 2, 0, 2, 3};
        uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, indices16_.data(),
                     indices16_.size() * sizeof(uint16_t), quadIdx, sizeof quadIdx);
    }
    // No span uses this base, so the first draw sets the attribute pointers afresh.
    boundBase_ = UINT32_MAX;
}

// ES 2 has no draw call that adds a base to the indices, so the pointers themselves are moved by
// base vertices. The vertex buffer must be bound to GL_ARRAY_BUFFER, as uploadVertices() leaves
// it.
void GlRenderer::bindVertices(uint32_t base) {
    if (base == boundBase_) return;
    boundBase_ = base;
    const uintptr_t offset = static_cast<uintptr_t>(base) * kStride;
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offset + offsetof(engine::Vertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offset + offsetof(engine::Vertex, u)));
    // Normalised, so bytes from 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offset + offsetof(engine::Vertex, r)));
}

void GlRenderer::drawSpans(size_t command) {
    const GLenum type = index32_ ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const size_t size = index32_ ? sizeof(uint32_t) : sizeof(uint16_t);
    auto [begin, end] = commandSpans_[command];
    for (uint32_t s = begin; s < end; ++s) {
        const Span& span = spans_[s];
        bindVertices(span.base);
        // The cover replaces every pixel under it, so reading back and mixing the old ones would
        // be wasted. Blending is turned on again right after the draw, since the other spans count
        // on it.
        if (span.opaque) {
            glDisable(GL_BLEND);
            ++unblendedDraws_;
        }
        // A span's offset counts indices, while GL wants bytes: index 100 is byte 200 with 16-bit
        // indices and byte 400 with 32-bit ones.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(span.count), type,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(span.offset) * size));
        if (span.opaque) glEnable(GL_BLEND);
        ++drawCalls_;
    }
}

// Draws one of the two extra quads with whatever blend state, texture and program are set; the
// span's opaque mark is not looked at here.
void GlRenderer::drawQuad(const Span& quad) {
    bindVertices(quad.base);
    const GLenum type = index32_ ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const size_t size = index32_ ? sizeof(uint32_t) : sizeof(uint16_t);
    glDrawElements(GL_TRIANGLES, 6, type, reinterpret_cast<const void*>(static_cast<uintptr_t>(quad.offset) * size));
    ++drawCalls_;
}

void GlRenderer::drawFullQuad() {
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    drawQuad(fullQuad_);
}

// --- 4. Executing the commands ---

void GlRenderer::render(const engine::DrawList& list, const engine::FrameInfo& frame) {
    // Nothing to do for an identical frame: no GL call is made, and lastDrawn_ records that the
    // earlier picture stands. The lists are compared last, after the cheap tests.
    if (shownValid_ && viewport_ == shownViewport_ && frame == shownFrame_ && list.sameAs(shown_)) {
        lastDrawn_ = false;
        ++framesKept_;
        return;
    }
    // One frame in flight at most: the one before is finished first (a swap
    // that does not wait would let a software driver queue frames without
    // bound), and this one is sent off to draw while the game makes the next.
    glFinish();
    // True from the second drawn frame on. Once the program exists the call returns at once.
    if (framesDrawn_++ > 0) stencilProgramReady();
    startFrame();
    if (frame.visibleSize.width > 0 && frame.visibleSize.height > 0) {
        // Uploaded once and used by both calls to prepare() when the still layers are redrawn in
        // this frame; only the indices change between them.
        uploadVertices(list, frame);
        planTextures(list, frame);
        const Cover cover = findCover(list, frame);
        Cut cut;
        if (useStillLayers(list, frame, cover, cut)) {
            // Everything from the cut to the end of the list. The start before it comes from the
            // texture.
            const Part rest{cut.command, SIZE_MAX, cut.index, UINT32_MAX};
            // Has to follow useStillLayers(), which may have drawn into its own target and left
            // its viewport and spans behind.
            beginTarget(frame);
            prepare(list, rest, cover);
            drawStill();
            runCommands(list, rest);
            ++framesOverStill_;
        } else {
            beginTarget(frame);
            prepare(list, {}, cover);
            runCommands(list, {});
        }
    } else {
        // Without a visible area there is nothing to scale by, so the target is only cleared.
        beginTarget(frame);
    }
    glFlush();
    // Copied into storage kept from frame to frame: no allocation once the
    // frames have reached their size.
    shown_ = list;
    shownFrame_ = frame;
    shownViewport_ = viewport_;
    shownValid_ = true;
    lastDrawn_ = true;
}

void GlRenderer::startFrame() {
    sweepTextures();
    // These four counts describe a single frame, offscreen passes within it included.
    drawCalls_ = 0;
    unblendedDraws_ = 0;
    textureBinds_ = 0;
    skippedCommands_ = 0;
}

bool GlRenderer::beginTarget(const engine::FrameInfo& frame) {
    // A clear obeys the scissor box and the write masks, so they are opened before it. A colour
    // mask left over from a clip would otherwise keep old pixels.
    glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    const engine::Color4B c = frame.clearColor;
    // The clear covers the whole framebuffer, so bars around the viewport get
    // the clear colour too; alpha stays opaque.
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const float w = frame.visibleSize.width, h = frame.visibleSize.height;
    if (w <= 0 || h <= 0) return false;
    std::fill(std::begin(projection_), std::end(projection_), 0.0f);
    // Column by column, as GL reads it. With the visible area from x = 40 and 720 wide, the scale
    // is 2/720 and the offset -1 - 80/720, so x = 40 lands on -1 and x = 760 on 1.
    projection_[0] = 2.0f / w;
    projection_[5] = 2.0f / h;
    projection_[10] = 1.0f;
    projection_[12] = -1.0f - 2.0f * frame.visibleOrigin.x / w;
    projection_[13] = -1.0f - 2.0f * frame.visibleOrigin.y / h;
    projection_[15] = 1.0f;
    // Makes the next useProgram() send the new matrix even if that program is already in use.
    current_ = nullptr;
    return true;
}

// Draws the whole list into the bound framebuffer, without comparing it to the last frame and
// without the still layers. Nothing is recorded in shown_, so an offscreen picture does not pass
// for the one on the screen.
void GlRenderer::draw(const engine::DrawList& list, const engine::FrameInfo& frame) {
    startFrame();
    if (!beginTarget(frame)) return;
    uploadVertices(list, frame);
    planTextures(list, frame);
    const Cover cover = findCover(list, frame);
    prepare(list, {}, cover);
    runCommands(list, {});
}

// The state of one run through a list's commands: the clip levels open (each
// inverted or not, and whether its shape is still being written), clips
// beyond the stencil's depth (drawn unclipped), the blend and texture bound.
struct GlRenderer::CommandRun {
    struct Level {
        bool inverted;
        bool writing;
    };
    std::vector<Level> levels;
    int ignoredBegins = 0;
    // Neither start value matches a real blend or texture, so the first triangles of a run set
    // both.
    int blend = -1;
    GLuint boundTexture = UINT32_MAX;
};

// Executes the commands prepare() made ready. Each run starts with a fresh CommandRun, so it
// relies on nothing an earlier run or drawStill() left bound.
void GlRenderer::runCommands(const engine::DrawList& list, const Part& part) {
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    useProgram(drawProgram_);

    CommandRun run;
    const auto& commands = list.commands();
    const size_t end = std::min(part.endCommand, commands.size());
    for (size_t i = firstCommand_; i < end; ++i) {
        const engine::DrawCommand& cmd = commands[i];
        switch (cmd.kind) {
            case engine::DrawCommand::Kind::Triangles: drawTriangles(cmd, i, run); break;
            case engine::DrawCommand::Kind::StencilBegin: beginClip(cmd, run); break;
            case engine::DrawCommand::Kind::StencilEnd: endClipShape(run); break;
            case engine::DrawCommand::Kind::StencilPop: popClip(run); break;
        }
    }
    if (!run.levels.empty() || run.ignoredBegins > 0) logOnce("draw list leaves stencils open");
    // Put back even when a list leaves a clip open. Inside a clip's shape the colour writes are
    // off, and whatever is drawn next would not show.
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::drawTriangles(const engine::DrawCommand& cmd, size_t index, CommandRun& run) {
    // Checked before textureFor(), so a command with nothing to draw does not cause an upload.
    if (commandSpans_[index].first == commandSpans_[index].second) return;
    GLuint tex = cmd.texture ? textureFor(cmd.texture) : whiteTexture_;
    if (!tex) return;
    // textureFor() may bind a texture itself, but then it is the one whose id it returns. Either
    // that id is already noted in boundTexture or it is bound here, so the note stays true.
    if (tex != run.boundTexture) {
        glBindTexture(GL_TEXTURE_2D, tex);
        run.boundTexture = tex;
        ++textureBinds_;
    }
    if (static_cast<int>(cmd.blend) != run.blend) {
        run.blend = static_cast<int>(cmd.blend);
        // Alpha has factors of its own so that an opaque target stays opaque: additive drawing
        // leaves it alone, and half alpha over 1 gives 0.5 + 1 * 0.5 = 1.
        if (cmd.blend == engine::Blend::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    drawSpans(index);
}

void GlRenderer::beginClip(const engine::DrawCommand& cmd, CommandRun& run) {
    if (run.levels.size() >= kMaxStencilDepth) {
        logOnce("clipping nested deeper than the stencil allows; drawn unclipped");
        // The level is not opened, so its shape is drawn as ordinary triangles. endClipShape()
        // passes over it and popClip() counts it off first, which keeps the clips around it paired
        // with their own ends.
        ++run.ignoredBegins;
        return;
    }
    if (!stencilProgramReady()) {
        ++run.ignoredBegins;
        return;
    }
    // The rule for all clips: a pixel inside every one of the d open levels holds d. An inverted
    // level first raises the whole area from d - 1 to d, and its shape then lowers its own pixels
    // again. At d = 1 the shape ends at 0 and the area around it at 1.
    const int d = static_cast<int>(run.levels.size()) + 1;
    if (cmd.inverted) stencilQuad(d - 1, GL_INCR, run);  // the whole allowed area first
    run.levels.push_back({cmd.inverted, true});
    applyStencil(run);
}

void GlRenderer::endClipShape(CommandRun& run) {
    if (run.ignoredBegins > 0) return;
    if (run.levels.empty() || !run.levels.back().writing) {
        logOnce("stencil end without a stencil begin; ignored");
        return;
    }
    // The shape is complete. applyStencil() now turns colour writes back on and draws where the
    // stencil equals the level.
    run.levels.back().writing = false;
    applyStencil(run);
}

void GlRenderer::popClip(CommandRun& run) {
    if (run.ignoredBegins > 0) {
        --run.ignoredBegins;
        return;
    }
    if (run.levels.empty()) {
        logOnce("stencil pop without a stencil begin; ignored");
        return;
    }
    const int d = static_cast<int>(run.levels.size());
    // With one level open there is nothing around it to preserve, so a clear does. Deeper down,
    // the pixels at d go back to d - 1, the value the enclosing level draws at; the others are
    // below d already. The level is removed only afterwards, as d counts it.
    if (d == 1) {
        glClear(GL_STENCIL_BUFFER_BIT);  // every pixel is at 0 or 1
    } else {
        stencilQuad(d, GL_DECR, run);
    }
    run.levels.pop_back();
    applyStencil(run);
}

// Sets colour writes, program and stencil test for the innermost level.
void GlRenderer::applyStencil(const CommandRun& run) {
    const int d = static_cast<int>(run.levels.size());
    if (d == 0) {
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        useProgram(drawProgram_);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    const CommandRun::Level& top = run.levels.back();
    if (top.writing) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        useProgram(stencilProgram_);
        if (top.inverted) {
            // A pixel lowered to d - 1 no longer passes the test, so triangles of the shape that
            // overlap do not lower it twice. The other case below works the same way upwards.
            glStencilFunc(GL_EQUAL, d, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        } else {
            glStencilFunc(GL_EQUAL, d - 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        }
    } else {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        useProgram(drawProgram_);
        // Contents of a clip test the value and leave it as it is, so any number of draws can
        // follow.
        glStencilFunc(GL_EQUAL, d, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
}

// Runs the full-screen quad as a stencil-only pass.
void GlRenderer::stencilQuad(int ref, unsigned op, CommandRun& run) {
    // Applies op to each pixel of the visible area whose stencil equals ref. It leaves its own
    // test, program and closed colour mask in place, so the caller has to run applyStencil()
    // before drawing anything else. The white texture's full alpha passes the shader's discard.
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    useProgram(stencilProgram_);
    glStencilFunc(GL_EQUAL, ref, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, op);
    drawFullQuad();
    // The quad bound the white texture without the run knowing, so the next triangles must bind
    // theirs again.
    run.boundTexture = UINT32_MAX;
}

// --- 5. The still layers ---

GlRenderer::Cut GlRenderer::commonStart(const engine::DrawList& a, const engine::DrawList& b) {
    // Finds how far two lists draw the same, as a command and an index position. Vertices are
    // compared byte by byte from the front, so a vertex inserted early ends the common stretch
    // there even if the rest has merely moved along.
    const auto& va = a.vertices();
    const auto& vb = b.vertices();
    const size_t vertexCount = std::min(va.size(), vb.size());
    uint32_t sameVertices = 0;  // vertices [0, sameVertices) are equal
    while (sameVertices < vertexCount &&
           std::memcmp(&va[sameVertices], &vb[sameVertices], sizeof(engine::Vertex)) == 0)
        ++sameVertices;
    const auto& ia = a.indices();
    const auto& ib = b.indices();
    const auto& ca = a.commands();
    const auto& cb = b.commands();
    auto sameTriangle = [&](uint32_t i) {
        // Equal indices mean the same triangle only if they point into the vertices found equal.
        for (uint32_t k = i; k < i + 3; ++k)
            if (ia[k] != ib[k] || ia[k] >= sameVertices) return false;
        return true;
    };
    Cut cut;
    int depth = 0;
    uint32_t reached = 0;  // index position the equal commands have drawn up to
    for (size_t c = 0; c < ca.size() && c < cb.size(); ++c) {
        const engine::DrawCommand& x = ca[c];
        const engine::DrawCommand& y = cb[c];
        // The texture's version is part of this, so new pixels in the same texture end the common
        // start.
        if (x.kind != y.kind || x.texture != y.texture || x.blend != y.blend || x.inverted != y.inverted ||
            x.textureSmooth != y.textureSmooth || x.textureVersion != y.textureVersion)
            break;
        if (x.kind == engine::DrawCommand::Kind::Triangles) {
            // Lists run their commands' indices one after the other.
            if (x.first != reached || y.first != reached || static_cast<uint64_t>(x.first) + x.count > ia.size() ||
                static_cast<uint64_t>(y.first) + y.count > ib.size())
                break;
            // Rounded down to whole triangles, since a cut inside one could not be drawn.
            const uint32_t both = std::min(x.count, y.count) / 3 * 3;
            uint32_t t = 0;
            while (t < both && sameTriangle(x.first + t)) t += 3;
            if (t < x.count || x.count != y.count) {
                // The cut may fall inside a command, but not inside a clip: the texture keeps
                // colours and no stencil values. If command 0 has 12 indices in one list and 18 in
                // the other and the first 12 agree, the cut is command 0, index 12.
                if (depth == 0) cut = {c, x.first + t};
                break;
            }
            reached = x.first + x.count;
        } else if (x.kind == engine::DrawCommand::Kind::StencilBegin) {
            ++depth;
        } else if (x.kind == engine::DrawCommand::Kind::StencilPop) {
            if (depth == 0) break;
            --depth;
        }
        // Moves on after each equal command outside clips. A clip that is the same throughout is
        // taken in as a whole once its pop is reached.
        if (depth == 0) cut = {c + 1, reached};
    }
    return cut;
}

bool GlRenderer::useStillLayers(const engine::DrawList& list, const engine::FrameInfo& frame, const Cover& cover,
                                Cut& cut) {
    // Worth it when the start holds the quad that covers the visible area and
    // more: copying the texture fills the pixels that quad would, and what
    // lies between it and the cut is not drawn at all.
    if (!exactCopies_ || !cover.found || viewport_.width <= 0 || viewport_.height <= 0) return false;
    // The start must go beyond the cover by at least one triangle: with the cover at index 0, a
    // cut at 6 is not enough and one at 9 is.
    auto holdsCover = [&](Cut c) { return c.index > cover.first + 6; };
    const bool comparable = shownValid_ && shownFrame_ == frame && shownViewport_ == viewport_;
    const Cut withShown = comparable ? commonStart(list, shown_) : Cut{};
    bool serves = still_.valid && still_.frame == frame && still_.viewport == viewport_ && holdsCover(still_.cut);
    if (serves) {
        const Cut same = commonStart(list, still_.list);
        // The texture still serves if this list agrees with the stored one at least up to the
        // stored cut. The command breaks a tie in the index, since clip commands move the cut on
        // without drawing any indices.
        serves = same.index > still_.cut.index || (same.index == still_.cut.index && same.command >= still_.cut.command);
    }
    // A cut made short by a change (a placement) grows back once two frames
    // running share more than it holds; a change that comes and goes every
    // other frame does not redraw the texture each time.
    longerFrames_ = serves && withShown.index > still_.cut.index ? longerFrames_ + 1 : 0;
    // Keeps the texture as it is, unless a longer start has held for two frames and would still
    // contain the cover.
    if (serves && (longerFrames_ < 2 || !holdsCover(withShown))) {
        cut = still_.cut;
        return true;
    }
    // Drawn again from the start this frame shares with the one before.
    if (!holdsCover(withShown)) return false;
    longerFrames_ = 0;
    const Cut same = withShown;
    // A stencil only when the still part clips: without one the target is a
    // fifth smaller (on a software driver, in the process's memory).
    const auto& commands = list.commands();
    const bool clips = std::any_of(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(same.command),
                                   [](const engine::DrawCommand& c) {
                                       return c.kind == engine::DrawCommand::Kind::StencilBegin;
                                   });
    Target& target = still_.target;
    // A stencil already there is kept when it is no longer needed; only a missing one or a
    // different size makes a new target.
    if (target.width != viewport_.width || target.height != viewport_.height || (clips && !target.stencil)) {
        deleteTarget(target);
        if (!makeTarget(target, viewport_.width, viewport_.height, clips)) {
            deleteTarget(target);
            // Turns the still layers off from here on, so a GPU that cannot do this is not asked
            // again every frame.
            exactCopies_ = false;
            logOnce("no offscreen target for the still layers; every frame is drawn in full");
            return false;
        }
    }
    GLint previous = 0;
    // The screen's framebuffer is not number 0 on every platform, so the one bound now is
    // remembered and bound again below.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    const PixelRect saved = viewport_;
    // The texture is just the size of the viewport, without bars, so drawing starts at its corner.
    // viewport_ is what beginTarget() reads, hence the swap.
    viewport_ = {0, 0, target.width, target.height};
    beginTarget(frame);
    // The command the cut falls in draws its triangles before the cut; a
    // clip starting there belongs to what follows.
    const bool split = same.command < commands.size() &&
                       commands[same.command].kind == engine::DrawCommand::Kind::Triangles;
    // With the cut at index 72 inside triangles command 3, the part ends before command 4 and
    // takes indices up to 72. The remaining part later begins with the same command at index 72.
    const Part start{0, same.command + (split ? 1 : 0), 0, same.index};
    prepare(list, start, cover);
    runCommands(list, start);
    viewport_ = saved;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // The list is stored whole, together with the frame, viewport and cut the picture was made
    // for, so later frames can be checked against all of them.
    still_.list = list;
    still_.frame = frame;
    still_.viewport = viewport_;
    still_.cut = same;
    still_.valid = true;
    ++stillRedraws_;
    cut = same;
    return true;
}

// Copies the cached start over the visible area. It needs beginTarget() for the matrix and
// prepare() for the quad's indices first, and runCommands() afterwards draws the rest on top.
void GlRenderer::drawStill() {
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glActiveTexture(GL_TEXTURE0);
    useProgram(drawProgram_);
    glBindTexture(GL_TEXTURE_2D, still_.target.color);
    // The texture has the viewport's own size and is read without filtering, so with blending off
    // each pixel arrives as it was drawn. runCommands() turns blending on again.
    glDisable(GL_BLEND);
    drawQuad(stillQuad_);
    ++unblendedDraws_;
}

// --- 6. Offscreen targets and read-back ---

bool GlRenderer::makeTarget(Target& target, int width, int height, bool withStencil) {
    // Fills in target even when it fails, so the caller has to pass it to deleteTarget() in either
    // case. The framebuffer bound before is bound again at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    target.width = width;
    target.height = height;
    glGenTextures(1, &target.color);
    glBindTexture(GL_TEXTURE_2D, target.color);
    setSampling(GL_NEAREST);
    // Allocates storage without contents; the clear in beginTarget() gives the pixels their first
    // values.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &target.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    if (!withStencil) {
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return complete;
    }
    glGenRenderbuffers(1, &target.stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, target.stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.stencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Some GPUs only take stencil packed with depth.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.stencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.stencil);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return complete;
}

void GlRenderer::deleteTarget(Target& target) {
    if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
    if (target.stencil) glDeleteRenderbuffers(1, &target.stencil);
    if (target.color) glDeleteTextures(1, &target.color);
    // Back to zero ids, so deleting the same target again does nothing.
    target = {};
}

// Reads the viewport's pixels from the framebuffer bound now, as RGBA rows from the top down. A
// viewport of no size gives an empty image.
Image GlRenderer::readViewport() const {
    Image img;
    if (viewport_.width <= 0 || viewport_.height <= 0) return img;
    img.width = viewport_.width;
    img.height = viewport_.height;
    const size_t row = static_cast<size_t>(img.width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(img.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport_.x, viewport_.y, viewport_.width, viewport_.height, GL_RGBA,
                 GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    // With 4 rows, image row 0 is taken from raw row 3 and row 3 from raw row 0.
    for (int y = 0; y < img.height; ++y)  // GL rows start at the bottom
        std::memcpy(&img.rgba[static_cast<size_t>(y) * row],
                    &raw[static_cast<size_t>(img.height - 1 - y) * row], row);
    return img;
}

Image GlRenderer::renderToImage(const engine::DrawList& list, const engine::FrameInfo& frame,
                                int width, int height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        PT_LOGE(kTag, "offscreen target of %dx%d pixels is not possible (up to %d)", width, height,
                maxSize);
        return {};
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // A target of its own, so the cached still layers are not disturbed.
    Target target;
    const bool complete = makeTarget(target, width, height);
    Image img;
    if (complete) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        const PixelRect saved = viewport_;
        // draw() and readViewport() both go by viewport_, so for the length of the two calls it
        // describes the offscreen target.
        viewport_ = {0, 0, width, height};
        draw(list, frame);
        img = readViewport();
        viewport_ = saved;
    } else {
        PT_LOGE(kTag, "offscreen target with a stencil is not supported by this GPU");
    }
    // Bound again before the target goes: deleting a framebuffer that is still bound would make GL
    // fall back to number 0.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    deleteTarget(target);
    // beginTarget() set GL's own viewport to the offscreen size, and restoring the member alone
    // does not change that.
    glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    return img;
}

}  // namespace gl
