// Controller: page selection, gears of the owner's children, change listeners.
#include "platform/ui/controller.h"

#include "platform/engine/log.h"
#include "platform/ui/component.h"

namespace ui {
namespace {
// Holds a list of named pages and the index of the selected one. Selection by name is resolved to
// an index and goes through setSelectedIndex(), which stores the new index, then applies the gears
// of the owner's children, then calls the listeners. Both therefore already see the new page and
// the previous index.
const std::string kEmpty;
}

Ref<Controller> Controller::create(const std::string& name, std::vector<std::string> pages,
                                   int selected) {
    Ref<Controller> c(new Controller());
    c->name_ = name;
    c->pages_ = std::move(pages);
    // An index out of range falls back to 0: with three pages, 3 selects page 0. With no pages it
    // is 0 too, and selectedPage() gives "".
    c->selected_ = (selected >= 0 && selected < static_cast<int>(c->pages_.size())) ? selected : 0;
    return c;
}

const std::string& Controller::pageName(int index) const {
    return (index >= 0 && index < static_cast<int>(pages_.size())) ? pages_[index] : kEmpty;
}

int Controller::pageIndex(const std::string& page) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) return static_cast<int>(i);
    return -1;
}

const std::string& Controller::selectedPage() const { return pageName(selected_); }

void Controller::setSelectedIndex(int index, bool notify) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) {
        PT_LOGW("ui", "controller \"%s\": no page %d", name_.c_str(), index);
        return;
    }
    // Selecting the current page again leaves previous_ as it was and runs neither gears nor
    // listeners.
    if (index == selected_) return;
    previous_ = selected_;
    selected_ = index;
    // Keep this controller alive while gears and listeners run: either may
    // remove the owner.
    Ref<Controller> keep(this);
    if (Component* owner = owner_.get()) {
        Ref<Component> keepOwner(owner);
        for (Object* o : owner->children()) o->applyGears(*this);
    }
    if (!notify) return;
    // Iterates over a copy, so a listener may add or remove listeners; such changes count from the
    // next selection, and one removed during this pass still runs.
    auto list = listeners_;
    for (auto& l : list) l.fn(*this);
}

void Controller::setSelectedPage(const std::string& page, bool notify) {
    const int i = pageIndex(page);
    if (i < 0) {
        PT_LOGW("ui", "controller \"%s\": no page \"%s\"", name_.c_str(), page.c_str());
        return;
    }
    setSelectedIndex(i, notify);
}

void Controller::addChangeListener(ChangeListener fn, int tag) {
    if (!fn) return;
    if (tag != ui::kNoTag) {
        for (auto& l : listeners_) {
            if (l.tag == tag) {
                // Replaced in place, so the new function keeps the old one's turn in the calling
                // order.
                l.fn = std::move(fn);
                return;
            }
        }
    }
    listeners_.push_back({tag, std::move(fn)});
}

void Controller::removeChangeListener(int tag) {
    // Passing kNoTag removes every listener that was added without a tag.
    std::erase_if(listeners_, [tag](const Listener& l) { return l.tag == tag; });
}

void Controller::clearChangeListeners() { listeners_.clear(); }

void Controller::setOwner(Component* c) { owner_ = c; }

}  // namespace ui
