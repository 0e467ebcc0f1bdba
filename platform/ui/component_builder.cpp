// Building a component item's objects from its file. Sections:
// 1. build state (the stack, the object count)  2. documents and instances
// 3. controllers  4. children of each kind  5. gears  6. transitions
// 7. buttons and progress bars  8. the images a component shows
#include "platform/ui/component_builder.h"

#include <algorithm>

#include "platform/engine/director.h"
#include "platform/ui/button.h"
#include "platform/ui/component.h"
#include "platform/ui/controller.h"
#include "platform/ui/graph.h"
#include "platform/ui/image.h"
#include "platform/ui/loader.h"
#include "platform/ui/movie_clip.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/text_field.h"
#include "platform/ui/transition.h"

namespace ui {

// ---------------------------------------------------------------------------
// 1. Build state

std::vector<std::string>& buildStack() {
    // One stack for all builders, because a component may hold components of other packages, each
    // read by a PackageBuilder of its own. It lists the files being built, outermost first; empty
    // means that no build is running.
    static std::vector<std::string> s;
    return s;
}

size_t& objectLimitSetting() {
    // Handed out by reference so that it can be changed. It is read again at each count, so a new
    // value holds from the next object on.
    static size_t limit = kMaxObjectsPerBuild;
    return limit;
}

namespace {

// The objects the build in progress has made (it starts when the stack is
// empty), and whether it passed the limit.
struct BuildCount {
    size_t made = 0;
    // Stays set until buildBody starts the next outermost build, so every level of the nesting
    // sees it.
    bool over = false;
};
BuildCount& buildCount() {
    static BuildCount c;
    return c;
}

// Counts one more object of the build; false (logged once) past the limit.
bool countObject(const std::string& file, const std::string& who) {
    BuildCount& count = buildCount();
    // With a limit of 3 the fourth object sets over and is logged; the fifth and later ones end
    // here without a message.
    if (count.over) return false;
    if (++count.made <= objectLimitSetting()) return true;
    count.over = true;
    logFault(file, who,
             "the build makes more than " + std::to_string(objectLimitSetting()) +
                 " objects (components inside components multiply them), so it is refused");
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// 2. Documents and instances

std::shared_ptr<rapidjson::Document> PackageBuilder::document(const PackageItem& item) {
    // The cache belongs to the package and is keyed by file, so different builders of one package
    // share the parsed documents.
    auto& docs = pkg_.impl_->docs;
    const std::string who = "component \"" + item.name + "\"";
    auto it = docs.find(item.file);
    if (it != docs.end()) {
        // A null entry is a remembered failure: the caller gets null again and a message that
        // names this component, but the file is not read a second time.
        if (!it->second) logFault(item.file, who, "the file is broken (reported when first read)");
        return it->second;
    }
    std::shared_ptr<rapidjson::Document> doc;
    auto text = engine::Director::instance().files().readText(item.file);
    if (!text) {
        logFault(item.file, who, "file not found");
    } else {
        // The parsed file is kept for the run (a dialog is built again at
        // each opening), so its values are allocated in small blocks: the
        // default block of 64 KB would hold a few KB of a component's values
        // and the rest of it idle, some thirty times over.
        struct Parsed {
            // Must stand before doc: members are built in order and destroyed in reverse, so the
            // pool exists before the document takes its address and outlives the values it holds.
            rapidjson::MemoryPoolAllocator<> values{4096};
            rapidjson::Document doc{&values};
        };
        auto parsed = std::make_shared<Parsed>();
        // On success the result points at the document but shares ownership of the whole Parsed,
        // so the pool lives as long as anyone holds the document. On failure doc stays null.
        if (parseJsonObject(parsed->doc, *text, item.file, who))
            doc = std::shared_ptr<rapidjson::Document>(parsed, &parsed->doc);
    }
    // Stored even when null, so a missing or broken file is not tried again at each build.
    docs[item.file] = doc;
    return doc;
}

Ref<Component> PackageBuilder::instantiate(const std::string& ref, std::optional<Kind> forced,
                                           const std::string& fromFile, const std::string& who) {
    std::string pkgName = pkg_.name(), itemName = ref;
    if (ref.rfind("ui://", 0) == 0 && !splitUrl(ref, pkgName, itemName)) {
        logFault(fromFile, who, "\"" + ref + "\" is not an address ui://package/item");
        return nullptr;
    }
    Package* pkg = Package::find(pkgName);
    if (!pkg) {
        logFault(fromFile, who, "package \"" + pkgName + "\" has not been added");
        return nullptr;
    }
    const PackageItem* item = pkg->item(itemName);
    if (!item) {
        logFault(fromFile, who, "no component \"" + itemName + "\" in package \"" + pkgName + "\"");
        return nullptr;
    }
    if (item->type != ItemType::Component) {
        logFault(fromFile, who,
                 "item \"" + itemName + "\" is " + itemTypeName(item->type) + ", not a component");
        return nullptr;
    }
    auto& stack = buildStack();
    // Comparing files also finds loops across packages: when A holds B and B holds A, the second A
    // is still on the stack. The size test bounds the depth as well: a component is refused when
    // 33 files are already in progress, with the same message.
    if (std::find(stack.begin(), stack.end(), item->file) != stack.end() || stack.size() > 32) {
        logFault(fromFile, who, "component \"" + itemName + "\" contains itself");
        return nullptr;
    }
    // The item may come from another package, and plain names inside its file have to be looked up
    // there, not in the package of the file that places it.
    PackageBuilder inner(*pkg);
    auto doc = inner.document(*item);
    if (!doc) return nullptr;

    Fields top(*doc, item->file, "component \"" + itemName + "\"");
    // Stands when the file has no "extends".
    std::string extends = "component";
    top.text("extends", extends);
    if (top.failed()) return nullptr;
    Kind kind = Kind::Component;
    if (extends == "button") kind = Kind::Button;
    else if (extends == "progressbar") kind = Kind::ProgressBar;
    else if (extends != "component") {
        top.fail("unknown \"extends\" \"" + extends + "\" (component, button or progressbar)");
        return nullptr;
    }
    // A child entry of kind button or progressbar overrides the file's "extends". Kind component
    // does not, so an item that extends button still becomes a Button when placed as a plain
    // component.
    if (forced && (*forced == Kind::Button || *forced == Kind::ProgressBar)) kind = *forced;

    Ref<Component> c;
    if (kind == Kind::Button) c = Button::create();
    else if (kind == Kind::ProgressBar) c = ProgressBar::create();
    else c = Component::create();
    c->setSource(pkgName, itemName);
    // A first name only; for a child, buildChild replaces it with the name in the placing entry.
    c->setName(itemName);
    // One false from the body drops the whole component, with all the children it already had.
    if (!inner.buildBody(*c, *item)) return nullptr;
    return c;
}

bool PackageBuilder::buildBody(Component& target, const PackageItem& item) {
    // This shared pointer has to live to the end of the function: f and the children array below
    // point into the document.
    auto doc = document(item);
    if (!doc) return false;
    auto& stack = buildStack();
    // Only the outermost build resets the count; nested ones find a file on the stack and add to
    // the same total. It must come before the push, after which the stack is never empty.
    if (stack.empty()) buildCount() = {};
    stack.push_back(item.file);
    // Takes the file off on every return, the early ones included. A file left behind would make
    // its next build look like a component that contains itself, and the count would no longer be
    // reset.
    struct Pop {
        std::vector<std::string>& s;
        ~Pop() { s.pop_back(); }
    } pop{stack};

    Fields f(*doc, item.file, "component \"" + item.name + "\"");
    target.setOpaque(true);  // package components are, unless the file says otherwise
    Vec2 size;
    if (f.pair("size", size)) target.setSize(size.x, size.y);
    bool opaque = true;
    if (f.boolean("opaque", opaque)) target.setOpaque(opaque);
    const JsonValue* children = f.array("children");
    // A wrong "size", "opaque" or "children" refuses the component. Faults inside the sections
    // below cost only the entry they are in.
    if (f.failed()) return false;

    // Each section reads through a Fields of its own, so that a fault noted in one does not count
    // as a failure of the next.
    Fields cf(*doc, item.file, f.who());
    readControllers(target, cf);
    if (children) {
        for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
            // A child that cannot be made is left out and the rest are still built. The index is
            // that of the file's entry, so messages keep the right number after a gap.
            if (Ref<Object> o = buildChild((*children)[i], i, item.file)) target.addChild(o);
        }
    }
    // Past the limit each further buildChild gives null, so the loop runs out quickly and the
    // build is refused here. The flag is shared, so each enclosing buildBody returns false in
    // turn, up to the outermost.
    if (buildCount().over) return false;
    Fields tf(*doc, item.file, f.who());
    // After the children, because readTrack refuses a track whose target is not yet a child of the
    // component.
    readTransitions(target, tf);
    Fields kf(*doc, item.file, f.who());
    // Also after the children, since the title and icon are shown by child objects. These are the
    // item's own settings; an entry that places the item may override them in buildComponentChild.
    if (Button* b = target.as<Button>()) readButton(*b, kf);
    if (ProgressBar* p = target.as<ProgressBar>()) {
        p->refreshBar();  // the bar child is at its full width now
        readProgress(*p, kf);
    }
    // The controllers were added while there were no children, so their gears have not acted yet.
    // This brings each child to the selected pages, including a page chosen by the button settings
    // just read.
    target.applyAllControllers();
    return true;
}

// ---------------------------------------------------------------------------
// 3. Controllers

void PackageBuilder::readControllers(Component& target, Fields& f) {
    const JsonValue* list = f.array("controllers");
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const JsonValue& e = (*list)[i];
        const std::string who = f.who() + ": controller #" + std::to_string(i);
        // A broken controller is logged and skipped here and below; the others are still read.
        if (!e.IsObject()) {
            logFault(f.file(), who, std::string("should be an object, not ") + jsonType(e));
            continue;
        }
        Fields c(e, f.file(), who);
        std::string name;
        if (!c.require("name") || !c.text("name", name) || !c.require("pages")) continue;
        const JsonValue* pages = c.array("pages");
        if (!pages) continue;
        std::vector<std::string> names;
        for (const auto& p : pages->GetArray()) {
            if (!p.IsString()) {
                c.fail("\"pages\" should hold texts");
                break;
            }
            names.emplace_back(p.GetString());
        }
        // The break above leaves only the page loop; this test drops the controller itself.
        if (c.failed()) continue;
        if (names.empty()) {
            c.fail("a controller needs at least one page");
            continue;
        }
        int selected = 0;
        // Either form will do: with pages ["up", "down"], both 1 and "down" select index 1. An
        // index of -1 or 2, or an unknown name, drops the controller instead of falling back to
        // page 0. If a page name occurs twice, the first counts.
        if (const JsonValue* s = c.get("selected")) {
            if (s->IsInt() && s->GetInt() >= 0 && s->GetInt() < static_cast<int>(names.size())) {
                selected = s->GetInt();
            } else if (s->IsString() &&
                       std::find(names.begin(), names.end(), s->GetString()) != names.end()) {
                selected = static_cast<int>(std::find(names.begin(), names.end(), s->GetString()) - names.begin());
            } else {
                c.fail("\"selected\" should be a page name or index of this controller");
                continue;
            }
        }
        // Lookups by name return the first match, so a second controller of that name could never
        // be found. The first one stays.
        if (target.controller(name)) {
            c.fail("a second controller named \"" + name + "\"");
            continue;
        }
        target.addController(Controller::create(name, std::move(names), selected));
    }
}

// ---------------------------------------------------------------------------
// 4. Children of each kind

std::string PackageBuilder::fontRef(const std::string& ref) const {
    if (ref.empty() || ref.rfind("ui://", 0) == 0) return ref;
    // Only an item of type Font turns into an address. A name that belongs to an item of another
    // type is treated like an unknown one and passed on as a font file.
    const PackageItem* it = pkg_.item(ref);
    if (it && it->type == ItemType::Font) return it->url();
    return ref;  // a font file
}

// One builder per kind of child: the kind's own fields; null (logged) when
// the child cannot be made. The fields every kind has are read by buildChild.
Ref<Object> PackageBuilder::buildGraph(Fields& f) {
    Ref<Graph> g = Graph::create();
    std::string shape = "rect";
    // An unknown shape does not end the function: the fault stays noted in f, the remaining fields
    // are still read, and buildChild then drops the graph.
    f.text("shape", shape);
    if (shape == "rect") g->setShape(Shape::Rect);
    else if (shape == "roundrect") g->setShape(Shape::RoundRect);
    else if (shape == "ellipse") g->setShape(Shape::Ellipse);
    else f.fail("unknown shape \"" + shape + "\" (rect, roundrect or ellipse)");
    Color4B c;
    if (f.color("fill", c)) g->setFillColor(c);
    if (f.color("stroke", c)) g->setLineColor(c);
    float v = 0;
    if (f.number("lineWidth", v)) g->setLineWidth(v);
    if (f.number("corner", v)) g->setCornerRadius(v);
    return g;
}

Ref<Object> PackageBuilder::buildImage(Fields& f) {
    std::string ref;
    if (!f.require("item") || !f.text("item", ref)) return nullptr;
    Ref<Image> img = Image::createFromUrl(toUrl(pkg_.name(), ref));
    if (!img) {
        f.fail("image item \"" + ref + "\" is missing or cannot be loaded");
        return nullptr;
    }
    Color3B tint;
    if (f.color3("color", tint)) img->setColor(tint);
    return img;
}

Ref<Object> PackageBuilder::buildMovieClip(Fields& f) {
    std::string ref;
    if (!f.require("item") || !f.text("item", ref)) return nullptr;
    Ref<MovieClip> m = MovieClip::createFromUrl(toUrl(pkg_.name(), ref));
    if (!m) {
        f.fail("movie clip item \"" + ref + "\" is missing or cannot be loaded");
        return nullptr;
    }
    int frame = 0;
    // The frame is set before the playing state, so a clip that is told to play does so from the
    // given frame. Without these fields the clip keeps what createFromUrl gave it.
    if (f.integer("frame", frame)) m->setFrame(frame);
    bool playing = false;
    if (f.boolean("playing", playing)) m->setPlaying(playing);
    Color3B tint;
    if (f.color3("color", tint)) m->setColor(tint);
    return m;
}

Ref<Object> PackageBuilder::buildText(Fields& f, bool hasSize) {
    Ref<TextField> t = TextField::create();
    std::string s;
    float v = 0;
    // The font may be an item name, an address or a file; fontRef sorts them out.
    if (f.text("font", s)) t->setFont(fontRef(s));
    if (f.number("fontSize", v)) t->setFontSize(v);
    if (f.number("lineSpacing", v)) t->setLineSpacing(v);
    Color3B c;
    if (f.color3("color", c)) t->setColor(c);
    if (f.text("align", s)) {
        if (s == "left") t->setAlign(HAlign::Left);
        else if (s == "center") t->setAlign(HAlign::Center);
        else if (s == "right") t->setAlign(HAlign::Right);
        else f.fail("unknown align \"" + s + "\" (left, center or right)");
    }
    if (f.text("valign", s)) {
        if (s == "top") t->setVerticalAlign(VAlign::Top);
        else if (s == "middle") t->setVerticalAlign(VAlign::Middle);
        else if (s == "bottom") t->setVerticalAlign(VAlign::Bottom);
        else f.fail("unknown valign \"" + s + "\" (top, middle or bottom)");
    }
    if (f.text("text", s)) t->setText(s);
    // A text without a "size" fits itself to its content, and one with a size keeps its box;
    // "autoSize" in the file overrides either. The size itself is set later by buildChild.
    bool autoSize = !hasSize;
    f.boolean("autoSize", autoSize);
    t->setAutoSize(autoSize);
    return t;
}

Ref<Object> PackageBuilder::buildLoader(Fields& f) {
    Ref<Loader> l = Loader::create();
    std::string ref;
    // "item" is read only when "url" gives no text, so "url" wins if both are there. Neither is
    // required: a loader may start empty and be filled by code or a gear.
    if (f.text("url", ref) || f.text("item", ref)) l->setUrl(toUrl(pkg_.name(), ref));
    Color3B tint;
    if (f.color3("color", tint)) l->setColor(tint);
    return l;
}

Ref<Object> PackageBuilder::buildComponentChild(Fields& f, Kind kind, const std::string& file,
                                                const std::string& who) {
    std::string ref;
    if (!f.require("component") || !f.text("component", ref)) return nullptr;
    // This builds the item with the settings of its own file. Everything read below comes from the
    // placing entry and is applied on top, so it must stay after this call.
    Ref<Component> c = instantiate(ref, kind, file, who);
    if (!c) return nullptr;  // already logged
    bool opaque = true;
    // Without the field the choice made by the item's own file stands.
    if (f.boolean("opaque", opaque)) c->setOpaque(opaque);
    // Maps controller names to pages, such as {"button": "down"}. Both must exist in the placed
    // component. The first wrong pair ends the loop, and the fault noted in f makes buildChild
    // leave the child out.
    if (const JsonValue* pages = f.object("pages")) {
        for (auto it = pages->MemberBegin(); it != pages->MemberEnd(); ++it) {
            Controller* ctl = c->controller(it->name.GetString());
            if (!ctl || !it->value.IsString() || !ctl->hasPage(it->value.GetString())) {
                f.fail(std::string("\"pages\": no controller \"") + it->name.GetString() +
                       "\" with that page in component \"" + ref + "\"");
                break;
            }
            ctl->setSelectedPage(it->value.GetString(), false);
        }
    }
    // Decided by the object that was made, not by the entry's kind, so a plain component entry may
    // carry button fields when its item extends button. Plain icon and sound names are looked up
    // in the placing file's package here, but in the item's own package when buildBody reads them.
    if (Button* b = c->as<Button>()) readButton(*b, f);
    if (ProgressBar* p = c->as<ProgressBar>()) readProgress(*p, f);
    return c;
}

Ref<Object> PackageBuilder::buildChild(const JsonValue& entry, size_t index, const std::string& file) {
    std::string who = "object #" + std::to_string(index);
    if (!entry.IsObject()) {
        logFault(file, who, std::string("should be an object, not ") + jsonType(entry));
        return nullptr;
    }
    std::string name;
    {
        // Read by hand because who must be complete before countObject and Fields use it in
        // messages. A name that is not a text is passed over here and met again by f.text below.
        auto it = entry.FindMember("name");
        if (it != entry.MemberEnd() && it->value.IsString()) {
            name = it->value.GetString();
            who = "object \"" + name + "\"";
        }
    }
    // Counted before anything is made, so entries that fail later use up the limit too, and a
    // refused entry costs no work.
    if (!countObject(file, who)) return nullptr;
    Fields f(entry, file, who);
    f.text("name", name);
    std::string kindText;
    if (!f.require("kind") || !f.text("kind", kindText)) return nullptr;
    const auto kind = kindFromName(kindText);
    if (!kind) {
        f.fail("unknown kind \"" + kindText + "\"");
        return nullptr;
    }

    Ref<Object> obj;
    Vec2 size;
    // Read before the switch because buildText needs to know whether a size was given; it is
    // applied only after the object exists.
    const bool hasSize = f.pair("size", size);
    switch (*kind) {
    case Kind::Object: obj = Object::create(); break;
    case Kind::Graph: obj = buildGraph(f); break;
    case Kind::Image: obj = buildImage(f); break;
    case Kind::MovieClip: obj = buildMovieClip(f); break;
    case Kind::Text: obj = buildText(f, hasSize); break;
    case Kind::Loader: obj = buildLoader(f); break;
    case Kind::Component:
    case Kind::Button:
    case Kind::ProgressBar: obj = buildComponentChild(f, *kind, file, who); break;
    case Kind::Window:
    case Kind::Root: return nullptr;  // kindFromName never gives these
    }
    // The kind's builder has noted the reason already.
    if (!obj) return nullptr;

    // Common properties.
    obj->setName(name);
    if (hasSize) obj->setSize(size.x, size.y);
    Vec2 v;
    // Read before "pivot" because setPivot takes both at once. When the flag stands alone, the
    // pivot is (0, 0) and serves as the anchor.
    bool asAnchor = false;
    f.boolean("pivotAsAnchor", asAnchor);
    if (f.pair("pivot", v)) obj->setPivot(v.x, v.y, asAnchor);
    else if (asAnchor) obj->setPivot(0, 0, true);
    if (f.pair("position", v)) obj->setPosition(v);
    if (f.pair("scale", v)) obj->setScale(v.x, v.y);
    float n = 0;
    if (f.number("rotation", n)) obj->setRotation(n);
    if (f.number("alpha", n)) obj->setAlpha(n);
    // Shared by three fields, as n is by two: a setter runs only when its own field was read, so a
    // value left over from the field before is never applied.
    bool b = true;
    if (f.boolean("visible", b)) obj->setVisible(b);
    if (f.boolean("touchable", b)) obj->setTouchable(b);
    if (f.boolean("grayed", b)) obj->setGrayed(b);
    // Checked once, after all the fields, so that several faults in one entry come out in a single
    // run. It also catches those that the kind's builder noted in f without returning null.
    if (f.failed()) return nullptr;  // a wrong field: the object is left out
    // Must follow the properties above, because currentValue takes them as the gears' defaults. It
    // also comes after the failed() test, so a broken gear is left out without taking the object
    // with it.
    readGears(*obj, f);
    return obj;
}

// ---------------------------------------------------------------------------
// 5. Gears

namespace {

GearValue currentValue(Object& o) {
    GearValue v;
    v.position = o.position();
    v.alpha = o.alpha();
    v.rotation = o.rotation();
    v.grayed = o.grayed();
    v.touchable = o.touchable();
    v.text = o.text();
    // Other kinds have no frame, so v.frame keeps its initial value for them.
    if (MovieClip* m = o.as<MovieClip>()) v.frame = m->frame();
    v.color = o.color();
    return v;
}

}  // namespace

bool PackageBuilder::readGearValue(GearProperty p, const JsonValue& v, GearValue& out,
                                   std::string& fault) {
    // The caller fills out with the default value first; only the members that belong to p are
    // overwritten. On false, fault holds the reason and out may be partly changed, so it must not
    // be used.
    switch (p) {
    case GearProperty::Position:
        if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) {
            fault = "a position value should be [x, y]";
            return false;
        }
        out.position = {static_cast<float>(v[0].GetDouble()), static_cast<float>(v[1].GetDouble())};
        return true;
    case GearProperty::Look: {
        if (!v.IsObject()) {
            fault = "a look value should be an object {alpha, rotation, grayed, touchable}";
            return false;
        }
        // A missing key gives null and leaves its member of out alone. With a default of alpha 1
        // and rotation 30, the value {"alpha": 0.5} gives alpha 0.5 and rotation 30.
        auto get = [&](const char* key) {
            auto it = v.FindMember(key);
            return it == v.MemberEnd() ? nullptr : &it->value;
        };
        if (auto* a = get("alpha")) {
            // The comma operator sets fault first and then returns false; the same form is used
            // for the other three keys.
            if (!a->IsNumber()) return fault = "\"alpha\" should be a number", false;
            out.alpha = static_cast<float>(a->GetDouble());
        }
        if (auto* r = get("rotation")) {
            if (!r->IsNumber()) return fault = "\"rotation\" should be a number", false;
            out.rotation = static_cast<float>(r->GetDouble());
        }
        if (auto* g = get("grayed")) {
            if (!g->IsBool()) return fault = "\"grayed\" should be true or false", false;
            out.grayed = g->GetBool();
        }
        if (auto* t = get("touchable")) {
            if (!t->IsBool()) return fault = "\"touchable\" should be true or false", false;
            out.touchable = t->GetBool();
        }
        return true;
    }
    case GearProperty::Text:
    case GearProperty::Icon:
        if (!v.IsString()) {
            fault = "a text or icon value should be a text";
            return false;
        }
        out.text = v.GetString();
        // A plain name becomes an address only when this package has such an item. An empty text,
        // which means no icon, and a file path stay as they are. A Text gear's value is never
        // changed.
        if (p == GearProperty::Icon && !out.text.empty() && out.text.rfind("ui://", 0) != 0 &&
            pkg_.item(out.text))
            out.text = toUrl(pkg_.name(), out.text);
        return true;
    case GearProperty::Frame:
        if (!v.IsInt()) {
            fault = "a frame value should be an integer";
            return false;
        }
        out.frame = v.GetInt();
        return true;
    case GearProperty::Color: {
        // Anything but a text gives an empty optional, so a wrong type and an unreadable colour
        // end in the same message.
        auto c = v.IsString() ? parseColor(v.GetString()) : std::nullopt;
        if (!c) {
            fault = "a colour value should be \"#rrggbb\"";
            return false;
        }
        out.color = {c->r, c->g, c->b};
        return true;
    }
    // A visible gear holds a list of pages instead of values; readGears handles it apart and does
    // not come here with it.
    case GearProperty::Visible: return true;
    }
    return false;
}

