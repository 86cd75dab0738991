#include "skinkit/SkinBlock.h"
#include "skinkit/SkinKit.h"

#include <QtGlobal>

#include <type_traits>

extern "C" Q_DECL_EXPORT int SkinH_AttachRes(const unsigned char *data, int size,
                                             const char * /*password*/, int, int, int)
{
    return SkinKit::applyBlock(data, size);
}

// The signature must stay the one the program resolves.
static_assert(std::is_same_v<decltype(&SkinH_AttachRes), SkinAttachFunction>);
