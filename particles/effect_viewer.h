// EffectViewer: the application behind `puzzletessra --effect FILE [GROUP]`.
// Loads one effect file, plays a group (the named one, else the first in
// name order) at the centre of the screen on a plain background, and plays
// it again from the start whenever it dies or stops. Also the stage the
// gallery and the benchmark build effects on.
//
// Lifetime: one per process, made by install() and destroyed by uninstall().
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"

class ExtendParticleDataManager;
class ParticleGroup;

class EffectViewer : public engine::Application {
public:
    static constexpr const char* kViewName = "puzzletessra effect viewer";

    static EffectViewer& install(const std::string& file, const std::string& group);
    static void uninstall();
    ~EffectViewer() override;

    bool onStart() override;
    void onBackground() override;
    void onForeground() override;

    // The scene of a viewer: the plain background and a stage node at the
    // centre of the design area that holds the playing group. Null when the
    // file does not load or has no such group (logged).
    static engine::Ref<engine::Scene> makeScene(const std::string& file, const std::string& group);

private:
    EffectViewer(std::string file, std::string group) : file_(std::move(file)), group_(std::move(group)) {}
    std::string file_, group_;
};
