#include "patcheditorwidget.h"

#include "editorpartslineedit.h"
#include "patchitemids.h"
#include "patchpartssynchronizer.h"
#include "performanceitemstrings.h"
#include "pstypes.h"
#include "ui_patcheditorwidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>

namespace kez::ted::gui {

namespace {

// The "Zone" tab's icon: a transparent strip that gives the tab bar its height.
constexpr int kZoneTabIconWidth = 1;
constexpr int kZoneTabIconHeight = 16;
constexpr int kPatchTabWidgetMinimumSide = 10;

} // namespace

PatchEditorWidget::PatchEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::PatchEditorWidget)
{
    m_ui->setupUi(this);
}

PatchEditorWidget::~PatchEditorWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category PatchEditorWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

void PatchEditorWidget::registerItemStrings()
{
    installPerformanceItemStrings();
}

// The units join in their order between the minimum size and the icon step:
// part units, zone MIDI-out units, controller, sequences, effect, MIDI.
void PatchEditorWidget::setupParts()
{
    installPartsSynchronizer();
    m_ui->tabWidget->setMinimumSize(kPatchTabWidgetMinimumSide, kPatchTabWidgetMinimumSide);
    setZoneTabIcon();
    removeMultiFunctionKeyTab();
    m_ui->tabWidget->setCurrentIndex(0);
    createNameLineEdit();
}

// Before any unit joins: adding a child editor hands it the synchroniser.
void PatchEditorWidget::installPartsSynchronizer()
{
    m_synchronizer = new PatchPartsSynchronizer(psDataContainer(), this);
}

void PatchEditorWidget::setZoneTabIcon()
{
    QPixmap strip(kZoneTabIconWidth, kZoneTabIconHeight);
    strip.fill(Qt::transparent);
    m_ui->tabWidget->setTabIcon(0, QIcon(strip));
    m_ui->tabWidget->setIconSize(strip.size());
}

// The multi-function keys are not edited on this page; the page object stays.
void PatchEditorWidget::removeMultiFunctionKeyTab()
{
    const int index = m_ui->tabWidget->indexOf(m_ui->tabMultiFuncKey);
    if (index >= 0)
        m_ui->tabWidget->removeTab(index);
}

void PatchEditorWidget::createNameLineEdit()
{
    m_nameLineEdit = new EditorPartsLineEdit(this);
    registerParts(m_nameLineEdit, PatchItem::Name, {}, 0);
    m_nameLineEdit->hide();
}

void PatchEditorWidget::setZoneMidiTabVisible(bool visible)
{
    const int index = m_ui->tabWidget->indexOf(m_ui->tabZoneMidi);
    if (visible && index < 0) {
        const int zoneIndex = m_ui->tabWidget->indexOf(m_ui->tabZone);
        // The form's own translation of the text, so that both agree.
        m_ui->tabWidget->insertTab(zoneIndex + 1, m_ui->tabZoneMidi,
                                   QCoreApplication::translate("PatchEditorWidget", "Zone MIDI"));
    } else if (!visible && index >= 0) {
        m_ui->tabWidget->removeTab(index);
    }
}

void PatchEditorWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    EditorWidgetBase::changeEvent(event);
}

void PatchEditorWidget::setDetachedWindowVisibles(bool visible)
{
    m_ui->tabWidget->setDetachedWindowVisibles(visible);
    EditorWidgetBase::setDetachedWindowVisibles(visible);
}

} // namespace kez::ted::gui
