// Scene: a node sized to the visible design area.
#include "platform/engine/scene.h"

#include "platform/engine/director.h"

namespace engine {

Ref<Scene> Scene::create() {
    Ref<Scene> s(new Scene);
    return s->init() ? s : nullptr;
}

bool Scene::init() {
    setAnchorPoint({0, 0});
    if (Director* d = Director::current()) setContentSize(d->visibleSize());
    return true;
}

}  // namespace engine
