// The line-clear sweep (clear_sweep.h).
#include "puzzle/clear_sweep.h"

#include <string>

#include "platform/engine/director.h"
#include "platform/skeleton/skeleton_node.h"

namespace puzzle {

void runXiaochuAni(ui::Component& main, ui::Object& cell, int rotation) {
    engine::Ref<skeleton::SkeletonNode> sweep =
        skeleton::SkeletonNode::create("xiaochu/xiaochu.json", "xiaochu/xiaochu.atlas", 1.0f);
    engine::Node* mainNode = main.displayNode();
    // The cell's origin passes through world space because the sweep is added to main's node, not
    // to the cell, and its position must be in that node's coordinates.
    engine::Vec2 at = mainNode->convertToNodeSpace(cell.displayNode()->convertToWorldSpace({0, 0}));
    // With rotation 90 and a cell 80 high, y grows by 40; any rotation other than 0 and 90 leaves
    // the sweep at the corner.
    if (rotation == 0) at.x += cell.width() / 2;
    else if (rotation == 90) at.y += cell.height() / 2;
    sweep->setPosition(at);
    sweep->setRotation(static_cast<float>(rotation));
    sweep->setAnchorPoint({0.5f, 0.5f});
    sweep->setAnchorAffectsPosition(true);
    mainNode->addChild(sweep, 2000);
    sweep->setSkin("default");
    // The listener is stored in the sweep itself, so a strong reference here would keep the node
    // alive through its own callback.
    engine::Weak<skeleton::SkeletonNode> weak(sweep.get());
    sweep->setCompletionListener([weak](int, const std::string&) {
        // Removal waits for the scheduler, so the node is not taken away while it is still calling
        // its listener; if it has already gone, the weak reference gives null and nothing happens.
        engine::Director::instance().scheduler().runOnMainThread([weak] {
            if (skeleton::SkeletonNode* n = weak.get()) n->removeFromParent();
        });
    });
    sweep->setAnimation(0, "bomb", false);
}

}  // namespace puzzle
