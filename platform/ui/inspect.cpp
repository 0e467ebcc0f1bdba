// Inspection: name lookup in the order a player sees things (top-most
// first) and a JSON dump of the UI tree for automation and state dumps.
#include "platform/ui/inspect.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/director.h"
#include "platform/ui/button.h"
#include "platform/ui/controller.h"
#include "platform/ui/movie_clip.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/root.h"
#include "platform/ui/window.h"

namespace ui::inspect {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Top-most first: windows from the top, then the rest from the top.
std::vector<Object*> topLevel(Root& root) {
    // Both lists are walked backwards because their last entry is the top-most.
    std::vector<Object*> out;
    auto windows = root.windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) out.push_back(*it);
    auto kids = root.children();
    // Windows among the root's children are skipped, as they were already added above.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (!(*it)->as<Window>()) out.push_back(*it);
    return out;
}

// Depth-first search that tests an object before its children, so a parent wins over a descendant
// of the same name. A hidden object ends the search of its whole branch, even if its children are
// marked visible.
Object* findVisible(Object* o, const std::string& name) {
    if (!o->visible()) return nullptr;
    if (o->name() == name) return o;
    if (Component* c = o->as<Component>()) {
        // Later children are drawn over earlier ones, so the last is tried first.
        auto kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (Object* f = findVisible(*it, name)) return f;
    }
    return nullptr;
}

void writeFloat(Writer& w, const char* key, float v) {
    w.Key(key);
    // Whole numbers print as integers; others with two decimals.
    const double r = std::round(v * 100.0) / 100.0;
    // For example 3.001 rounds to 3 and prints as 3, while 12.346 prints as 12.35. The size limit
    // keeps the integer cast in range; larger values print as doubles.
    if (r == std::floor(r) && std::fabs(r) < 1e9) w.Int64(static_cast<int64_t>(r));
    else w.Double(r);
}

// Writes one object and then, through recursion, its subtree. Hidden objects are written too, with
// "visible" false, unlike in the name search.
void writeObject(Writer& w, const Object& cobj) {
    Object& o = const_cast<Object&>(cobj);
    w.StartObject();
    w.Key("name");
    w.String(o.name().c_str());
    w.Key("kind");
    w.String(kindName(o.kind()));
    // The object's own origin in global coordinates, so a nested object's x and y are not relative
    // to its parent.
    const Vec2 g = o.localToGlobal({0, 0});
    writeFloat(w, "x", g.x);
    writeFloat(w, "y", g.y);
    writeFloat(w, "width", o.width());
    writeFloat(w, "height", o.height());
    w.Key("visible");
    w.Bool(o.visible());
    w.Key("touchable");
    w.Bool(o.touchable());
    w.Key("grayed");
    w.Bool(o.grayed());
    writeFloat(w, "alpha", o.alpha());
    const std::string text = o.text();
    // Text and Button objects get the key even when it is empty, so a reader can tell an empty
    // label from a kind without text; others get it only when there is something to show.
    if (o.kind() == Kind::Text || o.kind() == Kind::Button || !text.empty()) {
        w.Key("text");
        w.String(text.c_str());
    }
    if (MovieClip* m = o.as<MovieClip>()) {
        w.Key("frame");
        w.Int(m->frame());
    }
    if (Button* b = o.as<Button>()) {
        w.Key("selected");
        w.Bool(b->selected());
    }
    if (ProgressBar* p = o.as<ProgressBar>()) {
        writeFloat(w, "value", p->value());
        writeFloat(w, "max", p->max());
    }
    if (Component* c = o.as<Component>()) {
        if (!c->controllers().empty()) {
            w.Key("controllers");
            w.StartObject();
            for (const auto& ctl : c->controllers()) {
                // The controller's name is the key and its selected page the value, so the page
                // can be read without searching an array.
                w.Key(ctl->name().c_str());
                w.String(ctl->selectedPage().c_str());
            }
            w.EndObject();
        }
        auto kids = c->children();
        if (!kids.empty()) {
            w.Key("children");
            w.StartArray();
            // Children keep their stored order, bottom-most first, the reverse of the search
            // order.
            for (Object* k : kids) writeObject(w, *k);
            w.EndArray();
        }
    }
    w.EndObject();
}

}  // namespace

