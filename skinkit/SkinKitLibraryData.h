#pragma once

#include <cstddef>

// The bytes of the skinkit module, embedded at build time (EmbedFile.cmake).
extern const unsigned char kSkinKitLibrary[];
extern const std::size_t kSkinKitLibrarySize;
