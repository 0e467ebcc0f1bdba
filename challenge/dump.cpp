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

// Rows top first: '#' occupied, '~' landing preview, '.' empty; then the
// board's place on screen (the centre of cell (0, 0) in screen design units
// and the pitch), so an outside program can aim at any column.
void writeBoard(Writer& w, const ChallengeScene& s) {
    puzzle::writeBoardPlace(w, s.mainView->localToGlobal(s.boardOrigin));
    w.Key("board");
    w.StartArray();
    for (int r = 0; r < ChallengeScene::kRows; ++r) {
        std::string row;
        for (int c = 0; c < ChallengeScene::kCols; ++c) {
            const Block& b = *s.board.at(r, c);
            row += b.isDropped() ? '#' : b.isShadow() ? '~' : '.';
        }
        w.String(row.c_str());
    }
    w.EndArray();
}

// The two pieces, the current one's home and the cells of the landing
// preview as [row, column] pairs.
void writePieces(Writer& w, const ChallengeScene& s) {
    const engine::Vec2 home = s.mainView->localToGlobal(s.supply.home());
    w.Key("currentHome");
    w.StartArray();
    w.Double(home.x);
    w.Double(home.y);
    w.EndArray();
    const BlockMode* next = s.supply.next();
    writePiece(w, "current", s.supply.current(), s.pieceAngle());
    writePiece(w, "next", next, next ? static_cast<int>(next->rotation()) : 0);
    w.Key("preview");
    w.StartArray();
    for (const Block* b : s.drag.preview()) {
        for (int r = 0; r < ChallengeScene::kRows; ++r)
            for (int c = 0; c < ChallengeScene::kCols; ++c)
                if (s.board.at(r, c) == b) {
                    w.StartArray();
                    w.Int(r);
                    w.Int(c);
                    w.EndArray();
                }
    }
    w.EndArray();
}

// Score, the bar with its boxes, and the pile.
void writeProgress(Writer& w, const ChallengeScene& s) {
    w.Key("score");
    w.Int(s.scores.score);
    w.Key("best");
    w.Int(s.scores.bestScore);
    w.Key("progress");
    w.StartObject();
    w.Key("value");
    w.Int(s.bar.progress);
    w.Key("stage");
    w.Int(s.bar.progressInterval);
    w.Key("max");
    w.Int(s.getMaxProgress());
    w.Key("twoBoxes");
    w.Bool(s.bar.twoBoxes);
    w.Key("firstBox");
    puzzle::writeBoxJson(w, s.bar.firstBox);
    w.Key("secondBox");
    puzzle::writeBoxJson(w, s.bar.secondBox);
    w.EndObject();
    w.Key("pile");
    w.Int(s.bar.totalBoxes);
    w.Key("pileBox");
    puzzle::writeBoxJson(w, s.bar.leftBox);
    w.Key("firstBoxGuide");
    w.Bool(s.bar.firstBoxGuide);
}

// The props, the flags of the round and the drag, and the dialogs showing.
void writeFlow(Writer& w, const ChallengeScene& s) {
    w.Key("bombs");
    w.Int(s.props.bombCount);
    w.Key("balls");
    w.Int(s.props.coloredBallCount);
    w.Key("ballRunning");
    w.Bool(s.props.ballEffectRunning);
    w.Key("dead");
    w.Bool(s.round.dead);
    w.Key("teaching");
    w.Bool(s.round.teaching);
    w.Key("lifted");
    w.Bool(s.drag.lifted());
    w.Key("dragging");
    w.Bool(s.drag.dragging());
    w.Key("reviveAvailable");
    w.Bool(s.round.reviveAvailable);
    w.Key("dialogs");
    w.StartArray();
    for (const auto& p : s.popupWindows.windows())
        if (p->isShowing()) w.String(p->name().c_str());
    w.EndArray();
}

}  // namespace

std::string ChallengeScene::dumpState() const {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("scene");
    w.String("challenge");
    writeBoard(w, *this);
    writePieces(w, *this);
    writeProgress(w, *this);
    writeFlow(w, *this);
    w.EndObject();
    return buf.GetString();
}
