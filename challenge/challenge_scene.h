// ChallengeScene: the challenge mode. One engine scene with its own 14 x 8
// board of cell views and overlay cells, one current piece and a preview of
// the next, its score, bar, boxes, pile, props, dialogs and saved state. It
// shares no object with the classic scene; the rules it plays by are the
// plain functions of board_rules.h and progress_rules.h, and the stored state
// is read and written through saved_state.h.
//
// The scene's behaviour is split into one file per concern; this header is
// the whole interface and state. Each group below names its file:
//   challenge_scene.cpp  assembly (init, bindBoard, the piece supply, listeners)
//   drag.cpp             the sideways drag, the landing preview, the placement
//                        cycle (landing, row clearing, bottom drop, game over)
//   scoring.cpp          score, best score, the bar, boxes and the pile
//   props.cpp            rotate, bomb and coloured ball
//   game_flow.cpp        start, reset, loss, revive, dying, game over, pause, teaching
//   saving.cpp           backupData / restoreData and the board and pieces texts
//   box_dialog.cpp       the box dialog and the reward flights
//   script_commands.cpp  the script command "shoot COL"
//   dump.cpp             the scene's state for automation (script "dump")
//
// Owned parts with their own state:
//   puzzle/board_cells.h  `board`: the board's cell views and their overlay cells
//   piece_supply.h        `supply`: the current piece in its slot and the next one
//   held_piece.h          `drag`: the touch holding the piece, lifted, the preview
//   drag_tuning.h         how the carried piece follows the finger
//   bar_boxes.h           `bar`: the bar, its stage, its boxes, the pile, the first-box offer
//   puzzle/box_bar.h      `boxBar`: the bar, its box buttons and the pile on screen, their clicks
//   prop_counts.h         `props`: bombs, coloured balls, a ball on its way
//   round_state.h         `scores`: score and best; `round`: lost, lesson, revive
//   puzzle/popup_windows.h  `popupWindows`: the scene's popup windows
// A concern reaches another's part only through that part's queries
// (supply.current(), drag.lifted(), drag.preview(), bar.fill(), ...) or a
// named change of the concern that owns it (endDrag(), grantProp(),
// bindProps(), addScore()); the fields of the plain parts are public for
// their own concern, saving, the automation dump and the tests' set-ups.
//
// Coordinates: UI positions (y-down) of the main component unless a name says
// world (y-up). Cell (r, c) is centred at boardOrigin + (63 c, 63 r).
//
// Main thread only. Callbacks that can outlive the scene (tweens, actions,
// dialog handlers, reward listeners) are bound to the scene or a node under
// it, or check a Weak<ChallengeScene>.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene_commands.h"
#include "challenge/rules/board_rules.h"
#include "platform/engine/scene.h"
#include "platform/ui/component.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/root.h"
#include "platform/ui/tween.h"
#include "platform/ui/window.h"
#include "challenge/bar_boxes.h"
#include "challenge/held_piece.h"
#include "challenge/piece_supply.h"
#include "challenge/prop_counts.h"
#include "challenge/round_state.h"
#include "puzzle/block.h"
#include "puzzle/block_mode.h"
#include "puzzle/board_cells.h"
#include "puzzle/box_bar.h"
#include "puzzle/box_impl.h"
#include "puzzle/popup_windows.h"

class ChallengeScene : public engine::Scene {
public:
    static constexpr int kRows = puzzle::kRows, kCols = puzzle::kCols;
    static constexpr float kPitch = puzzle::kPitch;
    template <class T>
    using Grid = puzzle::Grid<T>;

    // ================= Assembly and piece supply (challenge_scene.cpp) =================
    static engine::Ref<ChallengeScene> create();
    bool init() override;
    ~ChallengeScene() override;
    void bindBoard();
    // Refills the supply; `then` runs once the new next piece has appeared.
    // Does nothing (and never runs `then`) while there is a current piece.
    void createModes(std::function<void()> then);
    bool isEmptyCell(int r, int c) const { return board.at(r, c)->isDropped(); }
    // The director's running scene when it is a challenge scene, else null.
    static ChallengeScene* current();
    // Replaces the running scene with a new challenge scene (false when it
    // cannot be made).
    static bool open();
    // How "n187" goes back to the classic mode (the application sets it; this
    // mode knows nothing of the other one). Empty: the button does nothing.
    static void setClassicOpener(std::function<void()> open);
    // Opens the classic mode through the opener; false when there is none.
    static bool openClassic();

    engine::Ref<ui::Root> uiRoot;
    engine::Ref<ui::Component> mainView;  // component "main_new"
    engine::Vec2 boardOrigin;
    BoardCells board;  // the board's cell views and the overlay cell over each
    challenge::PieceSupply supply;  // the current piece and the next one
    int32_t teachIndexAtStart = 0;

