// The GL renderer against plain GL: a full 720 x 1280 screen of 2,000
// textured quads (a 40 x 50 grid, one texture), drawn offscreen on SDL's
// offscreen driver.
//
//   BM_RendererDrawList  the engine's DrawList executed by gl::GlRenderer
//   BM_PlainGl           the same vertices uploaded and drawn with one
//                        glDrawElements by a minimal hand-written loop
//   BM_RendererScene     for scale: 2,000 sprites visited into the DrawList
//                        by the director, then rendered
//   BM_GameFrame         a frame like the game's: an opaque full-screen
//                        background, a board panel, 112 cells and a tray in
//                        24 textures, text, two stencil clips, additive
//                        sparks; reports draw calls and texture switches
//   BM_GameFrameRawGl    the same frame by a hand-written GL loop: the same
//                        uploads, index width, draw calls, texture switches
//                        and stencil passes, planned before the timing
//   BM_GameFrameKept     the game frame again, unchanged: the renderer
//                        compares and leaves the image as it is
// Every iteration ends with glFinish, so the figures are whole frames, timed
// by the wall clock: Mesa's software rasteriser works on threads of its own;
// the CPU column is the main thread's. The renderer would keep an unchanged
// frame, so the drawing benchmarks invalidate it first.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/backends/headless/headless_platform.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/window.h"
#include "platform/engine/director.h"
#include "platform/engine/render.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite.h"

namespace {

// The grid fills the screen exactly: each quad is 720 / 40 = 18 wide and 1280 / 50 = 25.6 high.
// Changing either count changes the size of the quads, not the area covered.
constexpr int kColumns = 40, kRows = 50;  // 2,000 quads
constexpr float kWidth = 720, kHeight = 1280;

// Creates the window on the first call and keeps it until the program ends, so the benchmarks
// share one GL context, and GL state set by one can still be in place for the next. The caller
// gets a borrowed pointer and must not delete it. It has to be called before any GL call.
sdl::Window* window() {
    static std::unique_ptr<sdl::Window> w;
    static bool tried = false;
    // The flag, not the pointer, decides whether to try: after a failure later calls return null
    // at once, and the error is printed a single time.
    if (!tried) {
        tried = true;
        const sdl::WindowOptions o = sdl::WindowOptions::offscreenDesign();
        std::string error;
        w = sdl::Window::create(o, error);
        if (!w) std::fprintf(stderr, "no offscreen GL context: %s\n", error.c_str());
    }
    return w.get();
}

engine::Ref<engine::Texture> checkerTexture() {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[(y * 64 + x) * 4];
            // Squares of 8 pixels alternate: at x = 9, y = 0 the sum is 1 + 0, which is odd, so
            // the pixel takes the second colour.
            const bool on = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = on ? 240 : 30;
            p[1] = 120;
            p[2] = on ? 40 : 200;
            p[3] = 255;
        }
    return engine::Texture::create(64, 64, std::move(px));
}

void fillGrid(engine::DrawList& list, engine::Texture* texture) {
    const float w = kWidth / kColumns, h = kHeight / kRows;
    // v runs against y: the corners at the quad's low y get v = 1 and those at its high y get v =
    // 0. With y pointing up, the first row of pixels therefore lands at the top of the quad.
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Row 0 starts at y = 0 and row 49 at 1254.4, ending at 1280. Every quad uses the same
    // texture, white tint and default blend, so nothing in the list itself calls for more than one
    // draw.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const float x = c * w, y = r * h;
            const engine::Vec2 q[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            list.addQuad(q, uv, {255, 255, 255, 255}, texture);
        }
}

// The numbers match what the hand-written loops set up themselves: an area of 720 x 1280 from (0,
// 0), and opaque black. Change them together or the comparisons no longer draw the same picture.
const engine::FrameInfo kFrame{{0, 0}, {kWidth, kHeight}, {0, 0, 0, 255}};

