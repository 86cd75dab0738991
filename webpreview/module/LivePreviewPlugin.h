#pragma once

#include "webpreview/LivePreviewModule.h"

#include <QObject>

// The module's entry: starts the web engine on the first window it makes.
class LivePreviewPlugin : public QObject, public LivePreviewModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TIVELLE_LIVE_PREVIEW_MODULE_IID)
    Q_INTERFACES(LivePreviewModule)

public:
    LivePreviewView *createView(QWidget *mainWindow, QString *reason) override;
};
