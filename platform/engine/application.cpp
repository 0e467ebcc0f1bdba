// The current application object and the context attributes it chose.
#include "platform/engine/application.h"

namespace engine {
namespace {
Application* g_app = nullptr;
ContextAttributes g_attrs;
}  // namespace

Application::Application() { g_app = this; }
Application::~Application() {
    if (g_app == this) g_app = nullptr;
}
Application* Application::instance() { return g_app; }
void Application::setContextAttributes(const ContextAttributes& attrs) { g_attrs = attrs; }
ContextAttributes Application::contextAttributes() { return g_attrs; }

}  // namespace engine