    // ================= Drag and placement (drag.cpp) =================
    void bindModes();
    void checkIsIn();
    bool checkCanIn(int col, int angle) const;
    void cancelTip();
    void setModeToMap(std::function<void()> then);
    void checkDisLines(std::function<void()> then);
    void checkBootomDrop(std::function<void()> then);
    void runXiaochuAni(int row, int col, int angle);
    void checkGameOver();
    // The placement cycle from setModeToMap to the game-over test.
    void runPlacementCycle();
    // Ends a drag in progress: the preview goes, the hint stops blinking and
    // the piece (if any) goes back to its slot.
    void endDrag();
    // The board as the rules read it: the colour of every occupied cell.
    puzzle::Board boardState() const;
    // The rotation the current piece lands in: the end of a turn that is
    // still running, else the piece's rotation (whole degrees, 0..359).
    int pieceAngle() const;
    // The entry column under the current piece's first cell, from where the
    // piece is and the rotation it lands in (may be off the board).
    int entryColumn() const;
    // The sideways offset of the current piece's first cell from its origin
    // at full size, turned by `angle`.
    float firstCellOffset(int angle) const;
    // How far (screen units, whole) a finger that took the piece from its
    // slot moves sideways for the first cell, turned by `angle`, to enter
    // column `col`.
    float aimTravel(int col, int angle) const;
    // For the keyboard: where a finger takes the piece (the slot's centre,
    // screen units), and the finger's x that aims the current piece, turned
    // by `angle`, at each column it can lie in, left to right.
    engine::Vec2 grabPoint() const;
    std::vector<float> aimPoints(int angle) const;
    // The script command "shoot COL" (script_commands.cpp).
    void shootCommand(engine::SceneCommand& command);
    void onTouchBegin(ui::TouchEvent& e);
    void onTouchMove(ui::TouchEvent& e);
    void onTouchEnd(ui::TouchEvent& e);

    challenge::HeldPiece drag;  // the touch holding the piece, lifted, the preview

    // ================= Score, bar, boxes, pile (scoring.cpp) =================
    void addScore(int points);
    void bindScore();
    void addProgress(int points);
    int getMaxProgress() const;
    void bindProgress();
    void updateProgressBox();
    void updateBoxStatus(ui::Object* button, const BoxImpl& box);
    void updateTotalBoxCount();
    void flyBox(engine::Vec2 worldPos);
    void showFirstBoxGuide(ui::Object* button);
    // This mode's part of the bar: its stage rules, the lost game's lock, its
    // box dialog and its kind of boxes.
    puzzle::BoxBarMode boxBarMode();

    challenge::Scores scores;  // score and best
    challenge::BarAndBoxes bar;  // the bar, its boxes, the pile, the first-box offer
    // The bar "n4", the box buttons "n33", "n32", "n34" and the pile on screen.
    puzzle::BoxBar boxBar{*this, mainView, bar, boxBarMode()};

    // ================= Props (props.cpp) =================
    void bindProps();
    void onRotateClick();
    void onBallClick();
    void onBombClick();
    void onUsePropColoredBall();
    // After a bomb: the turn's save, and the game-over test when no prop can
    // help any more (no bomb, no ball, no video for either).
    void checkStuck();

    challenge::PropCounts props;  // bombs, balls, a ball on its way
    engine::Ref<ui::Tween> turnTween;

    // ================= Game flow (game_flow.cpp) =================
    void startGame();
    void resetData();
    void restartGame();
    void onPreDead();
    void showDying(std::function<void()> then);
    void showRevive(bool viaInterstitial);
    void revive();
    void showGameOver();
    void showGameOver_(bool);
    void showPause();
    void runTeach();
    // A modal, full-screen popup of component `component` of "tessra", not
    // shown yet (popupWindows holds it while it is on screen). `onClose` runs
    // when its "close" button closes it.
    engine::Ref<ui::Window> createPopupWindow(const std::string& component,
                                              std::function<void()> onClose);

    challenge::ChallengeRound round;  // lost, the lesson, the revive
    puzzle::PopupWindows popupWindows{*this};

    // ================= Saving (saving.cpp) =================
    void backupData();
    // The save point after a completed turn (a placement with its clears and
    // drop, a bomb, a coloured ball, a box's props, a revive): backupData()
    // at the next frame, once however many ask in a frame.
    void saveAfterTurn();
    void backupGameBoard();
    void restoreData();
    void restoreGameBoard();

    // ================= Box dialog (box_dialog.cpp) =================
    void openBox(std::function<void(bool)> onResult, BoxImpl box, int singleReward, bool pileBox);
    void openBoxAni(std::function<void()> then);
    // The icons' flight to their button; the props were granted already, the
    // button's count follows when the last icon lands.
    void flyPropAni(int prop, int amount);
    // Adds a box reward to its count (prop 3 bombs, anything else balls).
    void grantProp(int prop, int amount);

    // ================= Automation (dump.cpp) =================
    std::string dumpState() const;

    // Helpers.
    engine::Vec2 cellCenter(int r, int c) const {
        return puzzle::cellCenter(boardOrigin, r, c);
    }
    static void track(const std::string& event);

protected:
    ChallengeScene();

private:
    // The steps of init, in order: the screen and the shape catalogue; the
    // board, the pieces, the bindings and the saved game; the pause and
    // mode buttons; the splash (and a first visit's lesson after it); the
    // save-point, back-key and automation listeners.
    bool buildScreen();
    bool assembleGame();
    void bindButtons();
    void playSplash();
    void listen();

    bool assembled_ = false;
};
