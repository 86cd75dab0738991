#pragma once

// The skin kit's one entry point, exported by the skinkit module (the library the program
// writes beside itself as SkinH_EL.dll / .SkinH_EL.so / .SkinH_EL.dylib).
//
// SkinH_AttachRes(data, size, password, 0, 0, 0) parses the skin block and makes it the look
// of every window of the running QApplication, present and future. It keeps its own copy
// of what it needs, so the caller may release the block at once. The password and the
// three integers are accepted for the kit's traditional signature and ignored. Returns 0,
// or a negative SkinKit::Result when the block is unknown or damaged (nothing changes then).

using SkinAttachFunction = int (*)(const unsigned char *data, int size, const char *password, int,
                                   int, int);

inline constexpr char kSkinAttachSymbol[] = "SkinH_AttachRes";
