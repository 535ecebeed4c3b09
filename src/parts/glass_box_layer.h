// The glass box scene, drawn inside the part's off-screen pass: the tumbling night sky, the ring of
// boxes streaming along the tunnel, the shards and their glows, the metaball tube, and drifting
// point sprites. Random layouts come from fixed seeds, so the same part time gives the same picture.
#pragma once

struct ShowContext;
class GlassBoxPart;

// The glass box part's scene, drawn inside its scene pass at the part's time. Fills the part's
// shard glows and refreshes its metaball tube.
void DrawGlassBoxScene(ShowContext& context, GlassBoxPart& part);
