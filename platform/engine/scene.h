// Scene: the root of what the director shows. Full visible size, anchor at
// the lower-left corner.
#pragma once

#include "platform/engine/node.h"

namespace engine {

class Scene : public Node {
public:
    static Ref<Scene> create();
    bool init() override;
};

}  // namespace engine