// The list is filled before the timed loop, so the figure covers only its execution by the
// renderer, not the building of 2,000 quads.
void BM_RendererDrawList(benchmark::State& state) {
    // Without a context there is nothing to draw into. SkipWithError marks the run as failed but
    // doesn't leave the function, hence the return.
    if (!window()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto renderer = gl::GlRenderer::create();
    renderer->setViewport({0, 0, 720, 1280});
    auto texture = checkerTexture();
    engine::DrawList list;
    fillGrid(list, texture);
    for (auto _ : state) {
        renderer->invalidate();
        renderer->render(list, kFrame);
        // Waits until GL has completed the frame. Without it the loop could time little more than
        // handing over the commands.
        glFinish();
    }
    state.counters["draw_calls"] = renderer->lastDrawCalls();
    // A quad is two triangles, so 4,000 triangles are reported as 2,000 quads.
    state.counters["quads"] = static_cast<double>(list.triangleCount() / 2);
}
// With UseRealTime the library also picks the number of iterations from wall time, which matters
// when much of the work is on threads other than the main one.
BENCHMARK(BM_RendererDrawList)->Unit(benchmark::kMicrosecond)->UseRealTime();

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    // The null length array tells GL that src ends at its terminating zero. The returned shader
    // belongs to the caller.
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

void BM_PlainGl(benchmark::State& state) {
    if (!window()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto texture = checkerTexture();
    engine::DrawList list;
    fillGrid(list, texture);  // only for its vertices and indices

    const char* vs =
        "attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform mat4 m;"
        "varying vec2 vt; varying vec4 vc;"
        "void main() { gl_Position = m * vec4(p, 0.0, 1.0); vt = t; vc = c; }";
    const char* fs =
        "precision mediump float; varying vec2 vt; varying vec4 vc; uniform sampler2D s;"
        "void main() { gl_FragColor = vc * texture2D(s, vt); }";
    GLuint prog = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    // Attribute locations take effect at link time, so these calls must come before glLinkProgram.
    // The numbers 0, 1 and 2 are the ones the glVertexAttribPointer calls below rely on.
    glBindAttribLocation(prog, 0, "p");
    glBindAttribLocation(prog, 1, "t");
    glBindAttribLocation(prog, 2, "c");
    glLinkProgram(prog);
    // glUniform calls write to the program in use, so it must be made current before the matrix
    // and the sampler are set.
    glUseProgram(prog);
    // Column by column, the matrix maps pixels to clip space with y up: x = 0, 360, 720 become -1,
    // 0, 1, and y = 1280 becomes 1. The last four values hold the shift by -1. ES 2.0 accepts only
    // GL_FALSE for transpose, so the order has to be right here.
    const float m[16] = {2 / kWidth, 0, 0, 0, 0, 2 / kHeight, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(prog, "m"), 1, GL_FALSE, m);
    glUniform1i(glGetUniformLocation(prog, "s"), 0);

    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default minifying filter expects mipmaps. None are uploaded, so without this line the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());

    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    std::vector<uint16_t> indices(list.indices().begin(), list.indices().end());  // 8,000 vertices fit
    // The triangles stay the same from frame to frame, so their 12,000 two-byte indices are
    // uploaded once, outside the loop.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(engine::Vertex);
    // The last argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at this moment:
    // position at 0, texture coordinates at 8, colour at 16. GL_TRUE on the colour scales its
    // bytes, so 255 reaches the shader as 1.0. These offsets must follow any change to
    // engine::Vertex.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    // Blending and viewport are set once because nothing inside the loop changes them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, 720, 1280);

    const auto& verts = list.vertices();
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // The vertices change every frame in a game: upload them like the renderer does.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(engine::Vertex)),
                     verts.data(), GL_STREAM_DRAW);
        // With an element buffer bound, the null pointer means offset 0 in that buffer, not client
        // memory.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    // The context outlives this benchmark, so its objects are deleted by hand. The two shaders are
    // still attached, so GL only marks them here and frees them when the program goes.
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &tex);
    glDeleteShader(v);
    glDeleteShader(f);
    glDeleteProgram(prog);
}
BENCHMARK(BM_PlainGl)->Unit(benchmark::kMicrosecond)->UseRealTime();

