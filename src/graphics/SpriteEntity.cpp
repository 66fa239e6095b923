#include "graphics/SpriteEntity.h"

namespace pelra {

SpriteEntity::SpriteEntity() {
    name = "2DSPRITE";
    typus = 4102;
}

}  // namespace pelra