void PackageBuilder::readGears(Object& obj, Fields& f) {
    const JsonValue* list = f.array("gears");
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const JsonValue& e = (*list)[i];
        // Fields needs an object to read from. The empty one takes the place of a wrong entry, so
        // that the fault can be logged in the usual form.
        Fields g(e.IsObject() ? e : emptyObject(), f.file(), f.who() + ": gear #" + std::to_string(i));
        if (!e.IsObject()) {
            g.fail(std::string("should be an object, not ") + jsonType(e));
            continue;
        }
        Gear gear;
        std::string prop;
        if (!g.require("controller") || !g.text("controller", gear.controller)) continue;
        if (!g.require("property") || !g.text("property", prop)) continue;
        const auto p = gearPropertyFromName(prop);
        if (!p) {
            g.fail("unknown gear property \"" + prop + "\"");
            continue;
        }
        gear.property = *p;
        if (*p == GearProperty::Visible) {
            const JsonValue* pages = g.array("pages");
            if (!pages) {
                // If "pages" is there but has the wrong type, the fault is noted already; this
                // message is for a missing one. "values" is treated alike below.
                if (!g.failed()) g.fail("a visible gear needs \"pages\"");
                continue;
            }
            // Entries that are not texts are passed over. An empty list is accepted and gives a
            // gear without pages.
            for (const auto& pg : pages->GetArray())
                if (pg.IsString()) gear.pages.emplace_back(pg.GetString());
        } else {
            // Starts from the object as its entry has just set it up, so "default" may be left
            // out. A "default" of a look may also name just some members, and the rest come from
            // the object.
            gear.defaultValue = currentValue(obj);
            std::string fault;
            if (const JsonValue* d = g.get("default")) {
                if (!readGearValue(*p, *d, gear.defaultValue, fault)) {
                    g.fail("\"default\": " + fault);
                    continue;
                }
            }
            const JsonValue* values = g.object("values");
            if (!values) {
                if (!g.failed()) g.fail("a gear needs \"values\" per page");
                continue;
            }
            for (auto it = values->MemberBegin(); it != values->MemberEnd(); ++it) {
                // Each page starts from a fresh copy of the default, so what one page sets does
                // not leak into the next.
                GearValue gv = gear.defaultValue;
                if (!readGearValue(*p, it->value, gv, fault)) {
                    g.fail(std::string("page \"") + it->name.GetString() + "\": " + fault);
                    break;
                }
                gear.values[it->name.GetString()] = gv;
            }
            // One broken page value drops the whole gear, since the break above ends only the loop
            // over the pages.
            if (g.failed()) continue;
        }
        // The page values take hold when buildBody calls applyAllControllers, after the object has
        // joined its component.
        obj.addGear(std::move(gear));
    }
}

