#pragma once

class CBasePositionableObject;
class CParticleEmitterObject;
class CTextureManager;

// The sparkles that rise over a promoted card, on the card face and in the card information
// popup alike: two every fifth of a second from the card's middle, fading in over the first half
// of their life and out over the second. Main thread only.
namespace CardSparkles
{
// An emitter of the sheet's "cotw_sparkle" whose particles hang under the parent and live for the
// lifetime, give or take the spread, in seconds. The caller owns it.
CParticleEmitterObject* Make(CTextureManager* textures, CBasePositionableObject* parent, float lifetime,
                             float lifetimeSpread);
// Advances the sparkles by the frame time (at most half a second) and sets each one's fade.
void Process(CParticleEmitterObject& sparkles, float frameSeconds);
} // namespace CardSparkles
