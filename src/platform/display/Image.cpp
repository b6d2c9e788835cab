/*
 * Draws one texture over the quad's box, whose natural size comes from the texture only at
 * construction and in readjustSize.
 */
#include "platform/display/Image.h"

namespace platform {

// The base is initialised before texture_, so the size is read before the pointer is moved away.
Image::Image(spTexture texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0), texture_(std::move(texture))
{
}

void Image::setTexture(spTexture texture) { texture_ = std::move(texture); }

void Image::readjustSize()
{
    if (texture_)
        setNaturalSize(texture_->width(), texture_->height());
}

void Image::render(Painter& painter)
{
    if (!texture_ || !texture_->native())
        return;
    Corner c[4];
    texture_->mapQuad(naturalWidth(), naturalHeight(), c);
    fillCorners(c);
    painter.quad(texture_->native(), smoothing_, c);
}

} // namespace platform
