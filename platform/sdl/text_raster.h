// Label text drawn into pixels with the real font: the outline first, then
// the white fill over it (the quad's vertex colour gives the text its
// colour). The fonts are the engine's own (eng::TextMetrics::font), the
// same open copies that measured the text.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace sdlrt {

class TextRaster {
public:
    // The label's pixels as an ARGB8888 surface of the texture's measured
    // size (caller frees it); nullptr for empty text or a missing font.
    SDL_Surface* render(const eng::Texture* tex);

private:
    TTF_Font* font(const std::string& file, int size);
};

}  // namespace sdlrt
