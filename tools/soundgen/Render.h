#pragma once

#include "Dsp.h"
#include "Recipe.h"

namespace pelra::soundgen {

// One layer as heard on its own, length seconds long: source, envelope,
// loudness modulation and effects, before its level.
Signal RenderLayer(const Layer& layer, double length, int rate, std::uint64_t seed);

void ApplyEffect(Signal& signal, const Effect& effect, int rate);

// The finished sample: layers mixed, effects applied, direct current
// removed, then faded at its ends (one-shots) or its tail crossfaded into
// its head (loops), and scaled so its peak is the recipe's gain.
Signal Render(const SampleRecipe& recipe);

}  // namespace pelra::soundgen
