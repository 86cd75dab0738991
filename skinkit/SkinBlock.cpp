/*
 * Reads and applies a skin block. parseBlock checks the prelude, the checksum line and the CRC
 * over the body. It then decodes the body as strict UTF-8 and splits it at the first blank line
 * into a key=value header and a style sheet. From the header colours it builds a QPalette and the
 * editor colours. applyBlock runs parseBlock first and changes nothing unless it returns Ok. It
 * then switches to Fusion, sets the palette and style sheet only when they differ, and hands the
 * editor colours to a single named event filter on the application. That filter paints existing
 * source editors at once and later ones as they are polished.
 */
#include "skinkit/SkinBlock.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMetaObject>
#include <QStringDecoder>
#include <QStyle>
#include <QThread>
#include <QWidget>

#include <cstring>

// The kit's own resources (arrow glyphs). In the module they register themselves when it is
// loaded; the program's copy, linked from a static library, needs the explicit call.
static void initSkinKitResources()
{
    // This stays outside the SkinKit namespace because Q_INIT_RESOURCE cannot be used inside a
    // namespace.
    Q_INIT_RESOURCE(skinkit);
}

namespace SkinKit {

namespace {

constexpr char kMagic[4] = {'.', 'S', 'H', 'E'};
constexpr int kPreludeSize = 5; // magic and version byte
constexpr char kCrcKey[] = "crc32=";
constexpr int kCrcLineSize = 6 + 8 + 1; // "crc32=" eight hex digits "\n"

// Colour keys every block must carry, then the optional ones (derived when absent).
// Other keys are ignored.
constexpr const char *kRequiredColours[] = {"window",    "windowText",      "base",
                                            "text",      "button",          "buttonText",
                                            "highlight", "highlightedText", "accent"};
constexpr const char *kOptionalColours[] = {"disabledText", "link",          "toolTipBase",
                                            "toolTipText",  "margin",        "marginText",
                                            "tagPair",      "tagUnpartnered"};

// The object, a child of the application, that paints the margins of source editors
// polished after the skin was applied. Both copies of this code (module and program)
// find it by this name, so there is only ever one.
constexpr char kMarginPainterName[] = "SkinKitMarginPainter";

QColor mixed(const QColor &a, const QColor &b, double t)
{
    // t = 0 gives a and t = 1 gives b. Mixing black and white at 0.5 gives each channel 127.5,
    // which rounds to 128. Alpha is not carried over, so the result is opaque.
    auto channel = [t](int x, int y) { return qRound(x + (y - x) * t); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Only "#rrggbb": a block is generated, so anything else is damage.
bool parseColour(QStringView text, QColor *colour)
{
    // Exactly seven characters are accepted, and upper- and lower-case digits may mix: "#1A2b3C"
    // parses, while "#abc" fails.
    if (text.size() != 7 || text[0] != u'#')
        return false;
    int value = 0;
    for (int i = 1; i < 7; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            return false;
        // The six digits fold into 0xRRGGBB; fromRgb with a QRgb ignores the empty alpha byte and
        // gives an opaque colour.
        value = value * 16 + digit;
    }
    *colour = QColor::fromRgb(QRgb(value));
    return true;
}

// parseBlock has already made sure the required colours are present. Missing optional ones are
// derived here; for example, disabled text is text moved 55% of the way toward window.
QPalette buildPalette(const QHash<QString, QColor> &c)
{
    const QColor window = c.value(QStringLiteral("window"));
    const QColor windowText = c.value(QStringLiteral("windowText"));
    const QColor base = c.value(QStringLiteral("base"));
    const QColor text = c.value(QStringLiteral("text"));
    const QColor button = c.value(QStringLiteral("button"));
    const QColor buttonText = c.value(QStringLiteral("buttonText"));
    const QColor highlight = c.value(QStringLiteral("highlight"));
    const QColor highlightedText = c.value(QStringLiteral("highlightedText"));
    const QColor accent = c.value(QStringLiteral("accent"));
    const QColor disabled = c.value(QStringLiteral("disabledText"), mixed(text, window, 0.55));
    const QColor link = c.value(QStringLiteral("link"), accent);
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, mixed(base, window, 0.45));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, buttonText);
    p.setColor(QPalette::BrightText, white);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    p.setColor(QPalette::Link, link);
    p.setColor(QPalette::LinkVisited, mixed(link, text, 0.35));
    p.setColor(QPalette::ToolTipBase, c.value(QStringLiteral("toolTipBase"), base));
    p.setColor(QPalette::ToolTipText, c.value(QStringLiteral("toolTipText"), text));
    // The bevel shades the base style draws with.
    p.setColor(QPalette::Light, mixed(button, white, 0.5));
    p.setColor(QPalette::Midlight, mixed(button, white, 0.25));
    p.setColor(QPalette::Mid, mixed(button, windowText, 0.25));
    p.setColor(QPalette::Dark, mixed(button, windowText, 0.45));
    p.setColor(QPalette::Shadow, mixed(button, black, 0.6));
    // The same disabled colour, given or derived, serves all three text roles and the placeholder
    // text.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Base, mixed(base, window, 0.5));
    p.setColor(QPalette::Disabled, QPalette::Highlight, mixed(highlight, window, 0.5));
    return p;
}

// The colours a source editor takes from the skin.
struct EditorColours
{
    QColor margin;
    QColor marginText;
    QColor tagPair;
    QColor tagUnpartnered;

