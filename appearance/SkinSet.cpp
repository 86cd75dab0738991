#include "appearance/SkinSet.h"

#include <QFile>

// Resources linked from a static library need an explicit reference.
static void initSkinResources()
{
    Q_INIT_RESOURCE(skins);
}

namespace SkinSet {

QByteArray block(int n)
{
    if (n < 1 || n > kCount)
        return {};
    static const bool initialised = (initSkinResources(), true);
    Q_UNUSED(initialised);
    QFile file(QStringLiteral(":/skins/%1.she").arg(n, 2, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace SkinSet
