#include "interface/Layer2D.h"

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

}  // namespace pelra