    bool operator==(const EditorColours &) const = default;
};

void paintMargins(QObject *editor, const EditorColours &colours)
{
    // Methods are called by name, so any QObject with these slots works; invokeMethod returns
    // false when an object lacks one.
    QMetaObject::invokeMethod(editor, "setMarginsBackgroundColor", Qt::DirectConnection,
                              Q_ARG(QColor, colours.margin));
    QMetaObject::invokeMethod(editor, "setMarginsForegroundColor", Qt::DirectConnection,
                              Q_ARG(QColor, colours.marginText));
    // The program's editor also folds and marks tags; a plain QScintilla editor does not.
    if (editor->metaObject()->indexOfMethod("setMarkColors(QColor,QColor,QColor,QColor)") >= 0)
        QMetaObject::invokeMethod(editor, "setMarkColors", Qt::DirectConnection,
                                  Q_ARG(QColor, colours.margin), Q_ARG(QColor, colours.marginText),
                                  Q_ARG(QColor, colours.tagPair),
                                  Q_ARG(QColor, colours.tagUnpartnered));
}

bool isSourceEditor(QObject *object)
{
    // By class name, so the kit needs no link to QScintilla.
    return object->isWidgetType() && object->inherits("QsciScintilla");
}

class MarginPainter : public QObject
{
public:
    using QObject::QObject;

    EditorColours colours;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An invalid margin colour means no skin has been applied through this painter yet.
        // Returning false lets every event, polish included, still reach its widget.
        if (event->type() == QEvent::Polish && isSourceEditor(watched) && colours.margin.isValid())
            paintMargins(watched, colours);
        return false;
    }
};

void applyMargins(QApplication *app, const EditorColours &colours)
{
    auto *painter = app->findChild<MarginPainter *>(QLatin1String(kMarginPainterName),
                                                    Qt::FindDirectChildrenOnly);
    // On the first apply the filter is created and installed on the application, so it sees the
    // Polish event of every widget made afterwards. Later applies find it again by name instead of
    // adding a second one.
    if (!painter) {
        painter = new MarginPainter(app);
        painter->setObjectName(QLatin1String(kMarginPainterName));
        app->installEventFilter(painter);
    }
    // Unchanged colours skip the walk over every widget, which keeps reapplying the same block
    // cheap.
    if (painter->colours == colours)
        return;
    painter->colours = colours;
    // allWidgets reaches the editors that were polished before; the filter will not see their
    // Polish events again.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        if (isSourceEditor(widget))
            paintMargins(widget, colours);
}

} // namespace

