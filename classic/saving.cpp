// Scaffold: every function here is still to be written (marked UNWRITTEN).
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "classic/game_scene.h"

void GameScene::saveGameData() { /* UNWRITTEN */ }
void GameScene::saveBoard() { /* UNWRITTEN */ }
void GameScene::restoreGameData() { /* UNWRITTEN */ }
void GameScene::restoreBoard() { /* UNWRITTEN */ }
void GameScene::getPreBestScore() { /* UNWRITTEN */ }
