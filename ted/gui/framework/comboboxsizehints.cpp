#include "comboboxsizehints.h"

#include "comboboxlistmodel.h"
#include "fontkeyedtables.h"

#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

namespace kez::ted::gui {

namespace {

// Beyond this many texts (or lists) of one font the font's table starts
// again, so that a long session cannot grow it without end.
constexpr qsizetype MaxTextsPerFont = 100000;
constexpr qsizetype MaxListsPerFont = 2000;

// The width of QFontMetrics::boundingRect(text) per font (with its resolution)
// and text, shared by all boxes of the GUI thread.
class TextWidths
{
public:
    int width(const QFontMetrics &metrics, const QFont &font, const QString &text)
    {
        QHash<QString, int> &widths = widthsOf(font, metrics.fontDpi());
        const auto found = widths.constFind(text);
        if (found != widths.constEnd())
            return *found;
        if (widths.size() >= MaxTextsPerFont)
            widths.clear();
        const int measured = metrics.boundingRect(text).width();
        widths.insert(text, measured);
        return measured;
    }

    // The widest of the texts, kept per list: many boxes show one table's
    // list. A kept list holds its data, so no other list can have its address.
    int widest(const QFontMetrics &metrics, const QFont &font, const QStringList &texts)
    {
        const QHash<const QString *, WidestOfList> &kept = fontWidths(font, metrics.fontDpi()).widest;
        const auto found = kept.constFind(texts.constData());
        if (found != kept.constEnd() && found->texts.size() == texts.size())
            return found->width;
        int widest = 0;
        for (const QString &text : texts)
            widest = qMax(widest, width(metrics, font, text));
        QHash<const QString *, WidestOfList> &lists = fontWidths(font, metrics.fontDpi()).widest;
        if (lists.size() >= MaxListsPerFont)
            lists.clear();
        lists.insert(texts.constData(), WidestOfList{texts, widest});
        return widest;
    }

private:
    struct WidestOfList
    {
        QStringList texts;
        int width;
    };

    struct FontWidths
    {
        QHash<QString, int> widths;
        QHash<const QString *, WidestOfList> widest;
    };

    QHash<QString, int> &widthsOf(const QFont &font, qreal dpi) { return fontWidths(font, dpi).widths; }
    FontWidths &fontWidths(const QFont &font, qreal dpi) { return m_fonts.of(font, dpi); }

    FontKeyedTables<FontWidths> m_fonts;
};

TextWidths &textWidths()
{
    static TextWidths widths;
    return widths;
}

// The box's items when they are plain texts of the box's own list model.
const QStringList *plainTextsOf(const QComboBox &box)
{
    const auto *list = qobject_cast<const ComboBoxListModel *>(box.model());
    if (!list || box.rootModelIndex().isValid() || box.modelColumn() != 0)
        return nullptr;
    return list->plainTexts();
}

} // namespace

QSize ComboBoxSizeHints::sizeHint(const QComboBox &box, const StyleOptionInit &initOption)
{
    if (box.sizeAdjustPolicy() == QComboBox::AdjustToContents) {
        m_sizeHint.size = QSize();
        return box.QComboBox::sizeHint();
    }
    if (settingsChanged(m_sizeHint, box))
        m_sizeHint.size = QSize();
    if (!m_sizeHint.size.isValid())
        keep(m_sizeHint, box, compute(box, true, initOption));
    return m_sizeHint.size;
}

QSize ComboBoxSizeHints::minimumSizeHint(const QComboBox &box, const StyleOptionInit &initOption)
{
    if (!m_minimumSizeHint.size.isValid())
        keep(m_minimumSizeHint, box, compute(box, false, initOption));
    return m_minimumSizeHint.size;
}

void ComboBoxSizeHints::changeEvent(QEvent::Type type)
{
    if (type == QEvent::StyleChange || type == QEvent::MacSizeChange) {
        m_sizeHint.size = QSize();
        m_minimumSizeHint.size = QSize();
    } else if (type == QEvent::FontChange) {
        m_sizeHint.size = QSize();
    }
}

void ComboBoxSizeHints::showEvent(const QComboBox &box)
{
    if (!m_shownOnce && box.sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow)
        m_sizeHint.size = QSize();
    m_shownOnce = true;
}

bool ComboBoxSizeHints::settingsChanged(const Kept &kept, const QComboBox &box)
{
    const QComboBox::SizeAdjustPolicy policy = box.sizeAdjustPolicy();
    if (policy != kept.policy || box.iconSize() != kept.iconSize)
        return true;
    return policy != QComboBox::AdjustToContentsOnFirstShow
        && box.minimumContentsLength() != kept.minimumContentsLength;
}

void ComboBoxSizeHints::keep(Kept &kept, const QComboBox &box, const QSize &size)
{
    kept.size = size;
    kept.policy = box.sizeAdjustPolicy();
    kept.minimumContentsLength = box.minimumContentsLength();
    kept.iconSize = box.iconSize();
}

// QComboBox's rule: the widest item text (with an icon's width beside it),
// seven 'x' for an empty box, at least the minimum contents length in 'X',
// and the height of a line or of an icon; the style adds its frame and button.
QSize ComboBoxSizeHints::compute(const QComboBox &box, bool sizeHint, const StyleOptionInit &initOption)
{
    const QComboBox::SizeAdjustPolicy policy = box.sizeAdjustPolicy();
    const int minimumContentsLength = box.minimumContentsLength();
    bool hasIcon = policy == QComboBox::AdjustToMinimumContentsLengthWithIcon;
    const int count = box.count();
    const QSize iconSize = box.iconSize();
    const QFontMetrics fm = box.fontMetrics();
    const QFont font = box.font();
    TextWidths &widths = textWidths();

    QSize sh;
    if (sizeHint || minimumContentsLength == 0) {
        if (policy != QComboBox::AdjustToMinimumContentsLengthWithIcon) {
            if (count == 0) {
                sh.rwidth() = 7 * fm.horizontalAdvance(u'x');
            } else if (const QStringList *texts = plainTextsOf(box)) {
                sh.setWidth(widths.widest(fm, font, *texts));
            } else {
                for (int i = 0; i < count; ++i) {
                    int width = widths.width(fm, font, box.itemText(i));
                    if (!box.itemIcon(i).isNull()) {
                        hasIcon = true;
                        width += iconSize.width() + 4;
                    }
                    sh.setWidth(qMax(sh.width(), width));
                }
            }
        }
    } else if (!plainTextsOf(box)) {
        for (int i = 0; i < count && !hasIcon; ++i)
            hasIcon = !box.itemIcon(i).isNull();
    }
    if (minimumContentsLength > 0) {
        sh.setWidth(qMax(sh.width(), minimumContentsLength * fm.horizontalAdvance(u'X')
                                         + (hasIcon ? iconSize.width() + 4 : 0)));
    }
    const QString placeholder = box.placeholderText();
    if (!placeholder.isEmpty())
        sh.setWidth(qMax(sh.width(), widths.width(fm, font, placeholder)));

    sh.setHeight(qMax(qCeil(QFontMetricsF(fm).height()), 14) + 2);
    if (hasIcon)
        sh.setHeight(qMax(sh.height(), iconSize.height() + 2));

    QStyleOptionComboBox opt;
    initOption(&opt);
    return box.style()->sizeFromContents(QStyle::CT_ComboBox, &opt, sh, &box);
}

} // namespace kez::ted::gui
