// The automation inspector answered by the UI toolkit's inspection functions.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/automation/inspector.h"
#include "platform/ui/inspect.h"

namespace automation {
namespace {
class UiInspector : public Inspector {
public:
    std::optional<engine::Vec2> findCenter(const std::string& name) override {
        return ui::inspect::screenCenterOf(name);
    }

    // The toolkit names the tree "root"; the dump calls it "ui".
    std::string dumpJson() override {
        std::string text = ui::inspect::dumpJson();
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        if (doc.HasParseError() || !doc.IsObject()) return "{}";
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        w.StartObject();
        if (doc.HasMember("root")) {
            w.Key("ui");
            doc["root"].Accept(w);
        }
        if (doc.HasMember("windows")) {
            w.Key("windows");
            doc["windows"].Accept(w);
        }
        w.EndObject();
        return std::string(buffer.GetString(), buffer.GetSize());
    }
};
}  // namespace

std::unique_ptr<Inspector> makeUiInspector() { return std::make_unique<UiInspector>(); }

}  // namespace automation
