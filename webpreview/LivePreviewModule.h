#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>

class QWidget;

// One state of the document as the preview shows it.
struct PreviewPage
{
    QByteArray bytes;   // the text as its file would hold it, in the document's encoding
    QString fileName;   // the document's file name; empty for a new document
    QString folder;     // absolute; relative addresses resolve here; empty for a new document
    QByteArray charset; // the document's encoding, for a page that declares none; else empty
    int caretLine = 1;  // from 1
    int lineCount = 1;
};

// The preview window the module makes: a top-level window of its own, owned by the caller.
class LivePreviewView
{
public:
    virtual ~LivePreviewView() = default;
    virtual QWidget *widget() = 0;
    // Shows the page in place of the one shown, keeping the scroll position.
    virtual void showPage(const PreviewPage &page) = 0;
};

// The interface of the plugin module that holds the web engine, so that the program itself
// never links it: the module is loaded the first time the preview opens.
class LivePreviewModule
{
public:
    virtual ~LivePreviewModule() = default;
    // The window, placed beside mainWindow; null with the reason when the engine cannot start.
    virtual LivePreviewView *createView(QWidget *mainWindow, QString *reason) = 0;
};

#define TIVELLE_LIVE_PREVIEW_MODULE_IID "example.tivelle.LivePreviewModule/1"
Q_DECLARE_INTERFACE(LivePreviewModule, TIVELLE_LIVE_PREVIEW_MODULE_IID)
