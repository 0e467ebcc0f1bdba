// The application base: the hooks a backend calls over the program's life and
// the rendering-surface attributes it asks for before creating the surface.
// Exactly one application object exists at a time; instance() finds it.
#pragma once

namespace engine {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisamplingCount = 0;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();

    // Before the rendering surface exists: sets the context attributes.
    virtual void initContextAttributes() {}
    // Still before the surface exists, once the files are reachable: a chance
    // to start work that needs no GL on other threads (decoding the first
    // screen's images), so it overlaps the surface's creation.
    virtual void onPrepare() {}
    // After the engine is up: builds the view and runs the first scene.
    virtual bool onStart() = 0;
    // The app went to the background / came back.
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;

    static void setContextAttributes(const ContextAttributes& attrs);
    static ContextAttributes contextAttributes();
};

}  // namespace engine
