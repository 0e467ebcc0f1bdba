// Loading an effect file, the table lookups, group creation and the
// process-wide event handlers.
#include "particles/extend_particle_data_manager.h"

#include <map>

#include "particles/particle_file.h"
#include "particles/particle_group.h"
#include "particles/particle_layer.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/sprite.h"

int ParticleDebugShowOpacity = kParticleDebugShowOpacityAtStart;

void resetParticleDebugShowOpacity() { ParticleDebugShowOpacity = kParticleDebugShowOpacityAtStart; }

namespace {
constexpr const char* kTag = "particles";

// A function-local static is built on first use, so handlers can be registered even during static
// initialisation.
std::map<int, ParticleEventCallBack>& handlers() {
    static std::map<int, ParticleEventCallBack> h;
    return h;
}

// Filed under type 0 by initWithFile. The event's text is the sound to play; the other parameters
// are there to fit the handler signature.
void playEventSound(int, const std::string&, int, float, const std::string& text, engine::Node*, ParticleGroup*,
                    float, float) {
    if (text.empty()) return;
    engine::Director::instance().audio().play2d(text, false, 1.0f, nullptr);
}

// Filed under type 1 by initWithFile. The new group becomes a sibling of the owner, not its child,
// so x and y are in the space of the owner's parent. The type is added to the owner's z-order:
// with type 1, an owner at 5 gets its event group at 6.
void makeEventGroup(int type, const std::string& name, int, float, const std::string&, engine::Node*,
                    ParticleGroup* owner, float x, float y) {
    if (!owner || !owner->manager() || !owner->parent()) return;
    if (!owner->manager()->isParticleGroupExist(name)) return;
    engine::Ref<ParticleGroup> group = owner->manager()->createParticleGroupByName(name);
    if (!group) return;
    group->setTag(kEventGroupTag);
    // Replaces the position that buildGroup took from the group's record.
    group->setPosition(x, y);
    owner->parent()->addChild(group, owner->localZOrder() + type);
}
}  // namespace

engine::Ref<ExtendParticleDataManager> ExtendParticleDataManager::create() {
    return engine::Ref<ExtendParticleDataManager>(new ExtendParticleDataManager);
}

engine::Ref<ExtendParticleDataManager> ExtendParticleDataManager::createWithFile(const std::string& path) {
    engine::Ref<ExtendParticleDataManager> m = create();
    if (!m->initWithFile(path)) return nullptr;
    return m;
}

// Unlike initWithFile, this registers no event handlers and leaves ParticleDebugShowOpacity as it
// is.
engine::Ref<ExtendParticleDataManager> ExtendParticleDataManager::createWithTables(ParticleTables tables,
                                                                                   const std::string& baseFolder) {
    engine::Ref<ExtendParticleDataManager> m = create();
    m->tables_ = std::move(tables);
    m->baseFolder_ = baseFolder;
    m->hideFinishedEmitters = false;
    return m;
}

// Tables and compiled options are emptied first, so a failed load keeps nothing of the previous
// file. Pointers handed out earlier by the record lookups are invalid after this call.
bool ExtendParticleDataManager::initWithFile(const std::string& path) {
    tables_ = ParticleTables{};
    options_.clear();
    // The base folder is what precedes the last "ParticleEx" in the path: "fx/ParticleEx/a.dat"
    // gives "fx/". Without that text it is the path up to and including the last slash, so
    // "fx/a.dat" also gives "fx/" and "a.dat" gives "".
    const size_t cut = path.rfind("ParticleEx");
    if (cut != std::string::npos) {
        baseFolder_ = path.substr(0, cut);
    } else {
        const size_t slash = path.rfind('/');
        baseFolder_ = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    }
    std::optional<std::string> bytes = engine::Director::instance().files().readText(path);
    if (!bytes) {
        PT_LOGE(kTag, "%s: cannot read the effect file", path.c_str());
        return false;
    }
    // Both settings change as soon as the file has been read, so they stay changed even if parsing
    // then fails.
    hideFinishedEmitters = false;
    ParticleDebugShowOpacity = 0;
    // Parsing fills a local copy, so a malformed file cannot leave tables_ half filled.
    ParticleTables tables;
    const ParticleFileReport report = readParticleTables(*bytes, tables);
    if (!report.ok) {
        PT_LOGE(kTag, "%s: byte %zu: %s; nothing loaded", path.c_str(), report.errorOffset, report.error.c_str());
        return false;
    }
    for (const std::string& w : report.warnings) PT_LOGW(kTag, "%s: %s", path.c_str(), w.c_str());
    tables_ = std::move(tables);
    // Registration keeps a handler already filed under the type, so one registered before the load
    // wins and repeated loads change nothing.
    registGlobleParticleEventCallBack(0, playEventSound);
    registGlobleParticleEventCallBack(1, makeEventGroup);
    return true;
}

