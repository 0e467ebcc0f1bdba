// GameScene: the classic mode. One engine scene that owns the 14 x 8 board of
// cell views and overlay cells, the tray of three pieces, the score, the
// props, the reward boxes and every dialog of the mode.
//
// The scene's behaviour is split into one file per concern; this header is
// the whole interface and state. Each group below names its file:
//   game_scene.cpp  assembly (init, bindBoard, destruction, listeners)
//   drag.cpp        dragging, preview, snapping and placement
//   clearing.cpp    line clearing, clear effects, gravity
//   generation.cpp  tray generation and the re-examination of the tray
//   scoring.cpp     points, praise, score pop-ups, best score
//   props.cpp       hammer, rotate and (unused here) bomb
//   boxes.cpp       progress bar, reward boxes, the pile
//   game_flow.cpp   game start, reset, loss, revive, dying, popup windows
//   saving.cpp      save and restore, the one-time import of the old record
//   tutorial.cpp    the three lessons, mask and hand
//   rating.cpp      the rating dialog
//   box_dialog.cpp  the box opening dialog and reward animations
//   game_over.cpp   game-over screen, pause dialog, sound toggle
//   dump.cpp        the scene's state for automation (script "dump")
//   script_commands.cpp  the script commands "place" and "fits"
//
// Owned parts with their own state and store entries:
//   puzzle/board_cells.h  `boardCells`: the board's cell views and their overlay cells
//   round_state.h      `round`: lost or playing, the revive, the start time, games started
//   tray_dealing.h     `dealing`: what tray making keeps between trays, its saved counters
//   tray_pieces.h      `tray`: the three slots, their pieces, holders, home positions, stars
//   piece_drag.h       `drag`: the held piece, its target, the last drop, the hint cells
//   score_keeper.h     `scores`: score, best, pending points, data-store slots 1 and 2
//   props_inventory.h  `props`: prop counts, the armed mode, data-store props 1 and 2
//   box_progress.h     `boxes`: the progress bar, its boxes, the pile, the guide flag
//   puzzle/box_bar.h   `boxBar`: the bar, its box buttons and the pile on screen, their clicks
//   lesson_state.h     `lessons`: the tutorial's running lesson and its mask
//   drag_tuning.h      how a carried piece follows the finger
//   puzzle/popup_windows.h  `popupWindows`: the scene's popup windows
// A concern reaches another's part only through that part's members (queries
// such as round.busy(), drag.active(), props.rotating(), scores.current(), and
// named changes such as scores.finishGame()); the fields of the plain parts are
// public for their own concern, the automation dump and the tests' set-ups.
// The tutorial reaches the other concerns only through `tutorial` (its hooks).
// The rules (where a piece fits, full lines, points, the tray, the revive,
// the bar's boxes) are in puzzle/board.h and classic/rules/: the scene hands
// them its board (`boardState`) and tray (`trayState`) and shows the result.
//
// Coordinates: UI positions (y-down) unless a name says world (y-up).
// Board cell (r, c), r = 0..13 from the top, c = 0..7 from the left, is
// centred at boardOrigin + (63 c, 63 r).
//
// State is public so the scene's tests and the automation dump can read it;
// only the scene's own operations change it. Everything runs on the engine's
// main thread; host results arrive there through the host bridge.
//
// Lifetime: the scene owns its cells (Block), its tray pieces while they are
// in the tray, and its popup windows while they are shown; UI objects are
// owned by the UI tree. Callbacks that outlive a moment (tweens, actions,
// delayed calls, dialog handlers, reward listeners) are bound to the scene
// or to a UI object, or check a Weak<GameScene>, so a destroyed scene is never
// called back.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classic/rules/sim_grid.h"
#include "classic/box_progress.h"
#include "classic/lesson_state.h"
#include "classic/piece_drag.h"
#include "classic/props_inventory.h"
#include "classic/round_state.h"
#include "classic/score_keeper.h"
#include "classic/tray_dealing.h"
#include "classic/tray_pieces.h"
#include "classic/rules/tray_check.h"
#include "platform/engine/draw_node.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite.h"
#include "platform/engine/piece_aim.h"
#include "platform/engine/scene_commands.h"
#include "platform/ui/button.h"
#include "platform/ui/component.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/root.h"
#include "platform/ui/window.h"
#include "puzzle/block.h"
#include "puzzle/block_mode.h"
#include "puzzle/board.h"
#include "puzzle/board_cells.h"
#include "puzzle/box_bar.h"
#include "puzzle/box_impl.h"
#include "puzzle/popup_windows.h"
#include "puzzle/revive_offer.h"

