// The classic scene's state as JSON, for scripts and outside programs that
// play the game: the board, the tray, scores, props, progress, boxes, the
// pile, the flags of the game flow and the open dialogs.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "classic/game_scene.h"
#include "classic/rules/progress.h"
#include "puzzle/box_json.h"

namespace {

const char* cellState(const Block& b) {
    if (b.isDropped()) return "occupied";
    if (b.colour == b.tipColor) return "hint";
    if (b.isShadow()) return "shadow";
    return "empty";
}

}  // namespace

std::string GameScene::dumpState() const {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("scene");
    w.String("classic");

    // Where the board is: the centre of cell (0, 0) in screen design units and
    // the cell pitch, so an outside program can aim at any cell.
    w.Key("boardOrigin");
    w.StartArray();
    w.Double(boardOrigin.x);
    w.Double(boardOrigin.y);
    w.EndArray();
    w.Key("pitch");
    w.Double(kPitch);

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
    w.StartArray();
    for (int r = 0; r < kRows; ++r) {
        w.StartArray();
        for (int c = 0; c < kCols; ++c) {
            w.StartObject();
            w.Key("colour");
            w.Int(cellAt(r, c)->colour);
            w.Key("state");
            w.String(cellState(*cellAt(r, c)));
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndArray();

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
        w.Key("x");
        w.Double(tray.home(static_cast<size_t>(k)).x);
        w.Key("y");
        w.Double(tray.home(static_cast<size_t>(k)).y);
        w.EndObject();
    }
    w.EndArray();

    w.Key("score");
    w.Int(scores.score);
    w.Key("bestScore");
    w.Int(scores.bestScore);
    w.Key("props");
    w.StartObject();
    w.Key("hammer");
    w.Int(props.hammer);
    w.Key("rotate");
    w.Int(props.rotate);
    w.Key("bomb");
    w.Int(props.bomb);
    w.Key("hammerMode");
    w.Bool(props.hammerMode);
    w.Key("rotateMode");
    w.Bool(props.rotateMode);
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
    w.Bool(round.busy);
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
