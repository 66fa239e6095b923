#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace pelra::platform {

class Dialogs;

enum class WindowMessage { None, Handled, Quit };

// A rectangle of the drawable area in pixels, counted from the bottom left as
// OpenGL counts.
struct ViewRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ViewRect&) const = default;
};

// The largest centred rectangle of the picture's shape inside the drawable
// area; the rest are the black bars. A picture without a size fills the area.
ViewRect FitPicture(int drawableWidth, int drawableHeight, int pictureWidth, int pictureHeight);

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
    // Desktop-sized, with no mode switch, unless the window was opened with one.
    void ToggleFullscreen() override;

    bool fullscreen = false;

private:
    bool SwitchDisplayMode(int width, int height, int bits);
    bool Fail(const std::string& text);
    void CoverScreen();
    void RestoreWindowedPlace();
    void FitView();
    void ClearBars();

    Dialogs& dialogs;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool videoStarted = false;
    bool active = true;
    // The size the window was opened with: the picture keeps its shape.
    int pictureWidth = 0, pictureHeight = 0;
    // The window's place before it went full screen, to come back to.
    int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
    std::uint32_t fullscreenFlags = 0;
    ViewRect view;
};

// Viewport (and, when bars are left, scissor) on the picture's rectangle of
// the drawable area, a 45 degree perspective of the picture's shape from 0.1
// to 100 and an identity model-view matrix. Gives the rectangle.
ViewRect ResizeView(int drawableWidth, int drawableHeight, int pictureWidth, int pictureHeight);
// Base OpenGL state of a fresh context.
bool InitView();
// An OpenGL entry point of the current context, or null.
void* GlProcAddress(const char* name);
// True while an OpenGL context is current; GL calls need one.
bool GlContextCurrent();

}  // namespace pelra::platform