class GameScene : public engine::Scene {
public:
    static constexpr int kRows = puzzle::kRows, kCols = puzzle::kCols;
    static constexpr float kPitch = puzzle::kPitch;
    template <class T>
    using Grid = puzzle::Grid<T>;

    // ================= Assembly (game_scene.cpp) =================
    static engine::Ref<GameScene> create();
    // create(); the argument has no effect.
    static engine::Ref<GameScene> getGameScene(bool);
    bool init() override;
    ~GameScene() override;
    void bindBoard();
    // The mode-switch button "n181": hidden, unless a way into the challenge
    // mode is offered (challengeOffered); then a click on it opens that mode.
    void updateModernIcon(bool);
    // How "n181" and the game-over screen's invitation open the challenge
    // mode (the application sets it; the classic scene knows nothing of the
    // other mode). Empty: no way in.
    static void setChallengeOpener(std::function<void()> open);
    // A way in is offered: an opener is installed and the remote switch
    // "challenge_entry" is on.
    static bool challengeOffered();
    // Opens the challenge mode through the opener; false when there is none.
    static bool openChallenge();
    // The director's running scene when it is a classic scene, else null.
    static GameScene* current();

    engine::Ref<ui::Root> uiRoot;
    engine::Ref<ui::Component> mainView;  // component "main"
    engine::Vec2 boardOrigin;             // centre of cell (0, 0)
    engine::Size boardSize;
    engine::Vec2 scoreAnchor;  // centre of "n2", world coordinates
    BoardCells boardCells;  // the board's cell views and the overlay cell over each
    SimGrid simGrid;

    // ================= Drag, preview, placement (drag.cpp) =================
    void bindModes();
    static void rotate(int angle, int& row, int& col);
    bool checkIsIn();
    void setColorShadow();
    void clearColorShadow();
    bool checkDisLines();
    void setModeToMap();
    void cancelTips();
    // Adds the board cells `at` to the hint (shown by showHint).
    void addHint(const std::vector<puzzle::Cell>& at);
    // Shows the hint cells.
    void showHint();
    // The hint becomes the board cells `at`, shown.
    void showHintAt(const std::vector<puzzle::Cell>& at);
    // Colours the cells of a saved board (a negative colour leaves a cell as it is).
    void showSavedBoard(const puzzle::Grid<int>& colours);
    // The touch handlers installed on "n35".
    void onTrayTouchBegin(ui::TouchEvent& e);
    void onTrayTouchMove(ui::TouchEvent& e);
    void onTrayTouchEnd(ui::TouchEvent& e);
    // The rotation of a piece as the board logic reads it (truncated).
    static int pieceAngle(const BlockMode* piece);
    // The praise animation's file and the screen shake's action tag (the
    // dump reports both while they play).
    static constexpr const char* kPraiseFile = "good/good_e.json";
    static constexpr int kShakeTag = 2001;
    // The script commands "place SLOT ROW COL" and "fits SLOT"
    // (script_commands.cpp), and the tray piece a command names (null with
    // the command's error set when there is none).
    void placeCommand(engine::SceneCommand& command);
    void fitsCommand(engine::SceneCommand& command);
    BlockMode* commandPiece(engine::SceneCommand& command, int slot);
    // The keyboard's question "piece_aim" (platform/engine/piece_aim.h,
    // script_commands.cpp): the first cell a lifted piece goes to (the row
    // nearest the tray where it fits, else the board's middle), a wanted
    // cell kept so the whole piece is on the board, and the finger's travel.
    void aimPiece(engine::PieceAim& aim);
    // How far a finger that went down on a slot's piece moves for the
    // carried piece's first cell to sit on board cell (row, col): whole
    // units, as the drag counts them (script_commands.cpp).
    engine::Vec2 fingerTravel(size_t slot, int row, int col) const;
    // Whether the piece turned by angle fits at target (R, C); the covered
    // cells in shape order go to `covered` when given.
    bool fitsAt(const BlockMode* piece, int angle, int R, int C,
                std::vector<Block*>* covered = nullptr) const;
    // Calls fn on each board cell the dragged piece covers at the target, in
    // shape order, stopping at the first cell outside the board.
    void forEachTargetCell(const std::function<void(Block&, int colour)>& fn);

    TrayPieces tray;  // the three slots: pieces (null = used), holders, home positions
    PieceDrag drag;  // the held piece, its target, the last drop and the hint cells

