// Packages: building the fixture package, item addresses, and malformed
// package and component files (clear errors, no crash).
#include <filesystem>

#include "ui_test_support.h"

namespace {

using uitest::UiTest;

class UiPackageTest : public UiTest {};

TEST_F(UiPackageTest, AddingTwiceGivesTheSamePackageAndItemsResolveByAddress) {
    ui::Package* p = ui::Package::add("testpkg");
    ASSERT_NE(p, nullptr);
    // The same pointer must come back, so pointers and items taken from the first call stay in use
    // after a second one.
    EXPECT_EQ(ui::Package::add("testpkg"), p);
    EXPECT_EQ(p->folder(), "ui/testpkg/");

    const ui::PackageItem* click = ui::Package::itemByUrl("ui://testpkg/click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->type, ui::ItemType::Sound);
    // Files outside the package folder get their plain asset names.
    EXPECT_EQ(click->file, "sound/click.mp3");
    EXPECT_EQ(ui::Package::itemByUrl("ui://testpkg/block")->frames.size(), 3u);
    EXPECT_EQ(p->clickSound(), "ui://testpkg/click");

    for (const char* bad : {"ui://testpkg/ghost", "ui://nopkg/star", "testpkg/star", "ui://testpkg/", "ui://"})
        EXPECT_EQ(ui::Package::itemByUrl(bad), nullptr) << bad;
}

// The table repeats what the fixture file says about main. An error logged during the build fails
// the test at once, because a faulty child is otherwise just left out.
TEST_F(UiPackageTest, MainComponentIsBuiltWithEveryKindAndItsProperties) {
    ui::Component* main = loadMain();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(errors.empty()) << allErrors();

    struct Case {
        const char* name;
        ui::Kind kind;
        float x, y, w, h;
    };
    const Case cases[] = {
        {"bg", ui::Kind::Graph, 0, 0, 720, 1280},         {"area", ui::Kind::Object, 100, 200, 300, 100},
        {"dot", ui::Kind::Graph, 500, 500, 100, 100},     {"label", ui::Kind::Text, 10, 10, 200, 40},
        {"star", ui::Kind::Image, 300, 300, 32, 32},      {"cell", ui::Kind::MovieClip, 20, 400, 16, 16},
        {"ok", ui::Kind::Button, 100, 600, 120, 60},      {"toggle", ui::Kind::Button, 300, 600, 80, 80},
        {"bar", ui::Kind::ProgressBar, 100, 800, 200, 20}, {"slot", ui::Kind::Component, 400, 900, 100, 100},
        {"pic", ui::Kind::Loader, 0, 1000, 64, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Object* o = main->child(c.name);
        // Stops the test, since the checks after it use the pointer.
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind(), c.kind);
        EXPECT_EQ(o->position(), (ui::Vec2{c.x, c.y}));
        EXPECT_EQ(o->size(), (ui::Size{c.w, c.h}));
        EXPECT_EQ(o->parent(), main);
    }
    // Together with the loop this shows that main holds exactly the listed children and nothing
    // more.
    EXPECT_EQ(main->numChildren(), std::size(cases));
    EXPECT_FALSE(main->child("bg")->touchable());
    EXPECT_EQ(main->child<ui::Graph>("dot")->shape(), ui::Shape::Ellipse);
    EXPECT_EQ(main->child("label")->text(), "Hi");
    EXPECT_EQ(main->child<ui::Button>("ok")->title(), "OK");
    EXPECT_EQ(main->child<ui::Button>("toggle")->mode(), ui::ButtonMode::Check);
    auto* bar = main->child<ui::ProgressBar>("bar");
    EXPECT_EQ(bar->max(), 10);
    EXPECT_EQ(bar->value(), 5);
    // The value 5 of 10 scales the inner bar, so its width depends on the properties having been
    // applied after the parts were built.
    EXPECT_EQ(bar->child("bar")->width(), 100);  // half of the full 200
    EXPECT_NE(main->child<ui::Loader>("pic")->texture(), nullptr);
    EXPECT_EQ(main->child<ui::MovieClip>("cell")->frameCount(), 3);
    // A nested component's controller page set by the parent's file.
    EXPECT_EQ(main->child<ui::Component>("slot")->controller("prop")->selectedPage(), "rotate");
    EXPECT_NE(main->transition("t0"), nullptr);
    EXPECT_EQ(main->controller("mode")->pageCount(), 2u);
}

// The result is a list of files to be drawn, so a picture used twice, like the star in the image
// and in the loader, is named once, and a movie clip adds each of its frames.
TEST_F(UiPackageTest, ImageFilesOfAComponentAreItsPicturesEachOnce) {
    ui::Package* p = ui::Package::add("testpkg");
    ASSERT_NE(p, nullptr);
    // main shows the star image and the block movie clip (and a loader of the
    // star); its buttons, bar and slot have no pictures.
    EXPECT_EQ(p->imageFilesOf("main"), (std::vector<std::string>{"ui/testpkg/img/star.png", "ui/testpkg/img/b0.png",
                                                                 "ui/testpkg/img/b1.png", "ui/testpkg/img/b2.png"}));
    EXPECT_TRUE(p->imageFilesOf("dialog").empty());
    EXPECT_TRUE(errors.empty()) << allErrors();
    // One name is unknown and the other is an image; both give an empty list and exactly one
    // error. The errors are cleared each time so that the count belongs to this name alone.
    for (const char* notComponent : {"ghost", "star"}) {
        errors.clear();
        EXPECT_TRUE(p->imageFilesOf(notComponent).empty()) << notComponent;
        EXPECT_EQ(errors.size(), 1u) << notComponent;
    }
}

// childByPath goes down one level for each dot, findDescendant searches all levels for a bare
// name, and child looks only at direct children.
TEST_F(UiPackageTest, LookupsOfChildrenAndPaths) {
    ui::Component* main = loadMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->childByPath("slot.n9"), main->child<ui::Component>("slot")->child("n9"));
    EXPECT_EQ(main->childByPath("ok.title")->text(), "OK");
    EXPECT_EQ(main->findDescendant("n9"), main->childByPath("slot.n9"));
    // These cover a name missing at the first and at the second level, a step into a text, which
    // has no children, an empty path and an empty last part.
    for (const char* missing : {"ghost", "slot.ghost", "label.n9", "", "slot."})
        EXPECT_EQ(main->childByPath(missing), nullptr) << missing;
    EXPECT_EQ(main->child("n9"), nullptr);  // not a direct child
    EXPECT_EQ(main->child<ui::Button>("label"), nullptr);  // wrong kind
}

// The type of the item decides what is made, and a new object gets the item's name. Types with
// nothing to show give null and an error.
TEST_F(UiPackageTest, CreateObjectMakesComponentsImagesAndMovieClips) {
    ASSERT_NE(ui::Package::add("testpkg"), nullptr);
    auto clip = ui::Package::createObject("testpkg", "block");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->kind(), ui::Kind::MovieClip);
    EXPECT_EQ(clip->name(), "block");
    auto img = ui::Package::createObjectFromUrl("ui://testpkg/star");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->size(), (ui::Size{32, 32}));
    auto comp = ui::Package::createObject("testpkg", "slot");
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->kind(), ui::Kind::Component);
    EXPECT_TRUE(errors.empty()) << allErrors();

    // A sound is a valid item that can be looked up, but there is no object to make from it.
    EXPECT_EQ(ui::Package::createObject("testpkg", "click"), nullptr);
    EXPECT_TRUE(loggedError("click", "makes no object"));
    // createComponent is stricter than createObject: the star is an image, so createObjectFromUrl
    // makes it and this call refuses it.
    EXPECT_EQ(ui::Package::createComponent("testpkg", "star"), nullptr);
    EXPECT_TRUE(loggedError("star", "not a component"));
}

