// Motion paths: eases, one run of a path as an action, placing a node at its
// randomised start and running its path, and firing the events of path
// points and particles.
#include "particles/extend_particle_data_manager.h"
#include "particles/particle_group.h"
#include "platform/engine/actions.h"
#include "platform/engine/random.h"

using engine::Ref;
using engine::TimedAction;

// Builds and runs the randomised motion of effect nodes and delivers their events. runPathToNode
// places the node at its varied start, asks getPathAction for one run of the path and wraps that
// according to the loop and repeat settings. getPathAction turns each path point into a segment of
// simultaneous actions, drawing every value through vary() while it builds. Events in a segment go
// through fireEvent to the handler registered for their type.
float ExtendParticleDataManager::vary(float value, float variance) const {
    if (variance == 0) return value;
    // Spreads the draw over both sides of the value. For value 10 and variance 3, a draw of 0.25
    // gives 10 + 1.5 - 3 = 8.5.
    const float r = static_cast<float>(engine::Random::shared().real()) * 2 * variance;
    return value + r - variance;
}

bool ExtendParticleDataManager::isPathDataExist(const std::string& pathName) const {
    return tables_.paths.count(pathName) != 0;
}

// Ease 0 means no easing and returns the action itself. A number at or beyond kEaseCount returns
// null, which drops the action, so callers have to test the result.
Ref<TimedAction> ExtendParticleDataManager::createEaseAction(EaseType ease, Ref<TimedAction> action) {
    if (!action) return nullptr;
    if (ease == 0) return action;
    if (ease >= engine::kEaseCount) return nullptr;
    return engine::Eased::create(std::move(action), static_cast<engine::Ease>(ease));
}

// One run with its random values fixed at build time: playing the returned action twice repeats
// the same motion, and new values need a new call. Null when the path is unknown, has no points or
// yields no segment.
Ref<TimedAction> ExtendParticleDataManager::getPathAction(const std::string& pathName, engine::Node* node) const {
    if (!node) return nullptr;
    auto it = tables_.paths.find(pathName);
    if (it == tables_.paths.end() || it->second.points.empty()) return nullptr;
    const PathData& path = it->second;
    std::vector<Ref<TimedAction>> segments;
    for (const PathPointData& p : path.points) {
        // Variance may push a short duration below zero: 0.2 with variance 0.5 and a draw of 0.1
        // gives -0.2, which becomes 0. The same d is used for the move, rotation, scale and skew
        // of this point.
        const float d = std::max(0.0f, vary(p.duration, p.durationVariance));
        Ref<TimedAction> move;
        // Kind 0 moves by a straight offset in x, y and z, kind 1 along a curve in x and y.
        // Another kind leaves move null, and the point's other actions still run.
        if (p.moveKind == 0) {
            const float x = vary(p.target.x, p.targetVariance.x);
            const float y = vary(p.target.y, p.targetVariance.y);
            const float z = vary(p.target.z, p.targetVariance.z);
            move = engine::MoveBy::create(d, engine::Vec3{x, y, z});
        } else if (p.moveKind == 1) {
            engine::BezierPath b;
            b.control1.x = vary(p.control1.x, p.control1Variance.x);
            b.control1.y = vary(p.control1.y, p.control1Variance.y);
            b.control2.x = vary(p.control2.x, p.control2Variance.x);
            b.control2.y = vary(p.control2.y, p.control2Variance.y);
            b.end.x = vary(p.target.x, p.targetVariance.x);
            b.end.y = vary(p.target.y, p.targetVariance.y);
            move = engine::BezierBy::create(d, b);
        }
        move = createEaseAction(p.moveEase, move);
        // A point that just moves becomes a segment by itself, without a group around it. If it
        // has no usable move either, it adds nothing.
        if (!p.rotateEnabled && !p.scaleEnabled && !p.skewEnabled && p.events.empty()) {
            if (move) segments.push_back(move);
            continue;
        }
        std::vector<Ref<TimedAction>> members;
        if (move) members.push_back(move);
        if (p.rotateEnabled) {
            const engine::Vec3 a{vary(p.rotateAngles.x, p.rotateVariance.x), vary(p.rotateAngles.y, p.rotateVariance.y),
                                 vary(p.rotateAngles.z, p.rotateVariance.z)};
            Ref<TimedAction> r = p.rotateRelative ? Ref<TimedAction>(engine::RotateBy::create(d, a))
                                                  : Ref<TimedAction>(engine::RotateTo::create(d, a));
            // An ease out of range gives null, which leaves the rotation out while the point's
            // other actions stay. Scale and skew below follow the same rule.
            if (Ref<TimedAction> e = createEaseAction(p.rotateEase, r)) members.push_back(e);
        }
        if (p.scaleEnabled) {
            const float sx = vary(p.scaleFactors.x, p.scaleVariance.x);
            const float sy = vary(p.scaleFactors.y, p.scaleVariance.y);
            const float sz = vary(p.scaleFactors.z, p.scaleVariance.z);
            Ref<TimedAction> s = p.scaleRelative ? Ref<TimedAction>(engine::ScaleBy::create(d, sx, sy, sz))
                                                 : Ref<TimedAction>(engine::ScaleTo::create(d, sx, sy, sz));
            if (Ref<TimedAction> e = createEaseAction(p.scaleEase, s)) members.push_back(e);
        }
        if (p.skewEnabled) {
            const float kx = vary(p.skewAngles.x, p.skewVariance.x);
            const float ky = vary(p.skewAngles.y, p.skewVariance.y);
            Ref<TimedAction> k = p.skewRelative ? Ref<TimedAction>(engine::SkewBy::create(d, kx, ky))
                                                : Ref<TimedAction>(engine::SkewTo::create(d, kx, ky));
            if (Ref<TimedAction> e = createEaseAction(p.skewEase, k)) members.push_back(e);
        }
        for (const EventData& ev : p.events) {
            // The node holds the action, so the callback refers back to the node weakly to avoid a
            // cycle. The event is captured by value, so the callback does not depend on the path
            // record.
            engine::Weak<engine::Node> weak(node);
            members.push_back(engine::Call::create([ev, weak] {
                if (engine::Node* n = weak.get()) fireEvent(ev, n);
            }));
        }
        if (!members.empty()) segments.push_back(engine::together(std::move(members)));
    }
    if (segments.empty()) return nullptr;
    // The path's ease spans the whole sequence, on top of the eases of single points. An invalid
    // one makes the result null even though segments exist.
    return createEaseAction(path.pathEase, engine::seq(std::move(segments)));
}