// drawScene() is called inside the timed loop, so this figure includes walking the 2,000 sprites
// into the list as well as rendering it.
void BM_RendererScene(benchmark::State& state) {
    if (!window()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    headless::HeadlessPlatform platform;
    engine::Director& d = platform.director();
    auto renderer = gl::GlRenderer::create();
    renderer->setViewport({0, 0, 720, 1280});
    auto texture = checkerTexture();
    auto scene = engine::Scene::create();
    const float w = kWidth / kColumns, h = kHeight / kRows;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto s = engine::Sprite::createWithTexture(texture);
            // Shrinks the 64 pixel texture to one grid cell: 18 / 64 = 0.28125 across and 25.6 /
            // 64 = 0.4 up.
            s->setScale(w / 64, h / 64);
            // The half cell added gives the middle of each cell; the first is at (9, 12.8).
            s->setPosition(c * w + w / 2, r * h + h / 2);
            scene->addChild(s);
        }
    d.runScene(scene);
    for (auto _ : state) {
        renderer->invalidate();
        renderer->render(d.drawScene(), kFrame);
        glFinish();
    }
    // Releases the renderer while the scene, the texture and the platform still exist. Left to the
    // end of the scope, it would go after the scene and the texture.
    renderer.reset();
}
BENCHMARK(BM_RendererScene)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- A frame like the game's ---

engine::Ref<engine::Texture> solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool transparentEdge) {
    // The cast comes first so the product is computed in size_t rather than int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // The edge is a border one pixel wide, made fully transparent when the caller asks for
            // it.
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // The XOR varies the colour along x and y, and the cast keeps the low eight bits: with
            // r = 20 and x = 100, 300 ^ 20 is 312, stored as 56.
            p[0] = static_cast<uint8_t>(r ^ (x * 3));
            p[1] = static_cast<uint8_t>(g ^ (y * 5));
            p[2] = b;
            p[3] = transparentEdge && edge ? 0 : 255;
        }
    return engine::Texture::create(w, h, std::move(px));
}

// Builds the textures and the draw list once, in the constructor. The quads pick textures by
// position in the vector: 0 background, 1 board, 2 to 9 cells, 10 to 21 icons, 22 text, 23 sparks,
// 24 bar. Inserting a texture anywhere but at the end shifts the indices used below.
struct GameFrame {
    std::vector<engine::Ref<engine::Texture>> textures;
    engine::DrawList list;
    int textures_used = 0;