// The pointer refers to an entry in tables_ and must not be kept across another initWithFile.
const ParticleData* ExtendParticleDataManager::getParticleDataByNamePath(const std::string& namePath) const {
    auto it = tables_.particles.find(namePath);
    return it == tables_.particles.end() ? nullptr : &it->second;
}

bool ExtendParticleDataManager::isParticleGroupExist(const std::string& name) const {
    return tables_.groups.count(name) != 0;
}

std::string ExtendParticleDataManager::firstGroupName() const {
    return tables_.groups.empty() ? std::string() : tables_.groups.begin()->first;
}

bool ExtendParticleDataManager::isPackedDataExist(const std::string& name) const {
    return tables_.packed.count(name) != 0;
}

const PackedTextureData* ExtendParticleDataManager::getPackedData(const std::string& name) const {
    auto it = tables_.packed.find(name);
    return it == tables_.packed.end() ? nullptr : &it->second;
}

const ClipTextureData* ExtendParticleDataManager::getParticleClipTextureData(const std::string& name) const {
    auto it = tables_.clips.find(name);
    return it == tables_.clips.end() ? nullptr : &it->second;
}

const DynamicTextureData* ExtendParticleDataManager::getParticleDynamicTextrueData(const std::string& name) const {
    auto it = tables_.sequences.find(name);
    return it == tables_.sequences.end() ? nullptr : &it->second;
}

bool ExtendParticleDataManager::getRandomCustomParticleCreateZoneData(const std::string& name,
                                                                      engine::Vec2& out) const {
    auto it = tables_.zones.find(name);
    // The empty check also keeps the upper bound of the random index below from becoming -1.
    if (it == tables_.zones.end() || it->second.points.empty()) return false;
    const CustomZoneData& z = it->second;
    const int i = engine::Random::shared().uniformInt(0, static_cast<int>(z.points.size()) - 1);
    // Each point packs x in the high 16 bits and y in the low 16 bits, both signed: 0x000A0014 is
    // (10, 20). The int16_t casts restore the sign, so 0xFFFF reads as -1.
    const auto packed = static_cast<uint32_t>(z.points[static_cast<size_t>(i)]);
    const auto px = static_cast<float>(static_cast<int16_t>(packed >> 16));
    const auto py = static_cast<float>(static_cast<int16_t>(packed & 0xFFFF));
    // Moves the origin from the top left corner to the centre and flips y to point up. In a 100 x
    // 60 zone, (10, 20) becomes (10 - 50, 30 - 20) = (-40, 10).
    out = {px - z.width / 2, z.height / 2 - py};
    return true;
}

engine::Ref<engine::Texture> ExtendParticleDataManager::textureFor(const std::string& file) const {
    // An empty name means no image was asked for, so it returns null without the warning given for
    // a file that is not found.
    if (file.empty()) return nullptr;
    engine::Director& d = engine::Director::instance();
    if (!baseFolder_.empty() && d.files().exists(baseFolder_ + file)) return d.textures().get(baseFolder_ + file);
    if (d.files().exists(file)) return d.textures().get(file);
    PT_LOGW(kTag, "texture '%s' not found (base folder '%s')", file.c_str(), baseFolder_.c_str());
    return nullptr;
}