// When the package file itself can't be used, nothing of it may remain: find must not know the
// name, and a later create call must give null too.
TEST_F(UiPackageTest, BrokenPackageFilesGiveNullAndNameTheFault) {
    struct Case {
        const char* package;
        const char* file;
        const char* fault;
    };
    const Case cases[] = {
        {"nopkg", "ui/nopkg/package.json", "file not found"},
        {"badjson", "ui/badjson/package.json", "not valid JSON"},
        {"noitems", "ui/noitems/package.json", "missing required field \"items\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        // Errors gather over the whole test, so they are cleared here; otherwise a message from an
        // earlier case could satisfy this one.
        errors.clear();
        EXPECT_EQ(ui::Package::add(c.package), nullptr);
        EXPECT_TRUE(loggedError(c.file, c.fault)) << allErrors();
        EXPECT_EQ(ui::Package::find(c.package), nullptr);
        EXPECT_EQ(ui::Package::createComponent(c.package, "main"), nullptr);
    }
}

// One bad item costs only itself. The package is still returned, and each error names the file,
// the item and the fault.
TEST_F(UiPackageTest, BadItemsAreSkippedAndTheRestOfThePackageLoads) {
    ui::Package* p = ui::Package::add("broken");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(loggedError("ui/broken/package.json", "item \"untyped\"", "missing required field \"type\""));
    EXPECT_TRUE(loggedError("ui/broken/package.json", "item \"gizmo\"", "unknown item type"));
    EXPECT_TRUE(loggedError("ui/broken/package.json", "item \"pic\"", "a second item"));
    EXPECT_EQ(p->item("untyped"), nullptr);
    EXPECT_EQ(p->item("pic")->file, "ui/broken/pic.png");  // the first one stays
}

// Faults of a whole component file: the create call returns null.
TEST_F(UiPackageTest, BrokenComponentFilesGiveNull) {
    ASSERT_NE(ui::Package::add("broken"), nullptr);
    struct Case {
        const char* component;
        const char* file;
        const char* fault;
    };
    const Case cases[] = {
        {"nofile", "ui/broken/nofile.json", "file not found"},
        {"badjson", "ui/broken/badjson.json", "not valid JSON"},
        {"notobject", "ui/broken/notobject.json", "should hold a JSON object"},
        {"badroot", "ui/broken/badroot.json", "field \"children\" should be an array, not a text"},
        {"ghost", "ui/broken/package.json", "no component \"ghost\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        errors.clear();
        EXPECT_EQ(ui::Package::createComponent("broken", c.component), nullptr);
        EXPECT_TRUE(loggedError(c.file, c.component, c.fault)) << allErrors();
    }
    // Asking again reports again (from the cached verdict, without crashing).
    errors.clear();
    EXPECT_EQ(ui::Package::createComponent("broken", "badjson"), nullptr);
    EXPECT_FALSE(errors.empty());
}

// Faults of one child: it is left out, its siblings are built.
TEST_F(UiPackageTest, BrokenChildrenAreSkippedWithTheirFault) {
    ASSERT_NE(ui::Package::add("broken"), nullptr);
    struct Case {
        const char* component;
        const char* object;
        const char* fault;
    };
    // The selfref case matters most: a component that contains itself would be built without end
    // if it weren't refused.
    const Case cases[] = {
        {"unknownkind", "object \"gear1\"", "unknown kind \"sprocket\""},
        {"missingref", "object \"holder\"", "no component \"ghost\""},
        {"wrongtype", "object \"box\"", "field \"position\" should be a pair of numbers [a, b], not a text"},
        {"missingfield", "object \"photo\"", "missing required field \"item\""},
        {"selfref", "object \"again\"", "contains itself"},
        {"notcomp", "object \"fake\"", "not a component"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        errors.clear();
        auto comp = ui::Package::createComponent("broken", c.component);
        ASSERT_NE(comp, nullptr);
        const std::string file = std::string("ui/broken/") + c.component + ".json";
        EXPECT_TRUE(loggedError(file, c.object, c.fault)) << allErrors();
        // Exactly one child is left, so the faulty one wasn't kept as an empty object.
        EXPECT_EQ(comp->numChildren(), 1u);
        EXPECT_NE(comp->child("ok1"), nullptr);
    }
}

// A fault in a gear or a controller is smaller than one in a child: only that gear or controller
// is dropped, and the object it belongs to stays.
TEST_F(UiPackageTest, BrokenGearsAndControllersAreLeftOutAndTheObjectStays) {
    ASSERT_NE(ui::Package::add("broken"), nullptr);
    auto comp = ui::Package::createComponent("broken", "badgear");
    ASSERT_NE(comp, nullptr);
    EXPECT_TRUE(loggedError("ui/broken/badgear.json", "controller #1", "\"pages\" should be an array"));
    EXPECT_TRUE(loggedError("ui/broken/badgear.json", "gear #0", "page \"b\": a position value"));
    EXPECT_TRUE(loggedError("ui/broken/badgear.json", "gear #1", "unknown gear property \"wobble\""));
    EXPECT_EQ(comp->controller("c2"), nullptr);
    ui::Object* ok = comp->child("ok1");
    ASSERT_NE(ok, nullptr);
    ASSERT_EQ(ok->gears().size(), 1u);  // only the good visibility gear
    // Turning to page b shows which gears survived: the visibility gear hides the object, while
    // the position is unchanged because the gear with the bad position value was dropped.
    comp->controller("c1")->setSelectedPage("b");
    EXPECT_FALSE(ok->visible());
    EXPECT_EQ(ok->position(), (ui::Vec2{1, 2}));
}

}  // namespace

namespace {

// The packages here are written at run time, since their contents are too large or too repetitive
// to keep as fixture files.
class UiHostileInputTest : public uitest::UiTest {
protected:
    // Writes a package into the writable folder and makes it findable.
    void writePackage(const std::string& name, const std::string& packageJson,
                      const std::string& componentJson) {
        auto& files = platform->director().files();
        files.addSearchPath(platform->writableDir());
        // Makes the whole chain of folders and accepts one that already exists.
        std::filesystem::create_directories(platform->writableDir() + "/ui/" + name);
        ASSERT_TRUE(files.writeFile(platform->writableDir() + "/ui/" + name + "/package.json", packageJson));
        ASSERT_TRUE(files.writeFile(platform->writableDir() + "/ui/" + name + "/c.json", componentJson));
    }
};

TEST_F(UiHostileInputTest, DeepNestingAndHugeValuesAreRefusedOrBounded) {
    // A parser that calls itself for each bracket could use up the stack on 200,000 of them. The
    // test asks for an ordinary error instead.
    const std::string deep(200000, '[');
    writePackage("deep", R"({"items": [{"name": "c", "type": "component", "file": "c.json"}]})",
                 R"({"size": [100, 100], "children": [)" + deep + "]}");
    ASSERT_NE(ui::Package::add("deep"), nullptr);
    EXPECT_EQ(ui::Package::createComponent("deep", "c"), nullptr);
    EXPECT_TRUE(loggedError("ui/deep/c.json", "not valid JSON")) << allErrors();

    // These values are valid JSON but out of any sensible range, so the component must load with
    // them bounded and not be refused.
    writePackage("huge", R"({"items": [{"name": "c", "type": "component", "file": "c.json"}]})",
                 R"({"size": [1e30, -5], "children": [
                      {"kind": "text", "name": "t", "fontSize": 1e9, "text": "WWWWWWWWWWWWWWWWWWWW"}]})");
    ASSERT_NE(ui::Package::add("huge"), nullptr);
    auto c = ui::Package::createComponent("huge", "c");
    ASSERT_NE(c, nullptr);
    // The negative height of -5 becomes 0.
    EXPECT_EQ(c->height(), 0);
    auto* t = c->child<ui::TextField>("t");
    ASSERT_NE(t, nullptr);
    // Bounding the font size isn't enough for the texture: twenty letters 512 wide would take
    // 10,240 pixels, so the texture has its own limit of 4096 a side, checked below.
    EXPECT_LE(t->fontSize(), 512);
    // The text must still be drawn, only smaller; a missing texture would not do.
    ASSERT_NE(t->texture(), nullptr);
    EXPECT_LE(t->texture()->width(), 4096);
    EXPECT_LE(t->texture()->height(), 4096);
}

// Components that hold each other several times over multiply: a build that
// passes the object limit fails whole, naming the file; a flat one at the
// limit loads. (The game's limit is 500,000; a small one shows the rule.)
TEST_F(UiHostileInputTest, ABuildThatFansOutPastTheObjectLimitFailsNamingTheFile) {
    // The limit is shared by all packages, so it must be put back for the tests that follow. The
    // destructor does this even when an ASSERT leaves the test early. The object has to exist
    // before setObjectLimit(50), or it would save 50.
    struct Limit {
        size_t saved = ui::Package::objectLimit();
        ~Limit() { ui::Package::setObjectLimit(saved); }
    } restore;
    ui::Package::setObjectLimit(50);
    auto& files = platform->director().files();
    files.addSearchPath(platform->writableDir());
    const std::string dir = platform->writableDir() + "/ui/fan/";
    std::filesystem::create_directories(dir);
    // c0 holds four c1, each c1 four c2, ...: 4 + 16 + 64 objects from c0.
    std::string items;
    // Writes c0 to c3 and collects their package entries in the same pass. Level 1, for example,
    // adds ,{"name": "c1", "type": "component", "file": "c1.json"}.
    for (int level = 0; level <= 3; ++level) {
        items += std::string(level ? "," : "") + R"({"name": "c)" + std::to_string(level) +
                 R"(", "type": "component", "file": "c)" + std::to_string(level) + R"(.json"})";
        std::string children;
        // The test on level leaves c3 without children, which ends the chain; the lower levels
        // each name the next one four times.
        for (int i = 0; level < 3 && i < 4; ++i)
            children += std::string(i ? "," : "") + R"({"kind": "component", "component": "c)" +
                        std::to_string(level + 1) + R"(", "name": "n)" + std::to_string(i) + R"("})";
        ASSERT_TRUE(files.writeFile(dir + "c" + std::to_string(level) + ".json",
                                    R"({"size": [10, 10], "children": [)" + children + "]}"));
    }
    // Fifty plain graphs, exactly the limit. The component that holds them isn't counted itself,
    // or this one would come to 51 and fail.
    std::string flat;
    for (int i = 0; i < 50; ++i) flat += std::string(i ? "," : "") + R"({"kind": "graph", "size": [1, 1]})";
    ASSERT_TRUE(files.writeFile(dir + "flat.json", R"({"size": [10, 10], "children": [)" + flat + "]}"));
    ASSERT_TRUE(files.writeFile(dir + "package.json", R"({"items": [)" + items +
                                                          R"(, {"name": "flat", "type": "component", "file": "flat.json"}]})"));
    // All files must be written by now, as this call reads package.json.
    ASSERT_NE(ui::Package::add("fan"), nullptr);

    auto c1 = ui::Package::createComponent("fan", "c1");  // 4 + 16: inside the limit
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->numChildren(), 4u);
    // The list is empty at this point, so the single error counted below can only come from
    // building c0.
    EXPECT_TRUE(errors.empty()) << allErrors();
    // 4 + 16 + 64 = 84 objects, though no single file holds more than four: the limit has to count
    // over the whole build, not per file.
    EXPECT_EQ(ui::Package::createComponent("fan", "c0"), nullptr) << "84 objects";
    // The path stops at the letter c because the limit may be passed while any of the nested files
    // is being built.
    EXPECT_TRUE(loggedError("ui/fan/c", "more than 50 objects")) << allErrors();
    // The failure passes up through several levels of nesting, and none of them may add a message
    // of its own.
    EXPECT_EQ(errors.size(), 1u) << "one error for the build: " << allErrors();
    auto flatOne = ui::Package::createComponent("fan", "flat");
    ASSERT_NE(flatOne, nullptr) << "a flat component at the limit loads; a new build counts afresh";
    EXPECT_EQ(flatOne->numChildren(), 50u);
}

}  // namespace
