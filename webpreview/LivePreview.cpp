#include "webpreview/LivePreview.h"

#include "editor/SourceEditor.h"
#include "text/CharsetDeclaration.h"
#include "text/DocumentCodec.h"
#include "webpreview/PreviewModulePath.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPluginLoader>
#include <QPromise>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char *kTitle = "实时预览";
constexpr const char *kCannotOpenText = "无法打开实时预览：%1";
constexpr const char *kNoModuleText = "找不到预览模块（%1）。";

// The name a browser knows the document's encoding by. GBK documents are written as GB18030.
QByteArray charsetName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Gbk:
        return "gb18030";
    case Encoding::Utf8:
        return "utf-8";
    case Encoding::Utf16Le:
        return "utf-16le";
    case Encoding::Utf16Be:
        return "utf-16be";
    }
    return "utf-8";
}

// A page that states its own charset is read by it, as a browser reads a file; an ASP code page
// is for the server and says nothing to a browser.
bool declaresCharset(QByteArrayView utf8)
{
    const std::vector<CharsetDeclaration> declarations = findCharsetDeclarations(utf8);
    return std::any_of(declarations.begin(), declarations.end(),
                       [](const CharsetDeclaration &declaration) { return !declaration.codePage; });
}
} // namespace

LivePreview::LivePreview(QWidget *window, SourceEditor &editor,
                         std::function<QString()> documentPath)
    : m_window(window), m_editor(editor), m_documentPath(std::move(documentPath))
{
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(kReloadDelayMs);
    connect(&m_reloadTimer, &QTimer::timeout, this, &LivePreview::reloadNow);
    connect(&m_encoding, &QFutureWatcher<PreviewPage>::finished, this, &LivePreview::takeEncoded);
    connect(&editor, &SourceEditor::contentChanged, this, &LivePreview::onEdited);
    connect(&editor, &SourceEditor::formatChanged, this, &LivePreview::onEdited);
}

// The window goes before the module that made it; the module itself stays loaded, as Qt's own
// plugins do, since the engine cannot be started twice in a process.
LivePreview::~LivePreview() = default;

QWidget *LivePreview::window() const
{
    return m_view ? m_view->widget() : nullptr;
}

bool LivePreview::loadModule()
{
    QStringList reasons;
    for (const QString &place : previewModulePlaces()) {
        if (!QFileInfo::exists(place))
            continue;
        auto loader = std::make_unique<QPluginLoader>(place);
        auto *module = qobject_cast<LivePreviewModule *>(loader->instance());
        if (!module) {
            reasons << loader->errorString();
            continue;
        }
        QString reason;
        m_view.reset(module->createView(m_window, &reason));
        if (!m_view) {
            reasons << reason;
            continue;
        }
        m_loader = std::move(loader);
        return true;
    }
    if (reasons.isEmpty())
        reasons << QString::fromUtf8(kNoModuleText)
                       .arg(QDir::toNativeSeparators(
                           previewModulePlaces().join(QStringLiteral("，"))));
    QMessageBox::warning(m_window, QString::fromUtf8(kTitle),
                         QString::fromUtf8(kCannotOpenText).arg(reasons.join(QLatin1Char('\n'))));
    return false;
}

void LivePreview::show()
{
    if (!m_view && !loadModule())
        return;
    // Typing goes on in the editor: the window shows without taking the focus.
    QWidget *window = m_view->widget();
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    window->raise();
    reloadNow();
}

void LivePreview::onEdited()
{
    if (m_view && m_view->widget()->isVisible())
        m_reloadTimer.start();
}

void LivePreview::reloadNow()
{
    m_reloadTimer.stop();
    if (!m_view)
        return;
    if (m_encoding.isRunning()) {
        m_stale = true;
        return;
    }
    PreviewPage page;
    const QString path = m_documentPath();
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        page.fileName = file.fileName();
        page.folder = file.absolutePath();
    }
    page.caretLine = m_editor.caretLine();
    page.lineCount = m_editor.lines();
    // A copy, since the editor's buffer changes with the next keystroke; the encoding, which
    // takes tens of milliseconds for a page of megabytes, runs on a worker.
    const QByteArray utf8 = m_editor.utf8Text().toByteArray();
    const FileEncoding encoding = m_editor.fileEncoding();
    auto promise = std::make_shared<QPromise<PreviewPage>>();
    m_encoding.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, utf8, encoding, page]() mutable {
        page.bytes = encodeDocument(QByteArrayView(utf8), encoding);
        if (!declaresCharset(utf8))
            page.charset = charsetName(encoding.encoding);
        promise->addResult(std::move(page));
        promise->finish();
    });
}

void LivePreview::takeEncoded()
{
    if (std::exchange(m_stale, false)) {
        reloadNow();
        return;
    }
    if (m_view && m_encoding.future().resultCount() > 0)
        m_view->showPage(m_encoding.result());
}