// ---------------------------------------------------------------------------
// 6. Transitions

namespace {

struct EaseName {
    const char* name;
    engine::Ease ease;
};
// The names are matched exactly, with upper and lower case distinct. "linear" stands for no
// easing, and a name outside the table is a fault, not linear.
constexpr EaseName kEases[] = {
    {"linear", engine::Ease::None},
    {"backIn", engine::Ease::BackIn}, {"backInOut", engine::Ease::BackInOut}, {"backOut", engine::Ease::BackOut},
    {"bounceIn", engine::Ease::BounceIn}, {"bounceInOut", engine::Ease::BounceInOut}, {"bounceOut", engine::Ease::BounceOut},
    {"circleIn", engine::Ease::CircleIn}, {"circleInOut", engine::Ease::CircleInOut}, {"circleOut", engine::Ease::CircleOut},
    {"cubicIn", engine::Ease::CubicIn}, {"cubicInOut", engine::Ease::CubicInOut}, {"cubicOut", engine::Ease::CubicOut},
    {"elasticIn", engine::Ease::ElasticIn}, {"elasticInOut", engine::Ease::ElasticInOut}, {"elasticOut", engine::Ease::ElasticOut},
    {"expoIn", engine::Ease::ExponentialIn}, {"expoInOut", engine::Ease::ExponentialInOut}, {"expoOut", engine::Ease::ExponentialOut},
    {"quadIn", engine::Ease::QuadraticIn}, {"quadInOut", engine::Ease::QuadraticInOut}, {"quadOut", engine::Ease::QuadraticOut},
    {"quartIn", engine::Ease::QuarticIn}, {"quartInOut", engine::Ease::QuarticInOut}, {"quartOut", engine::Ease::QuarticOut},
    {"quintIn", engine::Ease::QuinticIn}, {"quintInOut", engine::Ease::QuinticInOut}, {"quintOut", engine::Ease::QuinticOut},
    {"sineIn", engine::Ease::SineIn}, {"sineInOut", engine::Ease::SineInOut}, {"sineOut", engine::Ease::SineOut},
};

std::optional<engine::Ease> easeFromName(const std::string& n) {
    for (const auto& e : kEases)
        if (n == e.name) return e.ease;
    return std::nullopt;
}

std::optional<Transition::Property> transitionPropertyFromName(const std::string& name) {
    // These are the only properties a track can animate; a gear's set differs, so
    // gearPropertyFromName cannot be used here.
    static const std::pair<const char*, Transition::Property> kProps[] = {
        {"position", Transition::Property::Position}, {"scale", Transition::Property::Scale},
        {"rotation", Transition::Property::Rotation}, {"alpha", Transition::Property::Alpha},
        {"visible", Transition::Property::Visible},   {"color", Transition::Property::Color},
    };
    for (const auto& [pn, pv] : kProps)
        if (name == pn) return pv;
    return std::nullopt;
}

// A transition's labels {name, time}; a broken one is logged and left out.
void readLabels(Transition& tr, const JsonValue& labels, const std::string& file, const std::string& twho) {
    for (const auto& l : labels.GetArray()) {
        Fields lf(l.IsObject() ? l : emptyObject(), file, twho + ": label");
        std::string ln;
        float time = 0;
        // The tests stop at the first failure. Faults of single fields are noted through lf, so
        // only an entry that is no object needs the message below; otherwise one fault would be
        // logged twice.
        if (!l.IsObject() || !lf.require("name") || !lf.text("name", ln) || !lf.require("time") ||
            !lf.number("time", time)) {
            if (!l.IsObject()) logFault(file, twho, "a label should be {name, time}");
            continue;
        }
        tr.addLabel(ln, time);
    }
}

// A key's value in the form its track's property takes; false when it has another.
bool readKeyValue(Transition::Property property, const JsonValue& v, Transition::Key& key) {
    bool ok = true;
    // The slots of key.value depend on the property: two for position and scale, one for rotation,
    // alpha and visible, three for a colour. When the form is wrong, the key is left as it was.
    switch (property) {
    case Transition::Property::Position:
    case Transition::Property::Scale:
        ok = v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber();
        if (ok) {
            key.value[0] = static_cast<float>(v[0].GetDouble());
            key.value[1] = static_cast<float>(v[1].GetDouble());
        }
        break;
    case Transition::Property::Rotation:
    case Transition::Property::Alpha:
        ok = v.IsNumber();
        if (ok) key.value[0] = static_cast<float>(v.GetDouble());
        break;
    case Transition::Property::Visible:
        ok = v.IsBool();
        // Keys hold only numbers, so a visible key is stored as 1 or 0.
        if (ok) key.value[0] = v.GetBool() ? 1.0f : 0.0f;
        break;
    case Transition::Property::Color: {
        auto c = v.IsString() ? parseColor(v.GetString()) : std::nullopt;
        ok = c.has_value();
        if (ok) {
            key.value[0] = c->r;
            key.value[1] = c->g;
            key.value[2] = c->b;
        }
        break;
    }
    }
    return ok;
}

// One key {time, value, ease} of a track of property `prop`; nothing (logged)
// when it is broken.
std::optional<Transition::Key> readKey(Transition::Property property, const std::string& prop,
                                       const JsonValue& ke, const std::string& file, const std::string& kwho) {
    Fields kf(ke.IsObject() ? ke : emptyObject(), file, kwho + ": key");
    if (!ke.IsObject()) {
        kf.fail("a key should be {time, value, ease}");
        return std::nullopt;
    }
    Transition::Key key;
    if (!kf.require("time") || !kf.number("time", key.time) || !kf.require("value")) return std::nullopt;
    // The require("value") above has to come first: rapidjson's operator[] asserts when the member
    // does not exist.
    if (!readKeyValue(property, ke["value"], key)) {
        kf.fail("\"value\" has the wrong type for property \"" + prop + "\"");
        return std::nullopt;
    }
    std::string ease;
    // Without "ease" the key keeps its initial easing. An "ease" that is not a text gives false
    // here as well, and the failed() test below then refuses the key.
    if (kf.text("ease", ease)) {
        auto en = easeFromName(ease);
        if (!en) {
            kf.fail("unknown ease \"" + ease + "\"");
            return std::nullopt;
        }
        key.ease = *en;
    }
    if (kf.failed()) return std::nullopt;
    return key;
}

// One track {target, property, keys} of a transition of `target`'s; a track
// with a broken field or key is logged and left out.
void readTrack(Component& target, Transition& tr, const JsonValue& te, const std::string& file,
               const std::string& kwho) {
    if (!te.IsObject()) {
        logFault(file, kwho, "should be an object");
        return;
    }
    Fields tf(te, file, kwho);
    Transition::Track track;
    std::string prop;
    tf.text("target", track.target);
    if (!tf.require("property") || !tf.text("property", prop)) return;
    const auto property = transitionPropertyFromName(prop);
    if (!property) {
        tf.fail("unknown property \"" + prop + "\"");
        return;
    }
    track.property = *property;
    // Looks only among the direct children, so a name deeper in the tree is refused. An empty
    // target needs no child and passes.
    if (!track.target.empty() && !target.child(track.target)) {
        tf.fail("no child \"" + track.target + "\" to animate");
        return;
    }
    if (!tf.require("keys")) return;
    const JsonValue* keys = tf.array("keys");
    if (!keys) return;
    for (const auto& ke : keys->GetArray()) {
        std::optional<Transition::Key> key = readKey(track.property, prop, ke, file, kwho);
        // Later keys are not looked at; the short list makes the size test below fail.
        if (!key) break;
        track.keys.push_back(*key);
    }
    // Equal sizes mean that every key was read. With three keys and a broken second one, 1 is not
    // 3 and the track is dropped whole, since an animation with a gap would move differently. An
    // empty list passes, as 0 equals 0.
    if (track.keys.size() == keys->Size()) tr.addTrack(std::move(track));
}

}  // namespace

