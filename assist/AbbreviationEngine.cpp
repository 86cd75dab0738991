/*
 * Runs Emmet inside a QJSEngine made on the first expand call and turns each reply of the glue
 * script into an AbbreviationResult. load wraps the CommonJS module text in a function of module
 * and exports and runs it, then calls the glue script with the filled exports to get the expand
 * function. The host is kept only when every step succeeds, so a failed load is tried again on the
 * next expand. expand passes the request and the limits as one object, runs the call under a
 * watchdog, and maps the reply's status string to a Status.
 */
#include "assist/AbbreviationEngine.h"

#include "assist/AbbreviationWatchdog.h"

#include <QFile>
#include <QJSEngine>
#include <QJSValue>

namespace {
constexpr const char *kEmmetResource = ":/emmet/emmet.cjs";
constexpr const char *kGlueResource = ":/abbreviation/Abbreviation.js";
// Bound on elements × abbreviation length, checked before expanding.
constexpr qsizetype kMaxWork = 4 * AbbreviationEngine::kMaxOutputBytes;

QString readResource(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

// Resources of a static library are registered by hand, outside any namespace.
static void initAbbreviationResources()
{
    Q_INIT_RESOURCE(emmet);
    Q_INIT_RESOURCE(abbreviation);
}

struct AbbreviationEngine::Host
{
    QJSEngine engine;
    QJSValue expand;
};

AbbreviationEngine::AbbreviationEngine() = default;
AbbreviationEngine::~AbbreviationEngine() = default;

bool AbbreviationEngine::load()
{
    initAbbreviationResources();
    auto host = std::make_unique<Host>();
    QJSEngine &engine = host->engine;
    // Bounds the whole load, the module's own top-level code included, by kLoadTimeLimit; the
    // interrupt is cleared again when load returns.
    const AbbreviationWatchdog watchdog(engine, kLoadTimeLimit);
    // The module is CommonJS: it fills the exports of the module object it is handed.
    QJSValue module = engine.newObject();
    module.setProperty(QStringLiteral("exports"), engine.newObject());
    const QJSValue factory =
        engine.evaluate(QStringLiteral("(function (module, exports) {") +
                            readResource(kEmmetResource) + QStringLiteral("\n})"),
                        QStringLiteral("emmet.cjs"));
    if (!factory.isCallable())
        return false;
    if (factory.call({module, module.property(QStringLiteral("exports"))}).isError())
        return false;
    const QJSValue glue =
        engine.evaluate(readResource(kGlueResource), QStringLiteral("Abbreviation.js"));
    if (!glue.isCallable())
        return false;
    host->expand = glue.call({module.property(QStringLiteral("exports"))});
    if (!host->expand.isCallable())
        return false;
    m_host = std::move(host);
    return true;
}

AbbreviationResult AbbreviationEngine::expand(const AbbreviationRequest &request)
{
    using Status = AbbreviationResult::Status;
    // While loading keeps failing, every call tries again and reports Failed.
    if (!m_host && !load())
        return {Status::Failed};
    QJSEngine &engine = m_host->engine;
    QJSValue arguments = engine.newObject();
    arguments.setProperty(QStringLiteral("line"), request.line);
    arguments.setProperty(QStringLiteral("stylesheet"), request.stylesheet);
    arguments.setProperty(QStringLiteral("baseIndent"), request.baseIndent);
    arguments.setProperty(QStringLiteral("newline"), request.newline);
    arguments.setProperty(QStringLiteral("charset"), request.charset);
    arguments.setProperty(QStringLiteral("maxElements"), kMaxElements);
    // The limits go over as JavaScript numbers; kMaxWork is 4 × 2^20 = 4194304.
    arguments.setProperty(QStringLiteral("maxWork"), double(kMaxWork));
    arguments.setProperty(QStringLiteral("maxOutput"), double(kMaxOutputBytes));

    QJSValue reply;
    bool timedOut = false;
    {
        const AbbreviationWatchdog watchdog(engine, m_timeLimit);
        reply = m_host->expand.call({arguments});
        // Read inside the block, while the watchdog still exists; leaving the block stops its
        // thread and clears the interrupt before the reply is looked at.
        timedOut = watchdog.fired();
    }
    if (timedOut) {
        // What a stopped expansion built is garbage now; give its memory back.
        engine.collectGarbage();
        return {Status::TimedOut};
    }
    // Emmet throws on what it cannot read, such as an unclosed bracket.
    if (reply.isError())
        return {Status::NotAbbreviation};
    const QString status = reply.property(QStringLiteral("status")).toString();
    if (status == QLatin1String("large"))
        return {Status::TooLarge};
    if (status == QLatin1String("markup"))
        return {Status::MarkupInStyle};
    if (status != QLatin1String("ok"))
        return {Status::NotAbbreviation};

    AbbreviationResult result{Status::Expanded};
    // With lineCut set, a start of 0 may be only the tail of a longer abbreviation, so that case,
    // like an empty text, expands nothing.
    result.start = reply.property(QStringLiteral("start")).toInt();
    result.text = reply.property(QStringLiteral("text")).toString();
    // The whole line was not read: the abbreviation may go on before what was.
    if ((result.start == 0 && request.lineCut) || result.text.isEmpty())
        return {Status::NotAbbreviation};
    const QString marker = reply.property(QStringLiteral("marker")).toString();
    // The first marker's index stays right once every marker is removed, since none stands before
    // it; caret is -1 when the text has no marker.
    result.caret = result.text.indexOf(marker);
    result.text.remove(marker);
    // The limit counts UTF-8 bytes of the final text, after the markers are gone.
    if (result.text.toUtf8().size() > kMaxOutputBytes)
        return {Status::TooLarge};
    return result;
}
