// The classic scene's state as JSON, for scripts and outside programs that
// play the game: the board, the tray, scores, props, progress, boxes, the
// pile, the flags of the game flow and the open dialogs. One writer a part,
// in the order dumpState() writes them.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "classic/game_scene.h"
#include "classic/rules/progress.h"
#include "platform/engine/bitmap_label.h"
#include "platform/skeleton/skeleton_node.h"
#include "puzzle/board_json.h"
#include "puzzle/box_json.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A board cell's state; whether it shows the hint, the hint's owner says.
const char* cellState(const Block& b, const PieceDrag& drag) {
    if (b.isDropped()) return "occupied";
    if (drag.showsHint(&b)) return "hint";
    if (b.isShadow()) return "shadow";
    return "empty";
}

// How a cell view looks now: its scale (0.95 in a line preview), its
// opacity 0..1, whether it shows, its turn, and whether it is flying away
// (a cleared cell on the overlay).
void writeLook(JsonWriter& w, const Block& b) {
    const ui::Object* v = b.view.get();
    w.Key("scale");
    w.Double(v ? static_cast<double>(v->scaleX()) : 1.0);
    w.Key("opacity");
    w.Double(v ? static_cast<double>(v->alpha()) : 1.0);
    w.Key("visible");
    w.Bool(v && v->visible());
    w.Key("rotation");
    w.Double(v ? static_cast<double>(v->rotation()) : 0.0);
    w.Key("flying");
    w.Bool(v && v->displayNode()->actionByTag(Block::kFlyAwayTag) != nullptr);
}

