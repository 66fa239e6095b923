#include "interface/Menus.h"

namespace pelra {

void Menus::Init() {}

void Menus::DrawLogo() {}

void Menus::DrawMainMenu() {}

void Menus::DrawLoadMenu() {}

void Menus::DrawNewGameMenu() {}

void Menus::DrawQuitQuestion() {}

void Menus::Shutdown() {}

}  // namespace pelra
