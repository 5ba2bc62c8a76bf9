// The image cache's byte budget.
//
// The decoded bitmaps of the images GetImage and GetFileImage keep, with
// their stretched pictures (CImage::DrawScaled), stay within the budget
// together: a decode that goes over it gives back the bitmaps used longest
// ago (the pictures of pages no longer shown), never the one just decoded,
// which its draw then uses at once. A picture given back is decoded again
// when next drawn; a handle from GetBitmap stays valid until another cached
// picture is decoded. Images made outside the cache (a file image its owner
// made) do not count. GUI thread only, as the cache.
#pragma once

#include <cstddef>

// About six full-screen pictures: the page shown, its popups and the page
// before it.
constexpr size_t kImageCacheBudgetBytes = (size_t)20 << 20;

// Sets the budget, giving back bitmaps at once when over it; returns the
// previous one.
size_t SetImageCacheBudget(size_t bytes);
// The bytes the cached images' bitmaps hold now.
size_t ImageCacheBytes();
