#pragma once

#include "appearance/SkinLibrary.h"

#include <QString>

// Deploys the skin kit library beside the program when missing and applies skin n (1…33)
// to every window of the application. The first call in a process deploys and loads the
// library; later calls only apply the block (quick when it is already in force).
void ApplySkin(int n);

// What one ApplySkin did, for tests.
struct SkinOutcome
{
    DeployResult deploy = DeployResult::Failed;
    bool libraryLoaded = false; // the call went through the verified library file
    int result = -1;            // the kit's result: 0 when the skin is in force
};

// The same sequence with the library in `folder` instead of the executable's folder,
// done afresh on every call.
SkinOutcome ApplySkin(int n, const QString &folder);