std::shared_ptr<const EmitterOptions> ExtendParticleDataManager::emitterOptions(const std::string& namePath,
                                                                                bool recompile) {
    const ParticleData* d = getParticleDataByNamePath(namePath);
    // Checked before options_ is indexed, so an unknown name leaves no empty slot behind.
    if (!d) return nullptr;
    auto& slot = options_[namePath];
    // A recompile puts a new object in the slot instead of changing the old one. Emitters still
    // holding the old shared_ptr keep their options until they ask again.
    if (!slot || recompile) slot = std::make_shared<const EmitterOptions>(compileEmitterOptions(*d, this));
    return slot;
}

// --- Groups ---

engine::Ref<ParticleGroup> ExtendParticleDataManager::createParticleGroupByName(const std::string& name) {
    return buildGroup(name, nullptr);
}

engine::Ref<ParticleGroup> ExtendParticleDataManager::createParticleGroupByName(const std::string& name,
                                                                              engine::Vec2 position) {
    return buildGroup(name, &position);
}

// Both forms of group creation. Placed at a given position, the group files
// no layers by name and counts only the live ones.
engine::Ref<ParticleGroup> ExtendParticleDataManager::buildGroup(const std::string& name, const engine::Vec2* at) {
    auto it = tables_.groups.find(name);
    if (it == tables_.groups.end()) return nullptr;
    const ParticleGroupEditorData& record = it->second;
    engine::Ref<ParticleGroup> group = ParticleGroup::create(name, this);
    // A given position overrides the record's, but basePosition below still takes the record's x
    // and y in both forms.
    group->setPosition(at ? *at : engine::Vec2{record.x, record.y});
    group->setLocalZOrder(record.zOrder);
    group->setOwnerGroup(group.get());
    group->basePosition = {record.x, record.y, 0};
    runPathToNode(record.pathName, group.get());
    ParticleGroup* g = group.get();
    // The layer callbacks hold the group weakly. The group holds its layers, so a strong reference
    // in a callback would form a cycle and keep the group alive for good.
    const engine::Weak<ParticleGroup> weak(g);
    for (const auto& [layerName, layerRecord] : record.layers) {
        engine::Ref<ParticleLayer> layer = layerRecord.createParticleLayer(name, g, this);
        layer->onEmittersDead = [weak] {
            if (ParticleGroup* owner = weak.get()) {
                // The count drops before the check, so the check sees the state without this
                // layer.
                owner->aliveLayers -= 1;
                owner->doCheckAliveParticleLayerLogic();
            }
        };
        g->aliveLayers += 1;
        // A group placed at a given position stops here for each layer: it gets no
        // onEmittersStopped callback, and layerCount and runningLayers are not set.
        if (at) {
            group->addChild(layer, layer->localZOrder());
            continue;
        }
        group->addParticleLayer(layer);
        layer->onEmittersStopped = [weak] {
            if (ParticleGroup* owner = weak.get()) {
                owner->runningLayers -= 1;
                owner->doCheckRunningParticleLayerLogic();
            }
        };
        // Set again after each layer, so the three counts agree when the loop ends. From then on
        // the callbacks lower aliveLayers and runningLayers separately, while layerCount is not
        // touched by them.
        g->layerCount = g->runningLayers = g->aliveLayers;
    }
    // Comes after the loop, when all the group's layers have been created.
    group->budget()->reportCuts("group '" + name + "'");
    return group;
}

// --- Event handlers ---

void ExtendParticleDataManager::registGlobleParticleEventCallBack(int type, ParticleEventCallBack handler) {
    // An empty handler is ignored, so a lookup never returns one that cannot be called, and the
    // type stays free for a real handler.
    if (!handler) return;
    // emplace does nothing when the type is taken. Replacing a handler therefore means clearing
    // the registry first, which drops the handlers of the other types too.
    handlers().emplace(type, std::move(handler));
}

// Returns null for an unregistered type. The pointer stays valid while other types are added,
// since map entries do not move, but not past clearGlobleParticleEventCallBacks.
const ParticleEventCallBack* ExtendParticleDataManager::getGlobleParticleEventCallBack(int type) {
    auto it = handlers().find(type);
    return it == handlers().end() ? nullptr : &it->second;
}

// The sound and group handlers for types 0 and 1 are dropped as well; the next successful
// initWithFile files them again.
void ExtendParticleDataManager::clearGlobleParticleEventCallBacks() { handlers().clear(); }
