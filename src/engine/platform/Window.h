#pragma once

#include <string>

struct SDL_Window;

namespace pelra::platform {

class Dialogs;

enum class WindowMessage { None, Handled, Quit };

// The game window with its OpenGL context, as the main loop sees it.
class Window {
public:
    virtual ~Window() = default;
    // True while the window is not minimised; frames run only then.
    virtual bool Active() const = 0;
    // Takes and handles one waiting message, if there is one.
    virtual WindowMessage NextMessage() = 0;
    // Blocks until a message is waiting.
    virtual void WaitMessage() = 0;
    virtual void ClearBuffers() = 0;
    virtual void SwapBuffers() = 0;
    virtual void ShowCursor(bool visible) = 0;
    // Size of the drawable area in pixels.
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    // Between window and full screen; the player asks for it with Alt+Return.
    virtual void ToggleFullscreen() {}
};

// The SDL window and OpenGL compatibility context.
class SdlWindow : public Window {
public:
    explicit SdlWindow(Dialogs& dialogs) : dialogs(dialogs) {}
    ~SdlWindow() override;

    bool OpenWindow(const std::string& title, int width, int height, int bits, bool fullscreen);
    // Safe on a partly opened window.
    void CloseWindow();

    bool Active() const override { return active; }
    WindowMessage NextMessage() override;
    void WaitMessage() override;
    void ClearBuffers() override;
    void SwapBuffers() override;
    void ShowCursor(bool visible) override;
    int DrawableWidth() const override;
    int DrawableHeight() const override;

    bool fullscreen = false;

private:
    bool SwitchDisplayMode(int width, int height, int bits);
    bool Fail(const std::string& text);

    Dialogs& dialogs;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool videoStarted = false;
    bool active = true;
};

// Viewport on the whole client area (a height of 0 counts as 1), a 45 degree
// perspective from 0.1 to 100 and an identity model-view matrix.
void ResizeView(int width, int height);
// Base OpenGL state of a fresh context.
bool InitView();
// An OpenGL entry point of the current context, or null.
void* GlProcAddress(const char* name);
// True while an OpenGL context is current; GL calls need one.
bool GlContextCurrent();

}  // namespace pelra::platform