    // ================= Clearing and gravity (clearing.cpp) =================
    bool checkDisLinesAndCleanUp(bool checkAfter);
    // Empties every board cell and its overlay cell.
    void clearBoard();
    void runXiaochuAni(int row, int col, int rotation);
    void dropItemWithGravity(int stage);
    float dropItemToBottom(const int& row, const int& col);
    // Shakes the main view 0.8 s and puts it back.
    void shakeScreen();

    // ================= Piece generation (generation.cpp) =================
    void produceModes();
    int8_t selectMode(bool help);
    MoveResult tryMove(int shape);
    int tryMove_(int shape, int row, int col, bool mark, bool apply);
    void cancelMove_(int shape, int row, int col);
    int evalRow(int r);
    int evalCol(int c);
    void createMode(char slot, char shape, bool star);
    // Takes the piece out of `slot` and deals `shape` there instead.
    void replacePiece(size_t slot, int shape);
    // Takes every piece out of the tray.
    void emptyTray();
    bool createStar();
    void checkModes();
    // simGrid = the board: 1 where a cell is occupied, 0 elsewhere.
    void copyBoardToSimGrid();
    // A data-store counter kept as decimal text ("simpleStrategy",
    // "freeVideo"); absent or unreadable reads as 0.
    static int storedCounter(const std::string& key);

    TrayDealing dealing;  // what tray making keeps between trays, and its saved counters

    // ================= Scoring (scoring.cpp) =================
    static int calScore(int lines);
    void onAddScore(int points, const engine::Vec2& pos, char, int linesTimes10);
    void updateScore();
    void bindScore();

    ScoreKeeper scores;  // score, best, pending points, the best at the game's start
    // The running counts of the score "n25" and the best "n24" (one each).
    engine::Ref<ui::Tween> scoreCount, bestCount;

    // ================= Props (props.cpp) =================
    void bindItems();
    void updateItems();
    // A box reward arriving: adds to the prop's count and shows it on its button.
    void receiveProp(int prop, int amount);
    void starUseHammer();
    void startUseRot();
    void onUseRot(bool consume);
    // Every tray piece turned back to 0, its running turn stopped, and the
    // tray examined again when one had been turned.
    void resetRotations();
    // Every tray piece turned back to 0 and its running turn stopped; true
    // when one had been turned.
    bool unturnPieces();
    void startUseBomb();
    void onUseBomb();
    void trackRewardVideo();
    void onHammerClick();
    void onRotateClick();
    // Turns a tray piece by 90 degrees (a tap while rotate mode is armed).
    void turnPiece(int slot);

    PropsInventory props;  // counts and the armed mode
    ui::Button* hammerButton = nullptr;  // "n19"
    ui::Button* rotateButton = nullptr;  // "n20"
    ui::Object* bombEffect = nullptr;    // "bomb_effect"
    // The running turn of each slot's piece (a disarm stops it).
    std::array<engine::Ref<ui::Tween>, 3> turnTweens;

    // ================= Progress and boxes (boxes.cpp) =================
    void addProgress(int points);
    void bindProgress();
    void updateProgressBox();
    void updateBoxStatus(ui::Object* button, BoxImpl box);
    int getMaxProgress();
    void updateTotalBoxCount();
    void flyBox(engine::Vec2 worldPos);
    void showFirstBoxGuide(ui::Object* button);
    // This mode's part of the bar: its stage rules, the lost game's lock, its
    // box dialog and the save after a box is taken.
    puzzle::BoxBarMode boxBarMode();

    BoxProgress boxes;  // the bar, its boxes, the pile and their store entries
    // The bar "n4", the box buttons "n33", "n32", "n34" and the pile on screen.
    puzzle::BoxBar boxBar{*this, mainView, boxes, boxBarMode()};

    // ================= Game flow (game_flow.cpp) =================
    void startGame();
    void resetData();
    void restartGame();
    void dead();
    void showDying(std::function<void()> then);
    void showRevive(bool viaInterstitial);
    void revive();
    // A modal, full-screen popup of package/component, not shown yet. The
    // scene keeps it while it is on screen and lets it go once it has left
    // (unless `keep`: the rating dialog is shown again and again).
    engine::Ref<ui::Window> createPopupWindow(const std::string& package,
                                              const std::string& component,
                                              std::function<void()> onClose, bool keep = false);
    // The scene's popup windows (those on screen or kept: popupWindows.windows()).
    puzzle::PopupWindows popupWindows{*this};

    RoundState round;  // lost or playing, the revive, the start time, games started
    // The latest revive dialog's state (its handlers share it).
    std::shared_ptr<puzzle::RevivePrompt> revivePrompt;