void PackageBuilder::readTransitions(Component& target, Fields& f) {
    const JsonValue* list = f.array("transitions");
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const JsonValue& e = (*list)[i];
        const std::string who = f.who() + ": transition #" + std::to_string(i);
        if (!e.IsObject()) {
            logFault(f.file(), who, std::string("should be an object, not ") + jsonType(e));
            continue;
        }
        Fields t(e, f.file(), who);
        std::string name;
        if (!t.require("name") || !t.text("name", name)) continue;
        Ref<Transition> tr = Transition::create(name);
        const std::string twho = f.who() + ": transition \"" + name + "\"";
        // A broken label or track costs only itself; the transition is still added with what could
        // be read.
        if (const JsonValue* labels = t.array("labels")) readLabels(*tr, *labels, f.file(), twho);
        if (const JsonValue* tracks = t.array("tracks")) {
            for (rapidjson::SizeType k = 0; k < tracks->Size(); ++k)
                readTrack(target, *tr, (*tracks)[k], f.file(), twho + ": track #" + std::to_string(k));
        }
        // Tested after the labels and tracks, so their faults are logged for a duplicate too. The
        // first transition of a name stays, as with controllers.
        if (target.transition(name)) {
            logFault(f.file(), twho, "a second transition with this name");
            continue;
        }
        target.addTransition(tr);
    }
}

