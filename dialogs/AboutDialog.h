#pragma once

#include "platform/DesignedDialog.h"

// "关于": the program's name, version and what it does; changes nothing.
class AboutDialog : public DesignedDialog
{
    Q_OBJECT

public:
    AboutDialog();
};
