// Scaffold: every function here is still to be written (marked UNWRITTEN).
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "classic/game_scene.h"

void GameScene::showGameOver() { /* UNWRITTEN */ }
void GameScene::showGameOver_(bool offerRating) { /* UNWRITTEN */ }
void GameScene::bindPause() { /* UNWRITTEN */ }
void GameScene::bindSoundToggle(ui::Button* toggle) { /* UNWRITTEN */ }