void ExtendParticleDataManager::runPathToNode(const std::string& pathName, engine::Node* node) {
    if (!node) return;
    auto it = tables_.paths.find(pathName);
    if (it == tables_.paths.end()) return;
    const PathData& path = it->second;
    engine::Vec3 base;
    // A particle node starts from its basePosition, not from where it is now, so running the path
    // again brings it back to its start area. Other nodes start from a default Vec3.
    if (auto* pn = dynamic_cast<ParticleNode*>(node)) base = pn->basePosition;
    const float x = vary(path.startOffset.x, path.startVariance.x);
    const float y = vary(path.startOffset.y, path.startVariance.y);
    const float z = vary(path.startOffset.z, path.startVariance.z);
    // The placement happens before any action is made, so a known path moves the node to its start
    // even when it has no points to run.
    node->setPosition3D(base + engine::Vec3{x, y, z});

    Ref<engine::Action> run;
    // One run followed by a call back into this method, which places the node anew and draws fresh
    // values for every pass. The callback holds the manager strongly, because the path must still
    // be there for the next pass, and the node weakly.
    if (path.loopForever && path.freshEachRun) {
        Ref<TimedAction> a = getPathAction(pathName, node);
        if (!a) return;
        Ref<ExtendParticleDataManager> self(this);
        engine::Weak<engine::Node> weak(node);
        run = engine::seq({a, engine::Call::create([self, pathName, weak] {
                               if (engine::Node* n = weak.get()) self->runPathToNode(pathName, n);
                           })});
    } else if (path.loopForever) {
        // A single run is built and repeated, so each pass uses the same drawn values and the node
        // is not put back at its start in between.
        Ref<TimedAction> a = getPathAction(pathName, node);
        if (!a) return;
        run = engine::RepeatForever::create(a);
    } else if (path.freshEachRun) {
        std::vector<Ref<TimedAction>> runs;
        // Builds repeatCount separate runs, each with its own draws, and chains them. A count of
        // zero or less builds none, and the method returns.
        for (int i = 0; i < path.repeatCount; ++i)
            if (Ref<TimedAction> a = getPathAction(pathName, node)) runs.push_back(a);
        if (runs.empty()) return;
        run = createEaseAction(path.pathEase, engine::seq(std::move(runs)));
    } else {
        // Has to come before the cast below, where a negative count would turn into a huge
        // unsigned one.
        if (path.repeatCount <= 0) return;
        Ref<TimedAction> a = getPathAction(pathName, node);
        if (!a) return;
        run = engine::Repeat::create(a, static_cast<unsigned>(path.repeatCount));
    }
    if (!run) return;
    // The tag lets a reset find this action and stop it. It goes on the outermost action, the one
    // the node runs.
    run->setTag(kPathActionTag);
    node->runAction(run);
}

void ExtendParticleDataManager::fireEvent(const EventData& event, engine::Node* node) {
    fireEventAt(event, node, {0, 0});
}

// Does nothing when no handler is filed for the event's type.
void ExtendParticleDataManager::fireEventAt(const EventData& event, engine::Node* node, engine::Vec2 local) {
    const int type = static_cast<int>(event.eventType);
    const ParticleEventCallBack* handler = getGlobleParticleEventCallBack(type);
    if (!handler) return;
    engine::Vec2 position;
    ParticleGroup* owner = nullptr;
    auto* pn = dynamic_cast<ParticleNode*>(node);
    // Type 0 events, and nodes that are not particle nodes, reach the handler with a null owner
    // and the default position. For the rest the point goes to world space and then into the space
    // of the owner's parent, where a new sibling of the owner can be placed directly; without such
    // a parent it stays in world space.
    if (pn && event.eventType != 0) {
        owner = pn->ownerGroup();
        const engine::Vec2 world = node->convertToWorldSpace(local);
        if (owner && owner->parent()) position = owner->parent()->convertToNodeSpace(world);
        else position = world;
    }
    // Copy: the handler may register or clear handlers.
    const ParticleEventCallBack fn = *handler;
    fn(type, event.eventName, event.intValue, event.floatValue, event.eventText, node, owner, position.x, position.y);
}
