#pragma once

namespace pelra {

class Engine;
class Renderer;

// The logo screen, the main, load and new-game menus and the quit question.
class Menus {
public:
    Engine* engine = nullptr;
    Renderer* renderer = nullptr;

    void Init();
    void DrawLogo();
    void DrawMainMenu();
    void DrawLoadMenu();
    void DrawNewGameMenu();
    void DrawQuitQuestion();
    void Shutdown();
};

}  // namespace pelra
