// Scaffold: every function here is still to be written (marked UNWRITTEN).
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "classic/game_scene.h"

void GameScene::produceModes() { /* UNWRITTEN */ }
int8_t GameScene::selectMode(bool help) { /* UNWRITTEN */ return 0; }
MoveResult GameScene::tryMove(int shape) { /* UNWRITTEN */ return {}; }
int GameScene::tryMove_(int shape, int row, int col, bool mark, bool apply) { /* UNWRITTEN */ return 0; }
void GameScene::cancelMove_(int shape, int row, int col) { /* UNWRITTEN */ }
int GameScene::evalRow(int r) { /* UNWRITTEN */ return 0; }
int GameScene::evalCol(int c) { /* UNWRITTEN */ return 0; }
void GameScene::createMode(char slot, char shape, bool star) { /* UNWRITTEN */ }
bool GameScene::createStar() { /* UNWRITTEN */ return false; }
void GameScene::checkModes() { /* UNWRITTEN */ }
void GameScene::copyBoardToSimGrid() { /* UNWRITTEN */ }
