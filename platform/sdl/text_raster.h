// Label text drawn into pixels with the real font: the outline first, then
// the white fill over it (the quad's vertex colour gives the text its
// colour). Fonts are opened once per asset, size and outline width and kept
// until the raster is destroyed.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace sdlrt {

class TextRaster {
public:
    TextRaster() = default;
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // The label's pixels as an ARGB8888 surface of the texture's measured
    // size (caller frees it); nullptr for empty text or a missing font.
    SDL_Surface* render(const eng::Texture* tex);

private:
    TTF_Font* font(const std::string& file, int size, int outline);
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
};

}  // namespace sdlrt
