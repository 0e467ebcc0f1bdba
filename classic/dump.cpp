// The classic scene's state as JSON, for scripts and outside programs that
// play the game: the board, the tray, scores, props, progress, boxes, the
// pile, the flags of the game flow and the open dialogs.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "classic/game_scene.h"
#include "classic/rules/progress.h"
#include "platform/engine/bitmap_label.h"
#include "platform/skeleton/skeleton_node.h"
#include "puzzle/board_json.h"
#include "puzzle/box_json.h"

namespace {

const char* cellState(const Block& b) {
    if (b.isDropped()) return "occupied";
    if (b.colour == b.tipColor) return "hint";
    if (b.isShadow()) return "shadow";
    return "empty";
}

// How a cell view looks now: its scale (0.95 in a line preview), its
// opacity 0..1, whether it shows, its turn, and whether it is flying away
// (a cleared cell on the overlay).
void writeLook(rapidjson::Writer<rapidjson::StringBuffer>& w, const Block& b) {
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

// Rows top first, one object per cell: its colour, with `withState` its
// state (the board's cells; the overlay's have none), and its look.
void writeCells(rapidjson::Writer<rapidjson::StringBuffer>& w, const BoardCells::Cells& cells, bool withState) {
    w.StartArray();
    for (const auto& row : cells) {
        w.StartArray();
        for (const auto& b : row) {
            w.StartObject();
            w.Key("colour");
            w.Int(b->colour);
            if (withState) {
                w.Key("state");
                w.String(cellState(*b));
            }
            writeLook(w, *b);
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndArray();
}

}  // namespace

// What a player sees happen beyond the board: the praise word, the score
// pop-ups with their texts, and the screen shaking.
static void writeEffects(rapidjson::Writer<rapidjson::StringBuffer>& w, const GameScene& scene) {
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

std::string GameScene::dumpState() const {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("scene");
    w.String("classic");

    // Where the board is: the centre of cell (0, 0) in screen design units and
    // the cell pitch, so an outside program can aim at any cell.
    puzzle::writeBoardPlace(w, boardOrigin);

    // Rows top first: '#' occupied, '+' hint, '~' shadow, '.' empty; and the
    // colour and state of every cell.
    w.Key("board");
    w.StartArray();
    for (int r = 0; r < kRows; ++r) {
        std::string row;
        for (int c = 0; c < kCols; ++c) {
            const Block& b = *cellAt(r, c);
            const std::string s = cellState(b);
            row += s == "occupied" ? '#' : s == "hint" ? '+' : s == "shadow" ? '~' : '.';
        }
        w.String(row.c_str());
    }
    w.EndArray();
    w.Key("cells");
    writeCells(w, boardCells.cells(), true);

    // The overlay layer above the board: where clears fly away and the
    // game-end sweep runs.
    w.Key("overlay");
    writeCells(w, boardCells.overlays(), false);
    writeEffects(w, *this);

    w.Key("tray");
    w.StartArray();
    for (int k = 0; k < 3; ++k) {
        const BlockMode* p = tray[k].get();
        if (!p) {
            w.Null();
            continue;
        }
        w.StartObject();
        w.Key("slot");
        w.Int(k);
        w.Key("shape");
        w.Int(p->shapeIndex);
        w.Key("rotation");
        w.Int(pieceAngle(p));
        w.Key("greyed");
        w.Bool(p->disabled);
        w.Key("star");
        w.Bool(tray.star(static_cast<size_t>(k)));
        w.Key("x");
        w.Double(tray.home(static_cast<size_t>(k)).x);
        w.Key("y");
        w.Double(tray.home(static_cast<size_t>(k)).y);
        w.EndObject();
    }
    w.EndArray();

    w.Key("score");
    w.Int(scores.current());
    w.Key("bestScore");
    w.Int(scores.best());
    w.Key("props");
    w.StartObject();
    w.Key("hammer");
    w.Int(props.hammer);
    w.Key("rotate");
    w.Int(props.rotate);
    w.Key("bomb");
    w.Int(props.bomb);
    w.Key("hammerMode");
    w.Bool(props.striking());
    w.Key("rotateMode");
    w.Bool(props.rotating());
    w.EndObject();
    w.Key("progress");
    w.StartObject();
    w.Key("value");
    w.Int(boxes.progress);
    w.Key("stage");
    w.Int(boxes.progressInterval);
    w.Key("max");
    w.Int(classic::maxProgress(boxes.progressInterval));
    w.Key("twoBoxes");
    w.Bool(boxes.twoBoxes);
    w.EndObject();
    w.Key("boxes");
    w.StartArray();
    puzzle::writeBoxJson(w, boxes.firstBox);
    puzzle::writeBoxJson(w, boxes.secondBox);
    w.EndArray();
    w.Key("pileBox");
    puzzle::writeBoxJson(w, boxes.leftBox);
    w.Key("pile");
    w.Int(boxes.totalBoxes);
    w.Key("busy");
    w.Bool(round.busy());
    w.Key("reviveAvailable");
    w.Bool(round.reviveAvailable);
    w.Key("teachStep");
    w.Int(lessons.step());
    w.Key("roundsPlayed");
    w.Int(round.roundsPlayed);
    w.Key("dialogs");
    w.StartArray();
    if (uiRoot) {
        for (ui::Window* win : uiRoot->windows()) {
            ui::Component* content = win->contentPane();
            w.String(content ? content->itemName().c_str() : "");
        }
    }
    w.EndArray();
    w.EndObject();
    return buf.GetString();
}
