// Gears: a property of an object switched by the selected page of a
// controller of its component. A gear names the controller, the property and
// a value per page; a page without a value gets the gear's default (the
// object's value as loaded). Visibility gears list the pages on which the
// object is shown instead.
// Plain values; the object owns its gears (Object::addGear).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace ui {

enum class GearProperty {
    Visible,   // shown only on the listed pages
    Position,  // x, y
    Look,      // alpha, rotation, grayed, touchable
    Text,      // text / title
    Icon,      // image or loader address, button icon
    Frame,     // movie clip frame
    Color,     // fill / text colour / tint
};
const char* gearPropertyName(GearProperty p);
std::optional<GearProperty> gearPropertyFromName(const std::string& name);

struct GearValue {
    Vec2 position;
    float alpha = 1;
    float rotation = 0;
    bool grayed = false;
    bool touchable = true;
    std::string text;  // Text and Icon
    int frame = 0;
    Color3B color;
};

struct Gear {
    std::string controller;
    GearProperty property = GearProperty::Visible;
    std::vector<std::string> pages;             // Visible: pages that show the object
    std::map<std::string, GearValue> values;    // other properties: value per page
    GearValue defaultValue;                     // pages without a value
};

}  // namespace ui
