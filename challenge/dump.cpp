// The challenge scene's state as JSON, for scripts and outside programs that
// play the mode: the board and where it is on screen, the two pieces, the
// landing preview, score, bar, boxes, pile, props and the flags of the game.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "challenge/challenge_scene.h"
#include "puzzle/board_json.h"
#include "puzzle/box_json.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writePiece(Writer& w, const char* key, const BlockMode* p, int angle) {
    w.Key(key);
    if (!p) {
        w.Null();
        return;
    }
    w.StartObject();
    w.Key("shape");
    w.Int(p->shapeIndex);
    w.Key("rotation");
    w.Int(angle);
    w.Key("position");
    w.StartArray();
    w.Double(p->x());
    w.Double(p->y());
    w.EndArray();
    w.Key("scale");
    w.Double(p->scaleX());
    w.Key("visible");
    w.Bool(p->visible());
    w.EndObject();
}

}  // namespace

std::string ChallengeScene::dumpState() const {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("scene");
    w.String("challenge");
    // The board's place on screen: the centre of cell (0, 0) in screen design
    // units and the pitch, so an outside program can aim at any column.
    puzzle::writeBoardPlace(w, mainView->localToGlobal(boardOrigin));
    // Rows top first: '#' occupied, '~' landing preview, '.' empty.
    w.Key("board");
    w.StartArray();
    for (int r = 0; r < kRows; ++r) {
        std::string row;
        for (int c = 0; c < kCols; ++c) {
            const Block& b = *board.at(r, c);
            row += b.isDropped() ? '#' : b.isShadow() ? '~' : '.';
        }
        w.String(row.c_str());
    }
    w.EndArray();
    const engine::Vec2 home = mainView->localToGlobal(supply.home());
    w.Key("currentHome");
    w.StartArray();
    w.Double(home.x);
    w.Double(home.y);
    w.EndArray();
    writePiece(w, "current", supply.current(), pieceAngle());
    writePiece(w, "next", supply.next(), supply.next() ? static_cast<int>(supply.next()->rotation()) : 0);
    w.Key("preview");
    w.StartArray();
    for (const Block* b : drag.preview()) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                if (board.at(r, c) == b) {
                    w.StartArray();
                    w.Int(r);
                    w.Int(c);
                    w.EndArray();
                }
    }
    w.EndArray();
    w.Key("score");
    w.Int(scores.score);
    w.Key("best");
    w.Int(scores.bestScore);
    w.Key("progress");
    w.StartObject();
    w.Key("value");
    w.Int(bar.progress);
    w.Key("stage");
    w.Int(bar.progressInterval);
    w.Key("max");
    w.Int(getMaxProgress());
    w.Key("twoBoxes");
    w.Bool(bar.twoBoxes);
    w.Key("firstBox");
    puzzle::writeBoxJson(w, bar.firstBox);
    w.Key("secondBox");
    puzzle::writeBoxJson(w, bar.secondBox);
    w.EndObject();
    w.Key("pile");
    w.Int(bar.totalBoxes);
    w.Key("pileBox");
    puzzle::writeBoxJson(w, bar.leftBox);
    w.Key("firstBoxGuide");
    w.Bool(bar.firstBoxGuide);
    w.Key("bombs");
    w.Int(props.bombCount);
    w.Key("balls");
    w.Int(props.coloredBallCount);
    w.Key("ballRunning");
    w.Bool(props.ballEffectRunning);
    w.Key("dead");
    w.Bool(round.dead);
    w.Key("teaching");
    w.Bool(round.teaching);
    w.Key("lifted");
    w.Bool(drag.lifted());
    w.Key("dragging");
    w.Bool(drag.dragging());
    w.Key("reviveAvailable");
    w.Bool(round.reviveAvailable);
    w.Key("dialogs");
    w.StartArray();
    for (const auto& p : popupWindows.windows())
        if (p->isShowing()) w.String(p->name().c_str());
    w.EndArray();
    w.EndObject();
    return buf.GetString();
}
