// Scaffold: every function here is still to be written (marked UNWRITTEN).
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "classic/game_scene.h"

void GameScene::bindItems() { /* UNWRITTEN */ }
void GameScene::updateItems() { /* UNWRITTEN */ }
void GameScene::starUseHammer() { /* UNWRITTEN */ }
void GameScene::startUseRot() { /* UNWRITTEN */ }
void GameScene::onUseRot(bool consume) { /* UNWRITTEN */ }
void GameScene::resetRotations() { /* UNWRITTEN */ }
void GameScene::startUseBomb() { /* UNWRITTEN */ }
void GameScene::onUseBomb() { /* UNWRITTEN */ }
void GameScene::trackRewardVideo() { /* UNWRITTEN */ }
void GameScene::onHammerClick() { /* UNWRITTEN */ }
void GameScene::onRotateClick() { /* UNWRITTEN */ }
void GameScene::turnPiece(int slot) { /* UNWRITTEN */ }
