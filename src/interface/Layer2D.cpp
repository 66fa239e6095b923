#include "interface/Layer2D.h"

#include <GL/gl.h>

#include "interface/Console.h"

namespace pelra {

Layer2D::Layer2D() : console(std::make_unique<Console>()) {}

Layer2D::~Layer2D() = default;

void Layer2D::Init() {
    console->engine = engine;
    console->renderer = renderer;
    console->layer2D = this;
    console->Create();
}

void Layer2D::Shutdown() {}

void Layer2D::Begin2D() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, screenWidth, screenHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Layer2D::End2D() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glLoadIdentity();
}

void Layer2D::DrawText(const TextStyle& /*style*/) {}

void Layer2D::DrawHudLayer() {}

void Layer2D::DrawSavingNotice() {}

void Layer2D::DrawInventory() {}

}  // namespace pelra
