// Scaffold: every function here is still to be written (marked UNWRITTEN).
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "classic/game_scene.h"

void GameScene::createTeachMask() { /* UNWRITTEN */ }
void GameScene::updateTeachMask(int type) { /* UNWRITTEN */ }
void GameScene::onTeach() { /* UNWRITTEN */ }
void GameScene::startTeachHandAni() { /* UNWRITTEN */ }