// Rows top first, one object per cell: its colour, with `drag` (the owner
// of the hint) its state (the board's cells; the overlay's have none), and
// its look.
void writeCells(JsonWriter& w, const BoardCells::Cells& cells, const PieceDrag* drag) {
    w.StartArray();
    for (const auto& row : cells) {
        w.StartArray();
        for (const auto& b : row) {
            w.StartObject();
            w.Key("colour");
            w.Int(b->colour);
            if (drag) {
                w.Key("state");
                w.String(cellState(*b, *drag));
            }
            writeLook(w, *b);
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndArray();
}

// What a player sees happen beyond the board: the praise word, the score
// pop-ups with their texts, and the screen shaking.
void writeEffects(JsonWriter& w, const GameScene& scene) {
    const engine::Node* main = scene.mainView->displayNode();
    const float H = scene.mainView->height();
    w.Key("effects");
    w.StartObject();
    w.Key("praise");
    std::string praise;
    for (const auto& child : main->children()) {
        auto* skel = dynamic_cast<const skeleton::SkeletonNode*>(child.get());
        if (skel && skel->jsonFile() == GameScene::kPraiseFile && !skel->animationOn(0).empty() && !skel->isComplete(0))
            praise = skel->animationOn(0);
    }
    if (praise.empty())
        w.Null();
    else
        w.String(praise.c_str());
    w.Key("popups");
    w.StartArray();
    for (const auto& child : main->children()) {
        auto* label = dynamic_cast<const engine::BitmapLabel*>(child.get());
        if (!label || !label->isVisible()) continue;
        w.StartObject();
        w.Key("text");
        w.String(label->string().c_str());
        w.Key("x");
        w.Double(label->position().x);
        w.Key("y");
        w.Double(H - label->position().y);
        w.Key("opacity");
        w.Double(label->opacity() / 255.0);
        w.EndObject();
    }
    w.EndArray();
    w.Key("shake");
    w.Bool(main->actionByTag(GameScene::kShakeTag) != nullptr);
    w.EndObject();
}

// Rows top first: '#' occupied, '+' hint, '~' shadow, '.' empty; and the
// colour, state and look of every cell.
void writeBoard(JsonWriter& w, const GameScene& scene) {
    w.Key("board");
    w.StartArray();
    for (int r = 0; r < GameScene::kRows; ++r) {
        std::string row;
        for (int c = 0; c < GameScene::kCols; ++c) {
            const std::string s = cellState(*scene.cellAt(r, c), scene.drag);
            row += s == "occupied" ? '#' : s == "hint" ? '+' : s == "shadow" ? '~' : '.';
        }
        w.String(row.c_str());
    }
    w.EndArray();
    w.Key("cells");
    writeCells(w, scene.boardCells.cells(), &scene.drag);
}

// The overlay layer above the board: where clears fly away and the
// game-end sweep runs.
void writeOverlay(JsonWriter& w, const GameScene& scene) {
    w.Key("overlay");
    writeCells(w, scene.boardCells.overlays(), nullptr);
}

// The three slots from the left: null for a used slot, else the piece's
// shape, turn, whether it is greyed or a star piece, and its home position.
void writeTray(JsonWriter& w, const GameScene& scene) {
    w.Key("tray");
    w.StartArray();
    for (size_t k = 0; k < 3; ++k) {
        const BlockMode* p = scene.tray[k].get();
        if (!p) {
            w.Null();
            continue;
        }
        w.StartObject();
        w.Key("slot");
        w.Int(static_cast<int>(k));
        w.Key("shape");
        w.Int(p->shapeIndex);
        w.Key("rotation");
        w.Int(GameScene::pieceAngle(p));
        w.Key("greyed");
        w.Bool(p->disabled);
        w.Key("star");
        w.Bool(scene.tray.star(k));
        w.Key("x");
        w.Double(scene.tray.home(k).x);
        w.Key("y");
        w.Double(scene.tray.home(k).y);
        w.EndObject();
    }
    w.EndArray();
}

void writeScores(JsonWriter& w, const GameScene& scene) {
    w.Key("score");
    w.Int(scene.scores.current());
    w.Key("bestScore");
    w.Int(scene.scores.best());
}

// The prop counts and which prop's mode is armed.
void writeProps(JsonWriter& w, const GameScene& scene) {
    w.Key("props");
    w.StartObject();
    w.Key("hammer");
    w.Int(scene.props.hammer);
    w.Key("rotate");
    w.Int(scene.props.rotate);
    w.Key("bomb");
    w.Int(scene.props.bomb);
    w.Key("hammerMode");
    w.Bool(scene.props.striking());
    w.Key("rotateMode");
    w.Bool(scene.props.rotating());
    w.EndObject();
}

// The bar: its value, its stage and the stage's end, and whether it holds two boxes.
void writeProgress(JsonWriter& w, const GameScene& scene) {
    w.Key("progress");
    w.StartObject();
    w.Key("value");
    w.Int(scene.boxes.progress);
    w.Key("stage");
    w.Int(scene.boxes.progressInterval);
    w.Key("max");
    w.Int(classic::maxProgress(scene.boxes.progressInterval));
    w.Key("twoBoxes");
    w.Bool(scene.boxes.twoBoxes);
    w.EndObject();
}

// The bar's two boxes, the pile's box and how many boxes the pile holds.
void writeBoxes(JsonWriter& w, const GameScene& scene) {
    w.Key("boxes");
    w.StartArray();
    puzzle::writeBoxJson(w, scene.boxes.firstBox);
    puzzle::writeBoxJson(w, scene.boxes.secondBox);
    w.EndArray();
    w.Key("pileBox");
    puzzle::writeBoxJson(w, scene.boxes.leftBox);
    w.Key("pile");
    w.Int(scene.boxes.totalBoxes);
}

// The flags of the game flow: busy (a clear or an effect running), the
// revive still on offer, the lesson and the rounds played.
void writeFlow(JsonWriter& w, const GameScene& scene) {
    w.Key("busy");
    w.Bool(scene.round.busy());
    w.Key("reviveAvailable");
    w.Bool(scene.round.reviveAvailable);
    w.Key("teachStep");
    w.Int(scene.lessons.step());
    w.Key("roundsPlayed");
    w.Int(scene.round.roundsPlayed);
}

// The open windows, bottom first, by the name of their content.
void writeDialogs(JsonWriter& w, const GameScene& scene) {
    w.Key("dialogs");
    w.StartArray();
    if (scene.uiRoot) {
        for (ui::Window* win : scene.uiRoot->windows()) {
            ui::Component* content = win->contentPane();
            w.String(content ? content->itemName().c_str() : "");
        }
    }
    w.EndArray();
}

}  // namespace

std::string GameScene::dumpState() const {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.StartObject();
    w.Key("scene");
    w.String("classic");
    // Where the board is: the centre of cell (0, 0) in screen design units and
    // the cell pitch, so an outside program can aim at any cell.
    puzzle::writeBoardPlace(w, boardOrigin);
    writeBoard(w, *this);
    writeOverlay(w, *this);
    writeEffects(w, *this);
    writeTray(w, *this);
    writeScores(w, *this);
    writeProps(w, *this);
    writeProgress(w, *this);
    writeBoxes(w, *this);
    writeFlow(w, *this);
    writeDialogs(w, *this);
    w.EndObject();
    return buf.GetString();
}
