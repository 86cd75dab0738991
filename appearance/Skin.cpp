#include "appearance/Skin.h"

#include "appearance/SkinSet.h"
#include "skinkit/SkinBlock.h"

#include <QCoreApplication>

namespace {

// Hands skin n to the kit: through the library when it was loaded, else (or when the
// library refuses) in-process with the same block reader.
int attachSkin(SkinAttachFunction attach, int n)
{
    QByteArray copy = SkinSet::block(n); // the private copy of block n
    if (copy.isEmpty())
        return SkinKit::NoData;
    const auto *data = reinterpret_cast<const unsigned char *>(copy.constData());
    const int size = int(copy.size());
    int result = SkinKit::NoData;
    if (attach)
        result = attach(data, size, "", 0, 0, 0);
    if (result != SkinKit::Ok)
        result = SkinKit::applyBlock(data, size);
    copy.clear(); // released at once: the kit keeps its own copy of what it needs
    return result;
}

} // namespace

SkinOutcome ApplySkin(int n, const QString &folder)
{
    SkinOutcome outcome;
    outcome.deploy = DeploySkinLibrary(folder);
    const SkinAttachFunction attach = loadVerifiedSkinLibrary(skinLibraryPath(folder));
    outcome.libraryLoaded = attach != nullptr;
    outcome.result = attachSkin(attach, n);
    return outcome;
}

void ApplySkin(int n)
{
    if (!QCoreApplication::instance())
        return;
    // Deployed and loaded once per process: every EditorWindow calls ApplySkin(5).
    static const SkinAttachFunction attach = [] {
        DeploySkinLibrary();
        return loadVerifiedSkinLibrary(skinLibraryPath(programFolder()));
    }();
    attachSkin(attach, n);
}
