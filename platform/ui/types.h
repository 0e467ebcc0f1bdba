// Shared value types of the UI toolkit: object kinds, alignments, touch
// phases and the touch event passed to listeners, plus the colour parser used
// by package files.
//
// Coordinates: every UI position is in y-down design units. An object's local
// space has its origin at the object's top-left corner; "global" means the
// root's space, which is the screen in design units (y-down from the top-left
// of the visible area). Engine world space is y-up; only Object's conversion
// functions cross between the two (through the director's screen/world
// conversion and the node transforms).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace ui {

using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Ref;
using engine::Size;
using engine::Vec2;
using engine::Weak;

class Object;

// What an object is; also the "kind" field of package files.
enum class Kind {
    Object,       // "object": an empty box (touch areas, holders)
    Graph,        // "graph": rectangle, rounded rectangle or ellipse
    Image,        // "image": a picture from the package
    Text,         // "text": a TrueType text field
    Component,    // "component": a container built from a component file
    Button,       // "button": a component with click states
    ProgressBar,  // "progressbar": a component with a filling bar
    Loader,       // "loader": shows an image by address or holds an engine node
    MovieClip,    // "movieclip": frames chosen by number
    Window,       // a window (never in package files)
    Root,         // the root of a scene (never in package files)
};
// The package-file spelling of a kind ("graph", "movieclip", ...).
const char* kindName(Kind kind);
std::optional<Kind> kindFromName(const std::string& name);

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

enum class TouchPhase { Begin, Move, End };

// Tags of listeners: a listener installed with a tag other than kNoTag
// replaces the earlier listener of the same kind with that tag.
constexpr int kNoTag = -1;

// Passed to touch and click listeners.
struct TouchEvent {
    int touchId = 0;
    Vec2 position;              // global UI position of the finger
    Object* target = nullptr;   // the top-most object under the finger at the start
    Object* current = nullptr;  // the object whose listener is running

    // Later objects of the bubbling chain (the parents) do not see this event.
    void stopPropagation() { stopped = true; }
    bool propagationStopped() const { return stopped; }
    // Move and end events of this touch go to `current` only from now on,
    // even when the finger leaves it (the same as Root::captureTouch).
    void captureTouch();

    bool stopped = false;
};

using TouchHandler = std::function<void(TouchEvent&)>;

// "#rrggbb" or "#rrggbbaa" (alpha defaults to ff). Nothing when malformed.
std::optional<Color4B> parseColor(const std::string& text);
std::string formatColor(Color4B color);

}  // namespace ui
