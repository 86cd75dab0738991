/*
 * Builds the font kind of the common dialog as a modal QDialog with a face, a size, a colour and
 * four style check boxes, preset from a FileDialog's font fields. Every change redraws a sample
 * label in the chosen font and colour. showFontDialog runs it and copies the controls back into
 * the FileDialog only when the user confirms, so a cancelled dialog leaves the fields as they
 * were.
 */
#include "platform/FontDialog.h"

#include "platform/ColorPicker.h"
#include "platform/FieldLength.h"
#include "platform/FileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace {

// Ties one style check box to its FileDialog field and its QFont setter, so presetting, writing
// back and the sample all loop over one table; m_styles[i] belongs to kStyleChoices[i].
struct StyleChoice
{
    const char *name;
    const char *caption;
    bool FileDialog::*field;
    void (QFont::*applyTo)(bool);
};

constexpr std::array kStyleChoices{
    StyleChoice{"bold", "粗体", &FileDialog::bold, &QFont::setBold},
    StyleChoice{"italic", "斜体", &FileDialog::italic, &QFont::setItalic},
    StyleChoice{"underline", "下划线", &FileDialog::underline, &QFont::setUnderline},
    StyleChoice{"strikeOut", "删除线", &FileDialog::strikeOut, &QFont::setStrikeOut},
};

// Largest point size the size box offers.
constexpr int kMaxPointSize = 500;
constexpr auto kSampleText = "AaBbYyZz 网页编辑器";

QString text(const char *literal)
{
    return QString::fromUtf8(literal);
}

// Face, size, colour and the four style choices, preset from the common dialog's font fields
// and written back only when the user confirms.
class FontDialog : public QDialog
{
public:
    FontDialog(const FileDialog &fields, QWidget *parent);

    void writeTo(FileDialog &fields) const;

private:
    void updateSample();

    QComboBox *m_face = new QComboBox;
    QSpinBox *m_size = new QSpinBox;
    ColorPicker *m_color = new ColorPicker;
    std::array<QCheckBox *, kStyleChoices.size()> m_styles{};
    QLabel *m_sample = new QLabel(text(kSampleText));
};

FontDialog::FontDialog(const FileDialog &fields, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(text("字体"));

    m_face->setObjectName(QStringLiteral("fontName"));
    m_face->setEditable(true);
    // Must follow setEditable(true): only then does the box own the line edit whose limit is
    // lifted.
    allowAnyLength(*m_face);
    // Filled before the edit text is set, since adding the first item makes it current and would
    // overwrite the preset face.
    m_face->addItems(QFontDatabase::families());
    // The face is shown as the editor names it, also when no installed font has that name.
    m_face->setEditText(fields.fontName);
    m_size->setObjectName(QStringLiteral("fontSize"));
    m_size->setRange(1, kMaxPointSize);
    // A preset outside 1..kMaxPointSize is clamped by the spin box, so a size of 0 shows as 1.
    m_size->setValue(fields.fontSize);
    m_color->setObjectName(QStringLiteral("fontColor"));
    m_color->setColor(fields.fontColor);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(text("字体：")), 0, 0);
    grid->addWidget(m_face, 0, 1);
    grid->addWidget(new QLabel(text("大小：")), 1, 0);
    grid->addWidget(m_size, 1, 1);
    grid->addWidget(new QLabel(text("颜色：")), 2, 0);
    grid->addWidget(m_color, 2, 1);

    auto *effects = new QGroupBox(text("效果"));
    auto *effectsLayout = new QHBoxLayout(effects);
    for (std::size_t i = 0; i < kStyleChoices.size(); ++i) {
        m_styles[i] = new QCheckBox(text(kStyleChoices[i].caption));
        m_styles[i]->setObjectName(text(kStyleChoices[i].name));
        // Reads the preset through the table's pointer to member, e.g. fields.bold for the first
        // row.
        m_styles[i]->setChecked(fields.*kStyleChoices[i].field);
        effectsLayout->addWidget(m_styles[i]);
        connect(m_styles[i], &QCheckBox::toggled, this, &FontDialog::updateSample);
    }

    auto *sampleBox = new QGroupBox(text("示例"));
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    m_sample->setMinimumHeight(48);
    m_sample->setAlignment(Qt::AlignCenter);
    sampleLayout->addWidget(m_sample);

    auto *ok = new QPushButton(text("确定"));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(text("取消"));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(effects);
    layout->addWidget(sampleBox);
    layout->addLayout(buttons);

    // Connected only after every preset is in place, so presetting draws nothing; the single
    // updateSample() call below draws the first sample.
    connect(m_face, &QComboBox::currentTextChanged, this, &FontDialog::updateSample);
    connect(m_size, &QSpinBox::valueChanged, this, &FontDialog::updateSample);
    connect(m_color, &ColorPicker::colorChanged, this, &FontDialog::updateSample);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateSample();
}

void FontDialog::writeTo(FileDialog &fields) const
{
    // currentText() is whatever the edit field holds, which may name no installed font.
    fields.fontName = m_face->currentText();
    fields.fontSize = m_size->value();
    fields.fontColor = m_color->color();
    for (std::size_t i = 0; i < kStyleChoices.size(); ++i)
        fields.*kStyleChoices[i].field = m_styles[i]->isChecked();
}

void FontDialog::updateSample()
{
    QFont font(m_face->currentText(), m_size->value());
    for (std::size_t i = 0; i < kStyleChoices.size(); ++i)
        (font.*kStyleChoices[i].applyTo)(m_styles[i]->isChecked());
    m_sample->setFont(font);
    QPalette palette = m_sample->palette();
    // A QLabel draws its text in the palette's WindowText role, so the colour goes there.
    palette.setColor(QPalette::WindowText, m_color->color());
    m_sample->setPalette(palette);
}

} // namespace

bool showFontDialog(FileDialog &dialog, QWidget *parent)
{
    // The dialog and its controls go when this function returns, after writeTo has copied their
    // values.
    FontDialog fontDialog(dialog, parent);
    if (fontDialog.exec() != QDialog::Accepted)
        return false;
    fontDialog.writeTo(dialog);
    return true;
}
