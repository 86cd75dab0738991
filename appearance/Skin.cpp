#include "appearance/Skin.h"

void ApplySkin(int)
{
}