// ---------------------------------------------------------------------------
// 7. Buttons and progress bars

void PackageBuilder::readButton(Button& b, Fields& f) {
    std::string s;
    // A placed button comes through here twice: first with the fields of its item's file, then
    // with those of the placing entry. A setter runs only for a field that is present, so the
    // entry changes just what it names.
    if (f.text("mode", s)) {
        if (s == "common") b.setMode(ButtonMode::Common);
        else if (s == "check") b.setMode(ButtonMode::Check);
        else f.fail("unknown button mode \"" + s + "\" (common or check)");
    }
    if (f.text("title", s)) b.setTitle(s);
    // An empty text stays empty instead of becoming an address, which lets a placing entry clear
    // the item's icon.
    if (f.text("icon", s)) b.setIcon(s.empty() ? s : toUrl(pkg_.name(), s));
    // Unlike the icon, a sound may also be a file: only the name of an item in this package
    // becomes an address, and other texts are kept as written.
    if (f.text("sound", s)) b.setSound(s.empty() || pkg_.item(s) == nullptr ? s : toUrl(pkg_.name(), s));
    bool sel = false;
    if (f.boolean("selected", sel)) b.setSelected(sel);
}

void PackageBuilder::readProgress(ProgressBar& p, Fields& f) {
    float v = 0;
    // The range comes before the value, so that the value is set when its own limits are already
    // in place.
    if (f.number("min", v)) p.setMin(v);
    if (f.number("max", v)) p.setMax(v);
    if (f.number("value", v)) p.setValue(v);
}

