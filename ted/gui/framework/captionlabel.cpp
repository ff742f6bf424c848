#include "captionlabel.h"

#include "fontkeyedtables.h"

#include <QHash>
#include <QMargins>
#include <QTextDocument>

#include <optional>

namespace kez::ted::gui {

namespace {

// Beyond this many captions of one font the font's table starts again, so
// that labels showing changing texts cannot grow it without end.
constexpr qsizetype MaxCaptionsPerFont = 5000;

// Everything besides the font that QLabel's hints of a plain one-line text
// depend on.
struct CaptionKey
{
    QString text;
    uint alignment;
    int indent;
    int margin;
    int frameWidth;
    QMargins contentsMargins;
    QSize minimumSize;

    friend bool operator==(const CaptionKey &a, const CaptionKey &b)
    {
        return a.alignment == b.alignment && a.indent == b.indent && a.margin == b.margin
            && a.frameWidth == b.frameWidth && a.contentsMargins == b.contentsMargins
            && a.minimumSize == b.minimumSize && a.text == b.text;
    }
};

size_t qHash(const CaptionKey &key, size_t seed = 0)
{
    const QMargins &m = key.contentsMargins;
    return qHashMulti(seed, key.text, key.alignment, key.indent, key.margin, key.frameWidth, m.left(), m.top(),
                      m.right(), m.bottom(), key.minimumSize.width(), key.minimumSize.height());
}

struct CaptionHints
{
    QSize size;
    QSize minimumSize;
};

using CaptionTable = QHash<CaptionKey, CaptionHints>;

FontKeyedTables<CaptionTable> &captionTables()
{
    static FontKeyedTables<CaptionTable> tables;
    return tables;
}

// QLabel lays a label out through a text document, rather than as one plain
// line, when its text is rich or selectable, or when it can take focus; a
// mnemonic ('&') and word wrap bring in more than the key holds.
bool isPlainCaption(const QLabel &label, const QString &text)
{
    if (text.isEmpty() || label.wordWrap() || text.contains(QLatin1Char('&')))
        return false;
    if (label.focusPolicy() != Qt::NoFocus
        || label.textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        return false;
    const Qt::TextFormat format = label.textFormat();
    return format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text));
}

std::optional<CaptionHints> sharedHints(const QLabel &label)
{
    // QLabel polishes a label before working out its hints: the style may
    // change its font, frame and margins.
    label.ensurePolished();
    QString text = label.text();
    if (!isPlainCaption(label, text))
        return std::nullopt;
    CaptionTable &table = captionTables().of(label.font(), label.fontMetrics().fontDpi());
    CaptionKey key{std::move(text),     label.alignment().toInt(), label.indent(),       label.margin(),
                   label.frameWidth(), label.contentsMargins(), label.minimumSize()};
    const auto found = table.constFind(key);
    if (found != table.constEnd())
        return *found;
    if (table.size() >= MaxCaptionsPerFont)
        table.clear();
    const CaptionHints hints{label.QLabel::sizeHint(), label.QLabel::minimumSizeHint()};
    table.insert(std::move(key), hints);
    return hints;
}

} // namespace

QSize CaptionLabel::sizeHint() const
{
    const std::optional<CaptionHints> hints = sharedHints(*this);
    return hints ? hints->size : QLabel::sizeHint();
}

QSize CaptionLabel::minimumSizeHint() const
{
    const std::optional<CaptionHints> hints = sharedHints(*this);
    return hints ? hints->minimumSize : QLabel::minimumSizeHint();
}

} // namespace kez::ted::gui
