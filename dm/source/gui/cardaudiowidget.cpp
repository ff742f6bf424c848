#include "cardaudiowidget.h"
#include "ui_cardaudiowidget.h"

#include "ownedfusionstyle.h"
#include "settings.h"

#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>

namespace kez::dman::gui {

CardAudioWidget::CardAudioWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::CardAudioWidget>())
{
    m_ui->setupUi(this);
    connectParts();
    m_ui->sdDirSelectButton->setSdDirToMenu();
    // Made before the setting is watched: the start-up choice is not saved again.
    m_ui->sdDirSelectButton->selectSpecifiedPathItem(etc::Settings::instance()->sdCardDirectory);
    connect(m_ui->sdDirSelectButton, qOverload<const QDir &>(&SdDirSelectToolButton::selected), this,
            &CardAudioWidget::sdCardDirectoryChanged);
    m_ui->sdProgressBar->setStyle(newOwnedFusionStyle(m_ui->sdProgressBar));
}

CardAudioWidget::~CardAudioWidget() = default;

// The order matters: a reload lists both sides before the selector reports
// its drive again, and the capacity follows once the card list has finished.
void CardAudioWidget::connectParts()
{
    SdDirSelectToolButton *selector = m_ui->sdDirSelectButton;
    WaveFileTreeView *pcList = m_ui->pcWaveFileTreeView;
    CardAudioPlayOnlyTreeView *cardList = m_ui->cardAudioPlayOnlyTreeView;
    QToolButton *reloadButton = m_ui->audioReloadButton;
    QProgressBar *bar = m_ui->sdProgressBar;
    const auto selectedText = qOverload<const QString &>(&SdDirSelectToolButton::selected);
    const auto selectedDir = qOverload<const QDir &>(&SdDirSelectToolButton::selected);

    connect(selector, selectedText, pcList, qOverload<>(&WaveFileTreeView::reload));
    connect(selector, selectedDir, cardList, qOverload<const QDir &>(&CardAudioPlayOnlyTreeView::reload));
    connect(reloadButton, &QToolButton::clicked, pcList, qOverload<>(&WaveFileTreeView::reload));
    connect(reloadButton, &QToolButton::clicked, cardList, qOverload<>(&CardAudioPlayOnlyTreeView::reload));
    connect(cardList, &CardAudioTreeView::cardLoadFailed, bar, &QWidget::hide);
    connect(cardList, &CardAudioTreeView::cardLoadSucceeded, bar, &QWidget::show);
    connect(reloadButton, &QToolButton::clicked, selector, &SdDirSelectToolButton::selectLastSelectedItem);
    connect(selector, selectedText, selector, &SdDirSelectToolButton::setButtonText);
    connect(pcList, &AbstractWaveFileTreeView::notifyError, this, &CardAudioWidget::notifyError);
    connect(cardList, &BaseTreeView::allReloadRequired, reloadButton, &QToolButton::click);
    connect(pcList, &BaseTreeView::allReloadRequired, reloadButton, &QToolButton::click);
    connect(cardList, &CardAudioTreeView::requireAudioSizeReset, bar, &QProgressBar::reset);
    connect(cardList, &CardAudioTreeView::notifyAudioSizeCurrent, bar, &QProgressBar::setValue, Qt::QueuedConnection);
    connect(cardList, &CardAudioTreeView::notifyAudioSizeTotal, bar, &QProgressBar::setMaximum, Qt::QueuedConnection);
    connect(cardList, &CardAudioTreeView::notifyAudioSizeTotal, this, &CardAudioWidget::fitCapacityText,
            Qt::QueuedConnection);
}

void CardAudioWidget::setKeyboardCommunicator(comm::KeyboardCommunicator *communicator)
{
    m_ui->pcWaveFileTreeView->setKeyboardCommunicator(communicator);
    m_ui->cardAudioPlayOnlyTreeView->setKeyboardCommunicator(communicator);
}

QList<QObject *> CardAudioWidget::treeViews() const
{
    return {m_ui->pcWaveFileTreeView, m_ui->cardAudioPlayOnlyTreeView};
}

void CardAudioWidget::reload()
{
    m_ui->audioReloadButton->click();
}

// The bar's text ("188879MB / 258019MB") is longest when the used size has
// as many digits as the total: the bar is given room for that text.
void CardAudioWidget::fitCapacityText(int totalMegabytes)
{
    QProgressBar *bar = m_ui->sdProgressBar;
    const QString total = QString::number(totalMegabytes);
    QString longest = bar->format();
    longest.replace(QLatin1String("%v"), total).replace(QLatin1String("%m"), total);
    QStyleOptionProgressBar option;
    option.initFrom(bar);
    option.text = longest;
    option.textVisible = true;
    const QSize textSize = bar->fontMetrics().size(Qt::TextSingleLine, longest);
    const QSize needed = bar->style()->sizeFromContents(QStyle::CT_ProgressBar, &option, textSize, bar);
    // Room for the frame and the text's margins on both sides.
    bar->setMinimumWidth(needed.width() + 2 * bar->fontMetrics().averageCharWidth());
}

// A drive that has gone is reported with an empty path, which names no folder.
void CardAudioWidget::sdCardDirectoryChanged(const QDir &dir)
{
    if (dir.path().isEmpty() || dir.path() == QLatin1String("."))
        return;
    etc::Settings *settings = etc::Settings::instance();
    settings->sdCardDirectory = dir.absolutePath();
    settings->save();
}

} // namespace kez::dman::gui