    GameFrame() {
        textures.push_back(solidTexture(720, 1280, 20, 40, 120, false));  // background
        textures.push_back(solidTexture(524, 902, 30, 30, 60, true));     // board panel
        // The red value wraps for the last cell: 40 * 7 = 280 is stored as 24.
        for (int i = 0; i < 8; ++i) textures.push_back(solidTexture(60, 60, uint8_t(40 * i), 90, 200, true));  // cells
        for (int i = 0; i < 12; ++i) textures.push_back(solidTexture(96, 96, 200, uint8_t(20 * i), 60, true)); // icons
        textures.push_back(solidTexture(256, 48, 255, 255, 255, true));  // text
        textures.push_back(solidTexture(64, 64, 255, 200, 80, true));    // sparks
        textures.push_back(solidTexture(300, 40, 80, 200, 80, true));    // bar
        textures_used = static_cast<int>(textures.size());
        const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // Appends one rectangle to the list. Calls are in painting order, back to front, so moving
        // one can change what covers what.
        auto quad = [&](float x, float y, float w, float h, engine::Texture* t, uint8_t a = 255,
                        engine::Blend blend = engine::Blend::Alpha) {
            const engine::Vec2 q[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            list.addQuad(q, uv, {255, 255, 255, a}, t, blend);
        };
        quad(0, 0, 720, 1280, textures[0]);        // opaque background
        quad(98, 240, 524, 902, textures[1]);      // board panel
        // Cells sit 63 apart and are 60 wide, leaving gaps of 3. Neighbours never share a texture:
        // row 1, column 6 gives (3 + 6) % 8 = 1, so texture 3, and column 7 gives texture 4. Drawn
        // in list order, every cell needs a texture switch.
        for (int r = 0; r < 14; ++r)               // 112 cells, colour by cell
            for (int c = 0; c < 8; ++c) quad(110.0f + 63 * c, 260.0f + 63 * r, 60, 60, textures[2 + (r * 3 + c) % 8]);
        for (int i = 0; i < 12; ++i) quad(20.0f + 58 * i, 1180, 56, 56, textures[10 + i]);  // icons, buttons
        quad(232, 1150, 256, 48, textures[22], 230);                                     // score text
        // The progress bar, clipped to its filled part.
        list.beginStencil(false);
        // The mask is 200 wide and the bar drawn through it 440, so only the left 200 show. It has
        // no texture because only its shape counts.
        quad(140, 180, 200, 40, nullptr);
        list.endStencil();
        quad(140, 180, 440, 40, textures[24]);
        list.popStencil();
        // The tray in a clip of its own, three pieces of four cells.
        list.beginStencil(false);
        quad(0, 20, 720, 140, nullptr);
        list.endStencil();
        // k % 2 and k / 2 lay four cells out two by two: piece 1, cell 3 is at x = 100 + 240 + 30
        // = 370, y = 70. All of them fall inside the mask, which spans y from 20 to 160.
        for (int p = 0; p < 3; ++p)
            for (int k = 0; k < 4; ++k) quad(100.0f + 240 * p + 30 * (k % 2), 40.0f + 30 * (k / 2), 28, 28, textures[2 + p]);
        list.popStencil();
        // Sparks are 32 wide but only 11 apart, so they overlap and their light adds up. They
        // share one texture and one blend mode, and i % 5 spreads them over five heights.
        for (int i = 0; i < 40; ++i)  // additive sparks of a clear
            quad(150.0f + 11 * i, 700.0f + 7 * (i % 5), 32, 32, textures[23], 200, engine::Blend::Additive);
    }
};

// A renderer on the offscreen window that has drawn the game frame once;
// null (the benchmark skipped) without a GL context.
std::unique_ptr<gl::GlRenderer> gameRenderer(benchmark::State& state, const GameFrame& g) {
    if (!window()) {
        state.SkipWithError("no offscreen GL context");
        return nullptr;
    }
    auto renderer = gl::GlRenderer::create();
    renderer->setViewport({0, 0, 720, 1280});
    // This first draw happens before any timed loop. BM_GameFrameKept depends on it for the image
    // to keep, and BM_GameFrameRawGl for the renderer's counts.
    renderer->render(g.list, kFrame);
    return renderer;
}

void BM_GameFrame(benchmark::State& state) {
    GameFrame g;
    auto renderer = gameRenderer(state, g);
    // gameRenderer has already marked the run as skipped, so leaving is enough.
    if (!renderer) return;
    for (auto _ : state) {
        renderer->invalidate();
        renderer->render(g.list, kFrame);
    }
    // These are read once after the loop and describe the last frame rendered, not a sum over the
    // iterations.
    state.counters["draw_calls"] = renderer->lastDrawCalls();
    state.counters["texture_switches"] = renderer->lastTextureBinds();
    state.counters["textures"] = g.textures_used;
    state.counters["skipped_commands"] = renderer->lastSkippedCommands();
    state.counters["index_bits"] = renderer->uses32BitIndices() ? 32 : 16;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GameFrameKept(benchmark::State& state) {
    GameFrame g;
    auto renderer = gameRenderer(state, g);
    if (!renderer) return;
    // There is no invalidate() here on purpose: it would force a redraw. Since gameRenderer has
    // drawn the same list, even the first timed call meets an unchanged frame.
    for (auto _ : state) renderer->render(g.list, kFrame);
    // Reports 1 if the last render left the image alone and 0 if it drew, which would mean the
    // timing isn't that of a kept frame.
    state.counters["kept"] = renderer->lastFrameDrawn() ? 0 : 1;
}
BENCHMARK(BM_GameFrameKept)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The raw loop: what the renderer's planning turns the list into, done
// before the timing, then the same GL calls each frame.
void BM_GameFrameRawGl(benchmark::State& state) {
    GameFrame g;
    // The renderer, for the index width it uses and its counts to match.
    auto renderer = gameRenderer(state, g);
    if (!renderer) return;
    const bool index32 = renderer->uses32BitIndices();

    const char* vs =
        "attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform mat4 m;"
        "varying vec2 vt; varying vec4 vc;"
        "void main() { gl_Position = m * vec4(p, 0.0, 1.0); vt = t; vc = c; }";
    const char* fs =
        "precision mediump float; varying vec2 vt; varying vec4 vc; uniform sampler2D s;"
        "void main() { gl_FragColor = vc * texture2D(s, vt); }";
    // The mask shader discards nearly transparent fragments, and a discarded fragment doesn't
    // touch the stencil, so a mask follows the visible shape of its texture. The limit falls
    // between alpha bytes 5 (about 0.0196) and 6 (about 0.0235).
    const char* sfs =
        "precision mediump float; varying vec2 vt; varying vec4 vc; uniform sampler2D s;"
        "void main() { vec4 c = vc * texture2D(s, vt); if (c.a < 0.02) discard; gl_FragColor = c; }";
    const float m[16] = {2 / kWidth, 0, 0, 0, 0, 2 / kHeight, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    // Links a program with the shared vertex shader and sets its uniforms at once. Uniform values
    // belong to the program, so they survive the switches between draw and stencil in the loop.
    auto program = [&](const char* f) {
        GLuint prog = glCreateProgram();
        glAttachShader(prog, compile(GL_VERTEX_SHADER, vs));
        glAttachShader(prog, compile(GL_FRAGMENT_SHADER, f));
        glBindAttribLocation(prog, 0, "p");
        glBindAttribLocation(prog, 1, "t");
        glBindAttribLocation(prog, 2, "c");
        glLinkProgram(prog);
        glUseProgram(prog);
        glUniformMatrix4fv(glGetUniformLocation(prog, "m"), 1, GL_FALSE, m);
        glUniform1i(glGetUniformLocation(prog, "s"), 0);
        return prog;
    };
    const GLuint draw = program(fs), stencil = program(sfs);
    std::vector<GLuint> ids(g.textures.size());
    glGenTextures(static_cast<GLsizei>(ids.size()), ids.data());
    for (size_t i = 0; i < ids.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, ids[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // ES 2.0 needs clamping, besides a filter without mipmaps, for textures whose sides aren't
        // powers of two, such as the 524 x 902 board. Otherwise they would sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, g.textures[i]->width(), g.textures[i]->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, g.textures[i]->pixels().data());
    }
    // One white pixel takes the place of a missing texture: multiplied by it, the vertex colour
    // comes out unchanged, so the same shaders serve the untextured mask quads.
    GLuint white;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const uint8_t w1[4] = {255, 255, 255, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, w1);
    // Finds the GL name by the texture's position, as ids runs parallel to g.textures. Null, or a
    // texture not in the frame, gives white. The linear search costs nothing in the timing because
    // it runs only while the plan is built.
    auto idOf = [&](const engine::Texture* t) {
        for (size_t i = 0; i < g.textures.size(); ++i)
            if (g.textures[i].get() == t) return ids[i];
        return white;
    };

    // The plan: one op per command (the list has fewer than 65,536 vertices,
    // so 16-bit indices need no splitting).
    struct Op {
        engine::DrawCommand::Kind kind;
        GLuint texture;
        bool additive;
        // Both count indices, not bytes; the draw call turns first into a byte offset.
        uint32_t first, count;
    };
    std::vector<Op> ops;
    for (const auto& c : g.list.commands())
        ops.push_back({c.kind, idOf(c.texture), c.blend == engine::Blend::Additive, c.first, c.count});
    const auto& verts = g.list.vertices();
    std::vector<uint16_t> idx16(g.list.indices().begin(), g.list.indices().end());
    // Points into either the list's own indices or idx16, so neither may be changed or destroyed
    // before the loop ends.
    const void* indexData = index32 ? static_cast<const void*>(g.list.indices().data()) : idx16.data();
    const size_t indexBytes = g.list.indices().size() * (index32 ? 4 : 2);
    // 32-bit indices are an extension in ES 2.0, so they are used only when the renderer uses them
    // too.
    const GLenum indexType = index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    const GLsizei stride = sizeof(engine::Vertex);
    // The attribute pointers refer to the buffer object, not its storage, so they stay valid when
    // glBufferData replaces the contents in each frame.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glViewport(0, 0, 720, 1280);

    int drawCalls = 0, switches = 0;
    for (auto _ : state) {
        // Reset per frame, so the counters reported at the end are those of one frame.
        drawCalls = switches = 0;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * stride), verts.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indexData, GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        // Must be set again in each frame: the list ends with the additive sparks, and their blend
        // function would otherwise carry over while additive starts as false.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(draw);
        // 0 is never a name from glGenTextures, so the first draw of a frame always binds its
        // texture and counts as a switch.
        GLuint bound = 0;
        bool additive = false;
        for (const Op& op : ops) {
            switch (op.kind) {
                case engine::DrawCommand::Kind::Triangles:
                    if (op.texture != bound) {
                        glBindTexture(GL_TEXTURE_2D, op.texture);
                        bound = op.texture;
                        ++switches;
                    }
                    if (op.additive != additive) {
                        additive = op.additive;
                        // Adds the source colour, weighted by its alpha, to what is there. The
                        // factors GL_ZERO and GL_ONE leave the target's alpha as it was.
                        if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    }
                    // The offset is in bytes: a command starting at index 6 begins at byte 24 with
                    // 32-bit indices and at byte 12 with 16-bit ones.
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(op.count), indexType,
                                   reinterpret_cast<const void*>(static_cast<uintptr_t>(op.first) * (index32 ? 4 : 2)));
                    ++drawCalls;
                    break;
                case engine::DrawCommand::Kind::StencilBegin:
                    // Until StencilEnd, draws write only the mask: colour is off, and each
                    // fragment that finds 0 raises it to 1. Where mask quads overlap, the second
                    // fragment finds 1, fails the test and leaves it, so the value never reaches
                    // 2. This relies on the stencil being 0 beforehand.
                    glEnable(GL_STENCIL_TEST);
                    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                    glUseProgram(stencil);
                    glStencilFunc(GL_EQUAL, 0, 0xFF);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
                    break;
                case engine::DrawCommand::Kind::StencilEnd:
                    // Colour comes back, and from here to the pop only pixels marked 1 are drawn.
                    // GL_KEEP stops those draws from altering the mask.
                    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                    glUseProgram(draw);
                    glStencilFunc(GL_EQUAL, 1, 0xFF);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                    break;
                case engine::DrawCommand::Kind::StencilPop:
                    // Clears the whole mask so that the next clip starts from 0 again. This suits
                    // clips that follow one another, as the bar and the tray do; a clip inside
                    // another would wipe the outer one.
                    glClear(GL_STENCIL_BUFFER_BIT);
                    glDisable(GL_STENCIL_TEST);
                    break;
            }
        }
        glFinish();
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["texture_switches"] = switches;
    // The renderer's own counts, from its single draw in gameRenderer, stand beside the loop's so
    // that the two can be compared.
    state.counters["renderer_draw_calls"] = renderer->lastDrawCalls();
    state.counters["renderer_texture_switches"] = renderer->lastTextureBinds();
    state.counters["index_bits"] = index32 ? 32 : 16;
    glDeleteBuffers(2, buffers);
    glDeleteTextures(static_cast<GLsizei>(ids.size()), ids.data());
    glDeleteTextures(1, &white);
    glDeleteProgram(draw);
    glDeleteProgram(stencil);
}
BENCHMARK(BM_GameFrameRawGl)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
