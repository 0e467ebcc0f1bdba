// Inspection for automation: named objects' screen centres (windows first)
// and the JSON dump of the UI tree.
#include <rapidjson/document.h>

#include "platform/ui/inspect.h"
#include "ui_test_support.h"

namespace {

using uitest::UiTest;

// These tests look up named objects of a loaded component and an open window by automation's
// route, then parse the JSON dump back to read the same tree. UiTest supplies the platform, the
// root and loadMain(), so the component must be loaded before a name is searched.
class UiInspectTest : public UiTest {};

TEST_F(UiInspectTest, FindsVisibleObjectsTopMostFirst) {
    ui::Component* main = loadMain();
    ASSERT_NE(main, nullptr);
    auto c = ui::inspect::screenCenterOf("ok");
    ASSERT_TRUE(c.has_value());
    // The button lies at (100, 600) and measures 120 by 60, so its centre is 100 + 60 across and
    // 600 + 30 down.
    EXPECT_EQ(*c, (ui::Vec2{160, 630}));
    EXPECT_EQ(ui::inspect::findObject("slot.n9"), main->childByPath("slot.n9"));
    EXPECT_EQ(ui::inspect::findObject("ghost"), nullptr);
    main->child("ok")->setVisible(false);
    EXPECT_FALSE(ui::inspect::screenCenterOf("ok").has_value());
    main->child("ok")->setVisible(true);

    // A window's "n4" is found before anything of the same name below it.
    auto w = ui::Window::create();
    w->setContentPane(ui::Package::createComponent("testpkg", "dialog"));
    w->makeFullScreen();
    w->show();
    EXPECT_EQ(ui::inspect::findObject("n4"), w->contentPane()->child("n4"));
    // A centre found this way is where a tap lands on the object.
    int clicks = 0;
    w->contentPane()->child("n4")->addClickListener([&] { ++clicks; });
    platform->tap(*ui::inspect::screenCenterOf("n4"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInspectTest, DumpIsJsonWithTheTreeAndTheWindows) {
    ui::Component* main = loadMain();
    ASSERT_NE(main, nullptr);
    // The search in the dump below matches on this name.
    main->setName("main");
    // Page "b" gives the label values other than its loaded ones, so the dump must show the
    // current state and not what the file says.
    main->controller("mode")->setSelectedPage("b");
    auto w = ui::Window::create();
    w->setContentPane(ui::Package::createComponent("testpkg", "dialog"));
    w->show();

    rapidjson::Document d;
    d.Parse(ui::inspect::dumpJson().c_str());
    ASSERT_FALSE(d.HasParseError());
    ASSERT_TRUE(d["windows"].IsArray());
    ASSERT_EQ(d["windows"].Size(), 1u);
    EXPECT_STREQ(d["windows"][0].GetString(), "dialog");
    const auto& kids = d["root"]["children"];
    ASSERT_TRUE(kids.IsArray());
    // This points into the document, so it holds only as long as d does.
    const rapidjson::Value* m = nullptr;
    for (const auto& k : kids.GetArray())
        if (std::string(k["name"].GetString()) == "main") m = &k;
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ((*m)["controllers"]["mode"].GetString(), "b");
    const rapidjson::Value* label = nullptr;
    for (const auto& k : (*m)["children"].GetArray())
        if (std::string(k["name"].GetString()) == "label") label = &k;
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ((*label)["kind"].GetString(), "text");
    EXPECT_STREQ((*label)["text"].GetString(), "Bye");
    // The label was loaded at (10, 10), and page "b" moves it to (50, 60).
    EXPECT_EQ((*label)["x"].GetInt(), 50);
    EXPECT_EQ((*label)["y"].GetInt(), 60);
    EXPECT_TRUE((*label)["visible"].GetBool());
}

}  // namespace
