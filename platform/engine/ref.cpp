// Reference counting and the liveness flag behind Weak<T>.
#include "platform/engine/ref.h"

namespace engine {

RefCounted::~RefCounted() {
    if (alive_) *alive_ = false;
}

const std::shared_ptr<bool>& RefCounted::aliveFlag() const {
    if (!alive_) alive_ = std::make_shared<bool>(true);
    return alive_;
}

}  // namespace engine
