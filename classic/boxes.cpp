// Scaffold: every function here is still to be written (marked UNWRITTEN).
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "classic/game_scene.h"

void GameScene::addProgress(int points) { /* UNWRITTEN */ }
void GameScene::bindProgress() { /* UNWRITTEN */ }
void GameScene::updateProgressBox() { /* UNWRITTEN */ }
void GameScene::updateBoxStatus(ui::Object* button, BoxImpl box) { /* UNWRITTEN */ }
int GameScene::getMaxProgress() { /* UNWRITTEN */ return 0; }
void GameScene::updateTotalBoxCount() { /* UNWRITTEN */ }
void GameScene::flyBox(engine::Vec2 worldPos) { /* UNWRITTEN */ }
void GameScene::showFirstBoxGuide(ui::Object* button) { /* UNWRITTEN */ }
void GameScene::onBoxClick(int which) { /* UNWRITTEN */ }
void GameScene::onPileClick() { /* UNWRITTEN */ }