    // ================= Saving (saving.cpp) =================
    void saveGameData();
    void saveBoard();
    // The save point after a completed turn (a placement with its clears, a
    // hammer's falls, a box or the pile taken, a prop received, a revive, a
    // new game): saveGameData() at the next frame, once however many ask in
    // a frame, so the turn's whole outcome (a new tray, a loss) is in it.
    void saveAfterTurn();
    void restoreGameData();
    void restoreBoard();
    void getPreBestScore();

    int32_t legacyTeachState = 0;

    // ================= Tutorial (tutorial.cpp) =================
    // How the lessons reach the rest of the game: the other concerns ask these
    // hooks and never read the lesson state themselves. bindTutorial()
    // installs them; each answers "not mine" once the tutorial is over.
    struct TutorialHooks {
        // A lesson is running: points do not count, the pause button does nothing.
        std::function<bool()> lessonRunning;
        // The drop-target filter: whether a drop with the piece's first cell on
        // (row, col) is taken.
        std::function<bool(int row, int col)> acceptsDrop;
        // A lesson's piece was placed (and its lines cleared): the next lesson.
        std::function<void()> afterPlacement;
        // A prop button was clicked (1 hammer, 2 rotate): true when the lesson
        // has handled the click (or ignores it).
        std::function<bool(int prop)> propClicked;
        // A prop was used: true when the lesson took note of it (no analytics).
        std::function<bool(int prop)> propUsed;
        // The tray is due to be dealt / examined: true when the lesson did it.
        std::function<bool()> dealsTray;
        std::function<bool()> checksTray;
    };
    TutorialHooks tutorial;
    void bindTutorial();
    void createTeachMask();
    void updateTeachMask(int type);
    void onTeach();
    void startTeachHandAni();

    // Reads the lesson to begin with from the store ("teachIndex"; an older
    // version's finished tutorial, `legacyState` 4, counts as finished); an
    // unfinished tutorial starts over at the first lesson, on an empty game.
    void beginLessons(int32_t legacyState);

    LessonState lessons;  // the running lesson and the mask; only tutorial.cpp changes it

    // ================= Rating (rating.cpp) =================
    // Shows the rating dialog over `scene` (the game-over screen's offer).
    static void showRateUs(GameScene& scene);

    // ================= Box dialog (box_dialog.cpp) =================
    void openBox(std::function<void(bool)> onResult, BoxImpl box, int singleReward, bool pileBox);
    void openBoxAni(std::function<void()> then);
    void flyPropAni(int prop, int amount);

    // ================= Game over and pause (game_over.cpp) =================
    void showGameOver();
    void showGameOver_(bool offerRating);
    void bindPause();

    // ================= Automation (dump.cpp) =================
    // The scene's state as a JSON object (board, tray, score, props, ...).
    std::string dumpState() const;

    // Helpers shared by the concerns.
    Block* cellAt(int r, int c) const { return boardCells.at(r, c); }
    // The overlay cell over board cell (r, c) (the loss and revive effects).
    Block* overlayAt(int r, int c) const { return boardCells.overlayAt(r, c); }
    static bool insideBoard(int r, int c) { return puzzle::insideBoard(r, c); }
    // UI centre of board cell (r, c).
    engine::Vec2 cellCenter(int r, int c) const { return puzzle::cellCenter(boardOrigin, r, c); }
    // The board as the rules read it: the colour of every occupied cell
    // (with `shadows`, a shadow cell counts as occupied too: the drop preview).
    puzzle::Board boardState(bool shadows = false) const;
    // The tray as the rules read it: shape and whole-degree angle per slot.
    classic::Tray trayState() const;
    // The tray piece in `slot` (0 to 2), or null when the slot is used.
    BlockMode* pieceAt(size_t slot) const { return tray.at(slot); }
    // The holder ("n44", "n45", "n46") of tray slot `slot`, or null.
    ui::Object* slotHolder(size_t slot) const { return tray.holder(slot); }
    // The cell views of board cells.
    std::vector<Block*> blocksAt(const std::vector<puzzle::Cell>& at) const;
    // Board cell (r, c) shows the hint now (the hint is drag's: PieceDrag::showsHint).
    bool hintShownAt(int r, int c) const { return drag.showsHint(cellAt(r, c)); }
    // The centre of a main-view child in world coordinates (its display node's
    // origin converted to world plus half its size).
    engine::Vec2 worldCenterOf(const std::string& child) const;
    // Sends an analytics event with the default value "default,default".
    static void track(const std::string& event);

protected:
    GameScene();

private:
    engine::ListenerId backupListener_ = 0;
    engine::ListenerId keyListener_ = 0;
};
