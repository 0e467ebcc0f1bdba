// The stand-in application: a background, a clipped panel and a square that
// follows the pointer.
#include "platform/backends/sdl/demo_app.h"

#include "platform/engine/director.h"
#include "platform/engine/draw_node.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite.h"

namespace sdl {
namespace {
// Runs a fixed scene whose square jumps to the touch position. onStart sets the director's frame
// rate, resolution and colours, builds the scene and registers a touch listener that moves the
// square; the background and foreground hooks stop and restart the animation. A single instance
// lives in holder(), so the pointer from startDemoApplication is good only until the next start or
// end call destroys it.
class DemoApplication : public engine::Application {
public:
    void initContextAttributes() override { setContextAttributes(engine::ContextAttributes{}); }

    bool onStart() override {
        engine::Director& d = engine::Director::instance();
        d.setFrameInterval(1.0f / 60);
        engine::Size frame = d.view() ? d.view()->frameSize() : engine::Size{720, 1280};
        // A zero width would divide by zero, so it falls back to 16:9.
        float ratio = frame.width > 0 ? frame.height / frame.width : 16.0f / 9;
        // A 960x1280 frame has ratio 1.33 and gets FixedHeight; 720x1280 (1.78) and a wide
        // 1280x720 (0.56) both get FixedWidth.
        d.setDesignResolution({720, 1280}, ratio >= 1.3f && ratio < 1.7f
                                               ? engine::ResolutionPolicy::FixedHeight
                                               : engine::ResolutionPolicy::FixedWidth);
        d.setClearColor({10, 20, 60, 255});
        auto scene = engine::makeRef<engine::Scene>();
        scene->setName("DemoScene");
        scene->addChild(engine::ColorLayer::create({20, 40, 110, 255}, {720, 1280}));
        auto panel = engine::DrawNode::create();
        panel->drawSolidRect({60, 300}, {660, 1000}, {30, 30, 50, 255});
        scene->addChild(panel);
        auto marker = engine::DrawNode::create();
        marker->drawSolidRect({-40, -40}, {40, 40}, {250, 200, 60, 255});
        marker->setPosition(360, 640);
        // The lambdas hold a plain pointer, so the node must outlive the listener; registering the
        // listener with the same node ties the two together.
        engine::Node* m = marker.get();
        scene->addChild(marker);
        engine::TouchListener l;
        l.onBegan = [m](const engine::Touch& t, engine::InputEvent&) {
            m->setPosition(t.location);
            return true;
        };
        l.onMoved = [m](const engine::Touch& t, engine::InputEvent&) { m->setPosition(t.location); };
        d.events().addTouchListener(l, m);
        d.runScene(scene);
        return true;
    }
    void onBackground() override {
        engine::Director::instance().stopAnimation();
        engine::Director::instance().events().dispatchCustom("backup");
    }
    void onForeground() override { engine::Director::instance().startAnimation(); }
};
}  // namespace

namespace {
std::unique_ptr<DemoApplication>& holder() {
    static std::unique_ptr<DemoApplication> app;
    return app;
}
}  // namespace

engine::Application* startDemoApplication() {
    // Destroys the old application before the new one is built; assignment alone would let both
    // exist for a moment.
    holder().reset();
    holder() = std::make_unique<DemoApplication>();
    return holder().get();
}

void endDemoApplication() { holder().reset(); }

}  // namespace sdl
