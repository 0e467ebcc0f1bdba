// Scaffold: every function here is still to be written (marked UNWRITTEN).
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "classic/game_scene.h"

void GameScene::openBox(std::function<void(bool)> onResult, BoxImpl box, int singleReward, bool pileBox) { /* UNWRITTEN */ }
void GameScene::openBoxAni(std::function<void()> then) { /* UNWRITTEN */ }
void GameScene::flyPropAni(int prop, int amount) { /* UNWRITTEN */ }
