#pragma once

class CParticleEmitterObject;
class CTextureManager;
class CRGBA;

// The one-shot burst of sparkles that greets a thing as it settles (a map drawn in the lobby, a
// tower lit in the shop): forty "sparkle_shared" sparks flung up and out from the node's place,
// each tinted, fading as it falls by a tenth of the screen height. Main thread only.
namespace SparkleBurst
{
// A node that bursts when told (`Emit`, or when its emit delay runs out); the caller owns it.
CParticleEmitterObject* Make(CTextureManager* textures, const CRGBA& colour);
} // namespace SparkleBurst