quint32 crc32(const unsigned char *data, qsizetype size)
{
    // This is the bit-by-bit reflected CRC-32. It starts at all ones, shifts each byte through
    // eight steps, and inverts the result at the end. The expression 0u - (crc & 1u) is all ones
    // or zero, which applies the polynomial only when the low bit was set.
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

Result parseBlock(const unsigned char *data, int size, Skin *skin)
{
    // The smallest block is 20 bytes: the 5-byte prelude and the 15-byte checksum line, with an
    // empty body. kMaxBlockSize caps a block at 1048576 bytes.
    if (!data || size < kPreludeSize + kCrcLineSize || size > kMaxBlockSize)
        return NoData;
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return NotASkin;
    if (data[4] != kVersion)
        return UnsupportedVersion;

    // The checksum line, then the checksum over everything after it.
    const auto *crcLine = reinterpret_cast<const char *>(data + kPreludeSize);
    if (std::memcmp(crcLine, kCrcKey, 6) != 0 || crcLine[kCrcLineSize - 1] != '\n')
        return Damaged;
    bool hexOk = false;
    // A non-hex digit clears hexOk and gives Damaged, the same result as a checksum that does not
    // match.
    const quint32 expected = QByteArray(crcLine + 6, 8).toUInt(&hexOk, 16);
    const unsigned char *body = data + kPreludeSize + kCrcLineSize;
    const qsizetype bodySize = size - kPreludeSize - kCrcLineSize;
    if (!hexOk || crc32(body, bodySize) != expected)
        return Damaged;

    // Stateless decoding followed by hasError rejects invalid UTF-8 anywhere in the body,
    // including a sequence cut off at its end.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(body, bodySize));
    if (decoder.hasError())
        return Damaged;

    // The first blank line ends the header. Everything before it is key=value lines; everything
    // from split + 2 onward is the style sheet.
    const qsizetype split = text.indexOf(QLatin1String("\n\n"));
    if (split < 0)
        return Damaged;

    QHash<QString, QString> values;
    const QStringView header = QStringView(text).left(split);
    // Each header line needs a non-empty key before '='. An empty header splits into one empty
    // line and so also gives Damaged. A repeated key keeps its last value.
    for (QStringView line : header.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            return Damaged;
        values.insert(line.left(equals).toString(), line.mid(equals + 1).toString());
    }
    if (!values.contains(QStringLiteral("name")))
        return BadHeader;
    QHash<QString, QColor> colours;
    // An absent key fails only when it is required, but a key that is present must parse as
    // #rrggbb even when it is optional.
    auto readColour = [&](const char *key, bool required) {
        const auto found = values.constFind(QLatin1String(key));
        if (found == values.cend())
            return !required;
        QColor colour;
        if (!parseColour(*found, &colour))
            return false;
        colours.insert(QLatin1String(key), colour);
        return true;
    };
    for (const char *key : kRequiredColours)
        if (!readColour(key, true))
            return BadHeader;
    for (const char *key : kOptionalColours)
        if (!readColour(key, false))
            return BadHeader;

    // A null skin lets a caller only validate a block.
    if (skin) {
        skin->name = values.value(QStringLiteral("name"));
        skin->family = values.value(QStringLiteral("family"));
        skin->palette = buildPalette(colours);
        // Margins without their own colours take the window colours of the palette built just
        // above.
        skin->margin =
            colours.value(QStringLiteral("margin"), skin->palette.color(QPalette::Window));
        skin->marginText =
            colours.value(QStringLiteral("marginText"), skin->palette.color(QPalette::WindowText));
        // Older blocks carry no mark colours: ones readable on the editor's white page.
        skin->tagPair = colours.value(QStringLiteral("tagPair"), QColor(0x1d, 0x6f, 0xb8));
        skin->tagUnpartnered =
            colours.value(QStringLiteral("tagUnpartnered"), QColor(0xc0, 0x20, 0x20));
        skin->styleSheet = text.mid(split + 2);
    }
    return Ok;
}

Result applyBlock(const unsigned char *data, int size)
{
    // qobject_cast gives null when the instance is only a QCoreApplication or QGuiApplication, so
    // the result is NoApplication.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return NoApplication;
    // Style, palette, style sheet and widgets are touched only from the application's thread.
    if (QThread::currentThread() != app->thread())
        return WrongThread;

    Skin skin;
    if (const Result result = parseBlock(data, size, &skin); result != Ok)
        return result;
    // The function-local static makes the resources register once per process, on the first valid
    // block.
    static const bool resourcesReady = (initSkinKitResources(), true);
    Q_UNUSED(resourcesReady);

    // The style sheets are drawn over Fusion on every platform. With a style sheet in
    // force the style reports no name: a skin applied before has chosen Fusion already.
    const QString styleName = app->style()->name();
    if (!styleName.isEmpty() && styleName != QLatin1String("fusion"))
        QApplication::setStyle(QLatin1String("Fusion"));

    // Comparing first means that a repeated apply of the same block sets neither the palette nor
    // the style sheet again.
    if (QApplication::palette() != skin.palette)
        QApplication::setPalette(skin.palette);
    if (app->styleSheet() != skin.styleSheet)
        app->setStyleSheet(skin.styleSheet);
    // The margins come last, so the painter is created or updated only for a block that parsed.
    applyMargins(app, {skin.margin, skin.marginText, skin.tagPair, skin.tagUnpartnered});
    return Ok;
}

} // namespace SkinKit
