#include "graphics/Renderer.h"

#include <GL/gl.h>

#include <string>

#include "engine/Engine.h"
#include "interface/Layer2D.h"

namespace pelra {

namespace {

std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

}  // namespace

Renderer::Renderer() : layer2D(std::make_unique<Layer2D>()) {}

Renderer::~Renderer() = default;

void Renderer::Init() {
    layer2D->engine = engine;
    layer2D->renderer = this;
    layer2D->Init();
    engine->LogLine(" ");
    engine->LogLine("Initializing GL...");
    engine->LogLine(" Vendor:     " + GlString(GL_VENDOR));
    engine->LogLine(" Renderer:   " + GlString(GL_RENDERER));
    engine->LogLine(" Version:    " + GlString(GL_VERSION));
    engine->LogLine(" ");
    engine->LogLine("GL Initialization complete!");
}

void Renderer::CheckExtensions() {
    const std::string extensions = " " + GlString(GL_EXTENSIONS);
    if (extensions.find("GL_ARB_multitexture") == std::string::npos) {
        engine->ReportError("QB_GL", "GL Extension 'GL_ARB_multitexture' not found!");
    } else if (extensions.find("GL_EXT_texture_env_combine") == std::string::npos) {
        engine->ReportError("QB_GL", "GL Extension 'GL_EXT_texture_env_combine' not found!");
    }
}

void Renderer::DrawFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (glGetError() != GL_NO_ERROR) engine->ReportError("QB_GL", "GL_ERROR detected!");
}

void Renderer::Shutdown() { layer2D->Shutdown(); }

}  // namespace pelra
