// The view: the surface a backend draws into, with its name (the window
// title) and its size in pixels. The director turns the size and the design
// resolution policy into the visible part of the design space.
#pragma once

#include <string>

#include "platform/engine/math.h"

namespace engine {

class View {
public:
    explicit View(std::string name) : name_(std::move(name)) {}
    virtual ~View() = default;
    const std::string& name() const { return name_; }
    // Size of the drawable surface in pixels.
    virtual Size frameSize() const = 0;

private:
    std::string name_;
};

// A view of a fixed size: the headless backend's, and tests'.
class FixedView : public View {
public:
    FixedView(std::string name, Size frame) : View(std::move(name)), frame_(frame) {}
    Size frameSize() const override { return frame_; }
    void setFrameSize(Size s) { frame_ = s; }

private:
    Size frame_;
};

}  // namespace engine
