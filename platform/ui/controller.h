// ui::Controller: named pages of a component. Selecting a page switches the
// gears of the component's children (gear.h) and, unless asked not to, tells
// the change listeners.
//
// Lifetime rules: owned by its component (Component::addController); the
// owner pointer is cleared when the component goes away. Listeners are
// function objects kept until removed or the controller dies.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace ui {

class Component;

class Controller : public engine::RefCounted {
public:
    using ChangeListener = std::function<void(Controller&)>;

    static Ref<Controller> create(const std::string& name, std::vector<std::string> pages,
                                  int selected = 0);

    const std::string& name() const { return name_; }
    Component* owner() const { return owner_.get(); }

    size_t pageCount() const { return pages_.size(); }
    const std::vector<std::string>& pages() const { return pages_; }
    // "" when out of range.
    const std::string& pageName(int index) const;
    // -1 when there is no such page.
    int pageIndex(const std::string& page) const;
    bool hasPage(const std::string& page) const { return pageIndex(page) >= 0; }

    int selectedIndex() const { return selected_; }
    // "" when the controller has no pages.
    const std::string& selectedPage() const;
    int previousIndex() const { return previous_; }

    // Selects a page and applies the gears. With notify, the change listeners
    // run (only when the page actually changed). An unknown page name or an
    // index out of range changes nothing (and logs a warning).
    void setSelectedIndex(int index, bool notify = true);
    void setSelectedPage(const std::string& page, bool notify = true);

    // A listener installed with a tag replaces the earlier one with that tag.
    void addChangeListener(ChangeListener fn, int tag = ui::kNoTag);
    void removeChangeListener(int tag);
    void clearChangeListeners();

private:
    Controller() = default;
    friend class Component;
    void setOwner(Component* c);

    std::string name_;
    std::vector<std::string> pages_;
    int selected_ = 0, previous_ = -1;
    Weak<Component> owner_;
    struct Listener {
        int tag;
        ChangeListener fn;
    };
    std::vector<Listener> listeners_;
};

}  // namespace ui
