// The GL renderer against plain GL: a full 720 x 1280 screen of 2,000
// textured quads (a 40 x 50 grid, one texture), drawn offscreen on SDL's
// offscreen driver.
//
//   BM_RendererDrawList  the engine's DrawList executed by sdl::GlRenderer
//   BM_PlainGl           the same vertices uploaded and drawn with one
//                        glDrawElements by a minimal hand-written loop
//   BM_RendererScene     for scale: 2,000 sprites visited into the DrawList
//                        by the director, then rendered
// Every iteration ends with glFinish, so the figures are whole frames, timed
// by the wall clock: Mesa's software rasteriser works on threads of its own.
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

constexpr int kColumns = 40, kRows = 50;  // 2,000 quads
constexpr float kWidth = 720, kHeight = 1280;

sdl::Window* window() {
    static std::unique_ptr<sdl::Window> w;
    static bool tried = false;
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
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const float x = c * w, y = r * h;
            const engine::Vec2 q[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            list.addQuad(q, uv, {255, 255, 255, 255}, texture);
        }
}

const engine::FrameInfo kFrame{{0, 0}, {kWidth, kHeight}, {0, 0, 0, 255}};

void BM_RendererDrawList(benchmark::State& state) {
    if (!window()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto renderer = sdl::GlRenderer::create();
    renderer->setViewport({0, 0, 720, 1280});
    auto texture = checkerTexture();
    engine::DrawList list;
    fillGrid(list, texture);
    for (auto _ : state) {
        renderer->render(list, kFrame);
        glFinish();
    }
    state.counters["draw_calls"] = renderer->lastDrawCalls();
    state.counters["quads"] = static_cast<double>(list.triangleCount() / 2);
}
BENCHMARK(BM_RendererDrawList)->Unit(benchmark::kMicrosecond)->UseRealTime();

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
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
    glBindAttribLocation(prog, 0, "p");
    glBindAttribLocation(prog, 1, "t");
    glBindAttribLocation(prog, 2, "c");
    glLinkProgram(prog);
    glUseProgram(prog);
    const float m[16] = {2 / kWidth, 0, 0, 0, 0, 2 / kHeight, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(prog, "m"), 1, GL_FALSE, m);
    glUniform1i(glGetUniformLocation(prog, "s"), 0);

    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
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
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(engine::Vertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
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
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &tex);
    glDeleteShader(v);
    glDeleteShader(f);
    glDeleteProgram(prog);
}
BENCHMARK(BM_PlainGl)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RendererScene(benchmark::State& state) {
    if (!window()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    headless::HeadlessPlatform platform;
    engine::Director& d = platform.director();
    auto renderer = sdl::GlRenderer::create();
    renderer->setViewport({0, 0, 720, 1280});
    auto texture = checkerTexture();
    auto scene = engine::Scene::create();
    const float w = kWidth / kColumns, h = kHeight / kRows;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto s = engine::Sprite::createWithTexture(texture);
            s->setScale(w / 64, h / 64);
            s->setPosition(c * w + w / 2, r * h + h / 2);
            scene->addChild(s);
        }
    d.runScene(scene);
    for (auto _ : state) {
        renderer->render(d.drawScene(), kFrame);
        glFinish();
    }
    renderer.reset();
}
BENCHMARK(BM_RendererScene)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
