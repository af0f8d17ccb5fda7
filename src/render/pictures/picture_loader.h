// Loading the sky and glare pictures (JPEG or PNG) into an image surface or a mip-mapped texture.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "render/graphics.h"
#include "render/pictures/prepared_picture.h"

namespace halvarn {

// Decodes the picture at path (a large JPEG at a reduced scale that still covers the
// surface, see DecodeTarget), scales the whole of it onto the whole surface (linear
// filter, aspect ratio not kept) and stores it dithered into the surface's format through
// one LockRect of the whole surface (flags 0) and its UnlockRect. Bytes past a row's end
// in the pitch are not written. In X8R8G8B8 the fourth byte of every pixel is 0xFF.
// Fails, leaving the surface unlocked and untouched, when the file is missing or cannot be
// decoded (E_FAIL), the surface has no pixels, an unknown format or a pitch shorter than a
// row (E_INVALIDCALL), memory runs out (E_OUTOFMEMORY) or a surface call fails (its result).
HRESULT LoadPictureIntoSurface(Surface& surface, const std::string& path);

// The same from a picture prepared for the surface's size and format (PrepareSurfacePicture),
// with the same bytes and results; for any other size or format it loads prepared.path. A
// surface that adopts pixels (Surface::AdoptPixels) takes the prepared ones without a copy,
// in place of the lock: prepared is used up.
HRESULT LoadPictureIntoSurface(Surface& surface, PreparedPicture&& prepared);

// Creates a width x height texture of format with a full mip chain (levels 0), usage 0,
// Pool::Managed, then fills every level the device made, at the size GetLevelDesc reports:
// level 0 with the whole picture scaled to it, each lower level filtered from the one
// above, alpha from the picture (opaque for JPEG), dithered into the format. On success
// texture holds it; on any failure texture is null and the result is negative: the
// reasons of LoadPictureIntoSurface, a zero width or height (E_INVALIDCALL), or the
// failed device or texture call's result.
HRESULT LoadPictureTexture(Device& device, const std::string& path, std::uint32_t width, std::uint32_t height,
                           PixelFormat format, std::shared_ptr<Texture>& texture);

// The same from a picture prepared by PrepareTexturePicture, at its target's size and format,
// with the same bytes and results; a texture whose levels differ from the prepared chain is
// filled from the decoded picture as above. A texture that adopts levels (Texture::AdoptLevels)
// takes the prepared ones without a copy, in place of the locks: prepared is used up, and the
// lower levels, still to be made, are made with the same bytes when one is first locked.
HRESULT LoadPictureTexture(Device& device, PreparedPicture&& prepared, std::shared_ptr<Texture>& texture);

}  // namespace halvarn
