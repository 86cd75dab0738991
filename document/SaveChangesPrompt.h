#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

enum class AfterPrompt { GoOn, Stop };

// The question before a changed document is discarded, asked only while modifiedFlag is 1.
// Yes saves through saveAs and goes on only when the text was written; No goes on; Cancel,
// or closing the box, stops.
AfterPrompt SaveChangesPrompt(QWidget *parent, qint32 modifiedFlag,
                              const std::function<bool()> &saveAs);
