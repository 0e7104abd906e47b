// In the browser the assets arrive in packs that the page fetches
// (web/page.js); this is the game's side of it: whether a part is here,
// asking for one, its progress. Elsewhere it does nothing and every part is
// always here.
#pragma once

namespace sdlrt {

// Sets the page's packs as the assets' delivery (a browser only).
void installWebDelivery();

}  // namespace sdlrt