// ---------------------------------------------------------------------------
// 8. The images a component shows

void PackageBuilder::collectImages(const PackageItem& item, std::vector<std::string>& files,
                                   std::vector<std::string>& seen) {
    // Keyed by file and shared by the whole recursion, this ends loops between components and
    // keeps one placed many times from being read again.
    if (std::find(seen.begin(), seen.end(), item.file) != seen.end()) return;
    seen.push_back(item.file);
    auto doc = document(item);
    if (!doc) return;
    // Works on the JSON alone and makes no objects, so the form of each member is tested by hand
    // and odd ones are passed over.
    auto children = doc->FindMember("children");
    if (children == doc->MemberEnd() || !children->value.IsArray()) return;
    auto add = [&files](const std::string& file) {
        // Keeps each file once, in the order first met, so an image used by several children is
        // listed a single time.
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    };
    for (const JsonValue& child : children->value.GetArray()) {
        if (!child.IsObject()) continue;
        // Images and clips are named under "item", placed components under "component". What is
        // collected depends on the type of the item found, not on the key.
        for (const char* key : {"item", "component"}) {
            auto ref = child.FindMember(key);
            if (ref == child.MemberEnd() || !ref->value.IsString()) continue;
            const std::string url = toUrl(pkg_.name(), ref->value.GetString());
            const PackageItem* used = Package::itemByUrl(url);
            if (!used) continue;  // reported when the component is built
            if (used->type == ItemType::Image) add(used->file);
            // A clip shows its frames one after another, so each frame's image is needed.
            if (used->type == ItemType::MovieClip)
                for (const std::string& frame : used->frames) add(frame);
            if (used->type == ItemType::Component) {
                std::string pkgName, itemName;
                // The used component may belong to another package, and plain names in its file
                // are looked up there; hence a builder for that package, which goes on filling the
                // same two lists.
                Package* owner = splitUrl(url, pkgName, itemName) ? Package::find(pkgName) : nullptr;
                if (owner) PackageBuilder(*owner).collectImages(*used, files, seen);
            }
        }
    }
}

}  // namespace ui
