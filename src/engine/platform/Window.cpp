/*
 * Opens an SDL window with an OpenGL compatibility context, either windowed or in a display mode
 * of the requested size, and keeps the picture at its own aspect inside whatever drawable size the
 * window has. FitPicture works out the centred rectangle, and ResizeView sets it as viewport and
 * scissor and resets the projection. FitView stores that rectangle, and ClearBars blacks out the
 * margins after each swap and resize. Each failure in OpenWindow closes what was opened so far and
 * shows a dialog. NextMessage handles one event per call and refits the view when the size
 * changes; ToggleFullscreen saves the windowed place and puts it back.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdint>

#include "engine/platform/Dialogs.h"

namespace pelra::platform {

namespace {

constexpr const char* openFailTitle = "ERROR";
constexpr const char* closeFailTitle = "SHUTDOWN ERROR";

// Colour channel sizes that make up the requested depth; no alpha.
void RequestPixelFormat(int bits) {
    // bits 8 gives 3/3/2, 16 gives 5/6/5, and 24 or 32 gives 8/8/8.
    int red = 8, green = 8, blue = 8;
    if (bits <= 8) {
        red = 3, green = 3, blue = 2;
    } else if (bits <= 16) {
        red = 5, green = 6, blue = 5;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

Uint32 PixelFormatForDepth(int bits) {
    // 16 or fewer bits gives RGB565, up to 24 gives RGB888, and above that ARGB8888.
    if (bits <= 16) return SDL_PIXELFORMAT_RGB565;
    if (bits <= 24) return SDL_PIXELFORMAT_RGB888;
    return SDL_PIXELFORMAT_ARGB8888;
}

// side * numerator / denominator to the nearest pixel, from one pixel up to
// limit, in 64 bits so that no display size overflows.
int ScaledSide(int side, int numerator, int denominator, int limit) {
    // Adding denominator / 2 rounds to nearest: side 1080 at 640/480 is (691200 + 240) / 480,
    // which gives 1440. The lower bound of 1 keeps a thin strip from becoming 0 wide.
    const std::int64_t scaled =
        (static_cast<std::int64_t>(side) * numerator + denominator / 2) / static_cast<std::int64_t>(denominator);
    return static_cast<int>(std::clamp<std::int64_t>(scaled, 1, limit));
}

}  // namespace

ViewRect FitPicture(int drawableWidth, int drawableHeight, int pictureWidth, int pictureHeight) {
    const int width = std::max(drawableWidth, 0), height = std::max(drawableHeight, 0);
    ViewRect rect{0, 0, width, height};
    // When the drawable or the picture has no area, the whole drawable is used.
    if (width == 0 || height == 0 || pictureWidth <= 0 || pictureHeight <= 0) return rect;
    const std::int64_t wide = static_cast<std::int64_t>(width) * pictureHeight;
    const std::int64_t tall = static_cast<std::int64_t>(height) * pictureWidth;
    // Compares the two aspects by cross-multiplying. For a 1920x1080 drawable and a 640x480
    // picture, 921600 beats 691200, so the width becomes 1440 and x becomes 240; equal aspects
    // keep the whole drawable.
    if (wide > tall) {
        rect.width = ScaledSide(height, pictureWidth, pictureHeight, width);
        rect.x = (width - rect.width) / 2;
    } else if (wide < tall) {
        rect.height = ScaledSide(width, pictureHeight, pictureWidth, height);
        rect.y = (height - rect.height) / 2;
    }
    return rect;
}

SdlWindow::~SdlWindow() { CloseWindow(); }

bool SdlWindow::Fail(const std::string& text) {
    CloseWindow();
    // Returns false so that OpenWindow can return Fail(...) directly.
    dialogs.Show(openFailTitle, text, DialogIcon::Warning);
    return false;
}

bool SdlWindow::SwitchDisplayMode(int width, int height, int bits) {
    SDL_DisplayMode wanted{PixelFormatForDepth(bits), width, height, 0, nullptr};
    SDL_DisplayMode closest;
    // Only display 0 is asked, and a match needs only the same size; format and refresh rate are
    // not compared.
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest) == nullptr) return false;
    return closest.w == width && closest.h == height;
}

bool SdlWindow::OpenWindow(const std::string& title, int width, int height, int bits, bool fullscreenWanted) {
    fullscreen = fullscreenWanted;
    // Nothing is open yet, so this returns without Fail.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        dialogs.Show(openFailTitle, "Failed To Register The Window Class.", DialogIcon::Warning);
        return false;
    }
    // CloseWindow quits the video subsystem only when this flag is set.
    videoStarted = true;
    if (fullscreen && !SwitchDisplayMode(width, height, bits)) {
        if (dialogs.AskYesNo("Kiwo GL",
                             "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?")) {
            fullscreen = false;
        } else {
            dialogs.Show(openFailTitle, "Program Will Now Close.", DialogIcon::Error);
            CloseWindow();
            return false;
        }
    }
    RequestPixelFormat(bits);
    // The picture size is fixed here; later resizes change only the drawable, so the picture keeps
    // this aspect.
    pictureWidth = windowedWidth = width;
    pictureHeight = windowedHeight = height;
    // A player who asked for a display mode gets it back on each switch to full screen.
    fullscreenFlags = fullscreen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The window stays hidden until its context is current and the view is set.
    const Uint32 style = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (fullscreen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE);
    window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, style);
    if (window == nullptr) return Fail("Window Creation Error.");
    if (fullscreen) {
        SDL_DisplayMode mode{PixelFormatForDepth(bits), width, height, 0, nullptr};
        if (SDL_SetWindowDisplayMode(window, &mode) != 0) return Fail("Can't Find A Suitable PixelFormat.");
        SDL_ShowCursor(SDL_DISABLE);
    }
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) return Fail("Can't Create A GL Rendering Context.");
    if (SDL_GL_MakeCurrent(window, context) != 0) return Fail("Can't Activate The GL Rendering Context.");
    SDL_DisableScreenSaver();
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    // FitView comes before InitView, which sets the clear colour the game then uses.
    FitView();
    if (!InitView()) return Fail("Initialization Failed.");
    active = true;
    return true;
}

void SdlWindow::CloseWindow() {
    // The display mode is restored before the window is destroyed.
    if (fullscreen && window != nullptr) {
        SDL_SetWindowFullscreen(window, 0);  // gives the desktop its own mode back
        SDL_ShowCursor(SDL_ENABLE);
    }
    if (context != nullptr) {
        // The context is released from the window before it is deleted.
        if (SDL_GL_MakeCurrent(window, nullptr) != 0) {
            dialogs.Show(closeFailTitle, "Release Of DC And RC Failed.", DialogIcon::Information);
        }
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

WindowMessage SdlWindow::NextMessage() {
    SDL_Event event;
    // Only one event is handled per call; the caller keeps calling until None.
    if (SDL_PollEvent(&event) == 0) return WindowMessage::None;
    if (event.type == SDL_QUIT) return WindowMessage::Quit;
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED: active = false; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN: active = true; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: FitView(); break;
            default: break;
        }
    }
    // Key events need no handling: the keyboard is read as a snapshot.
    return WindowMessage::Handled;
}

// Only waits: the event stays queued for the next NextMessage.
void SdlWindow::WaitMessage() { SDL_WaitEvent(nullptr); }

void SdlWindow::ClearBuffers() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void SdlWindow::SwapBuffers() {
    SDL_GL_SwapWindow(window);
    // The new back buffer holds anything, so its bars are cleared right after the swap.
    ClearBars();
}

void SdlWindow::ToggleFullscreen() {
    if (window == nullptr) return;
    if (fullscreen) {
        // If leaving full screen fails, nothing changes and the window stays full screen.
        if (SDL_SetWindowFullscreen(window, 0) != 0) return;
        fullscreen = false;
        RestoreWindowedPlace();
        SDL_SetWindowResizable(window, SDL_TRUE);
    } else {
        // The windowed place is saved before CoverScreen moves the window, so that
        // RestoreWindowedPlace can return to it.
        SDL_GetWindowPosition(window, &windowedX, &windowedY);
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
        CoverScreen();
        if (SDL_SetWindowFullscreen(window, fullscreenFlags) != 0) {
            RestoreWindowedPlace();
            return;
        }
        fullscreen = true;
    }
    // The size event comes a frame late; this frame is drawn at the new size.
    FitView();
}

// Full screen is the window manager's job; without one the window would keep
// its size, so it first covers the screen (or the mode it switches to) itself.
void SdlWindow::CoverScreen() {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
    SDL_DisplayMode mode;
    // In an exclusive mode the window covers the mode's size instead of the desktop bounds.
    if (fullscreenFlags == SDL_WINDOW_FULLSCREEN && SDL_GetWindowDisplayMode(window, &mode) == 0) {
        bounds.w = mode.w;
        bounds.h = mode.h;
    }
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

// Likewise, leaving full screen leaves the window where it was without a window manager.
void SdlWindow::RestoreWindowedPlace() {
    SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    SDL_SetWindowPosition(window, windowedX, windowedY);
}

void SdlWindow::FitView() {
    view = ResizeView(DrawableWidth(), DrawableHeight(), pictureWidth, pictureHeight);
    ClearBars();
}

// Frames draw only inside the picture, and a swapped buffer holds anything,
// so the bars are cleared after each swap and each change of size.
void SdlWindow::ClearBars() {
    const int width = DrawableWidth(), height = DrawableHeight();
    // Nothing to clear when the picture fills the drawable.
    if (view == ViewRect{0, 0, width, height}) return;
    // Left, right, bottom and top margins, in GL coordinates where y counts up from the bottom.
    const ViewRect bars[] = {{0, 0, view.x, height},
                             {view.x + view.width, 0, width - view.x - view.width, height},
                             {0, 0, width, view.y},
                             {0, view.y + view.height, width, height - view.y - view.height}};
    GLfloat colour[4] = {};
    // The game's clear colour is saved so that it can be put back after the bars are cleared in
    // black.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    for (const ViewRect& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0) continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The scissor goes back to the picture and stays enabled, as ResizeView left it whenever there
    // are bars.
    glScissor(view.x, view.y, view.width, view.height);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
}

void SdlWindow::ShowCursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

int SdlWindow::DrawableWidth() const {
    int width = 0, height = 0;
    // Without a window both sizes stay 0.
    if (window != nullptr) SDL_GL_GetDrawableSize(window, &width, &height);
    return width;
}

int SdlWindow::DrawableHeight() const {
    int width = 0, height = 0;
    if (window != nullptr) SDL_GL_GetDrawableSize(window, &width, &height);
    return height;
}

ViewRect ResizeView(int drawableWidth, int drawableHeight, int pictureWidth, int pictureHeight) {
    const ViewRect view = FitPicture(drawableWidth, drawableHeight, pictureWidth, pictureHeight);
    glViewport(view.x, view.y, view.width, view.height);
    // The frame's own clears fill the whole window; the scissor keeps them off the bars.
    glScissor(view.x, view.y, view.width, view.height);
    // Scissoring is on only when there are bars to protect.
    if (view == ViewRect{0, 0, drawableWidth, drawableHeight}) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    // The aspect comes from the picture, not the drawable, because the viewport already has the
    // picture's aspect.
    const double aspect = pictureWidth > 0 && pictureHeight > 0
                                  ? static_cast<double>(pictureWidth) / static_cast<double>(pictureHeight)
                                  : 1.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, aspect, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return view;
}

bool InitView() {
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    return true;
}

void* GlProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

bool GlContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

}  // namespace pelra::platform
