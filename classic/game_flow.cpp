// Scaffold: every function here is still to be written (marked UNWRITTEN).
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "classic/game_scene.h"

void GameScene::startGame() { /* UNWRITTEN */ }
void GameScene::resetData() { /* UNWRITTEN */ }
void GameScene::restartGame() { /* UNWRITTEN */ }
void GameScene::dead() { /* UNWRITTEN */ }
void GameScene::showDying(std::function<void()> then) { /* UNWRITTEN */ }
void GameScene::showRevive(bool viaInterstitial) { /* UNWRITTEN */ }
void GameScene::revive() { /* UNWRITTEN */ }
engine::Ref<ui::Window> GameScene::createPopupWindow(const std::string& package, const std::string& component, std::function<void()> onClose, bool keep) { /* UNWRITTEN */ return nullptr; }