Root* rootOf(engine::Scene* scene) {
    engine::Director* d = engine::Director::current();
    // Without a director there is no running scene to fall back on, and the result is null.
    if (!scene && d) scene = d->runningScene();
    return scene ? Root::of(scene) : nullptr;
}

Object* findObject(const std::string& name, engine::Scene* scene) {
    Root* root = rootOf(scene);
    if (!root || name.empty()) return nullptr;
    const size_t dot = name.find('.');
    // Without a dot, substr takes the whole name. "dialog.n9" gives "dialog" here and leaves "n9"
    // for the path lookup below.
    const std::string first = name.substr(0, dot);
    for (Object* top : topLevel(*root)) {
        Object* f = findVisible(top, first);
        if (!f) continue;
        if (dot == std::string::npos) return f;
        Component* c = f->as<Component>();
        Object* rest = c ? c->childByPath(name.substr(dot + 1)) : nullptr;
        // If the rest of the path is not found or is hidden, the loop goes on to the next
        // top-level object, so a window lacking the child does not block a match lower down.
        if (rest && rest->visible()) return rest;
    }
    return nullptr;
}

std::optional<Vec2> screenCenterOf(const std::string& name, engine::Scene* scene) {
    Object* o = findObject(name, scene);
    if (!o) return std::nullopt;
    // The centre is taken in local space and then converted, so the conversion accounts for the
    // object's placement: a 200 x 80 object converts (100, 40).
    return o->localToGlobal({o->width() / 2, o->height() / 2});
}

namespace {
struct Pressable {
    Vec2 centre;
    float height;
};
void collectButtons(Object* o, std::vector<Pressable>& out) {
    if (!o->visible() || !o->touchable()) return;
    if (o->as<Button>() && o->width() > 0 && o->height() > 0) {
        out.push_back({o->localToGlobal({o->width() / 2, o->height() / 2}), o->height()});
        return;
    }
    if (Component* c = o->as<Component>())
        for (Object* kid : c->children()) collectButtons(kid, out);
}
}  // namespace

std::vector<Vec2> topWindowButtons(engine::Scene* scene) {
    Root* root = rootOf(scene);
    Window* top = root ? root->topWindow() : nullptr;
    std::vector<Pressable> found;
    if (top) collectButtons(top, found);
    // Reading order: sorted by height on screen, then rows made of buttons
    // level with the row's first, each row sorted left to right.
    std::stable_sort(found.begin(), found.end(),
                     [](const Pressable& a, const Pressable& b) { return a.centre.y < b.centre.y; });
    std::vector<Vec2> out;
    for (size_t k = 0; k < found.size();) {
        size_t end = k + 1;
        while (end < found.size() &&
               found[end].centre.y - found[k].centre.y < std::min(found[k].height, found[end].height) / 2)
            ++end;
        std::vector<Pressable> row(found.begin() + static_cast<long>(k), found.begin() + static_cast<long>(end));
        std::stable_sort(row.begin(), row.end(),
                         [](const Pressable& a, const Pressable& b) { return a.centre.x < b.centre.x; });
        for (const Pressable& p : row) out.push_back(p.centre);
        k = end;
    }
    return out;
}

std::string dumpObjectJson(const Object& object) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    writeObject(w, object);
    // The returned string copies the text before the buffer is destroyed.
    return buf.GetString();
}

std::string dumpJson(engine::Scene* scene) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    Root* root = rootOf(scene);
    w.Key("root");
    // A key needs a value, so without a root the output is still valid JSON: a null root and an
    // empty windows array.
    if (root) writeObject(w, *root);
    else w.Null();
    w.Key("windows");
    w.StartArray();
    if (root) {
        for (Window* win : root->windows()) {
            Component* c = win->contentPane();
            // A window without a name is listed by its content pane's item name, or as an empty
            // string when it has no pane, so each window has an entry.
            const std::string n = !win->name().empty() ? win->name() : c ? c->itemName() : std::string();
            w.String(n.c_str());
        }
    }
    w.EndArray();
    w.EndObject();
    return buf.GetString();
}

}  // namespace ui::inspect
