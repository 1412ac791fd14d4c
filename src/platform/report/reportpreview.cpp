/*
 * Shows a rendered report one page at a time beside a column of thumbnails, and prints, saves,
 * exports or reopens it. Page changes from the toolbar, the page box and the thumbnails meet in
 * setCurrentPage, zoom changes in setZoom; both end in updateView, which hands the page view a
 * pointer into m_document and a scale. The view does not own that page, so a new document has to
 * come in through setDocument, which makes the view forget the old one. In the other direction the
 * view's callbacks pass a point, cellAt finds the value printed there and m_cellAction runs on it.
 */
#include "platform/report/reportpreview.h"
#include "platform/errors.h"
#include "platform/report/pagepainter.h"
#include "platform/report/reportarchive.h"
#include "platform/ui/filedialogs.h"
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kThumbnailWidth = 110;
constexpr int kPageGap = 12; // grey margin around the page, in pixels
const int kPercents[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

// Paints the current page, white paper on the scroll area's grey. From the keyboard the
// arrows walk the page's printed values (in reading order, the one chosen framed), Enter
// opens the chosen one as a double-click does, and the menu key or Shift+F10 opens its
// context menu.
class PreviewPageView : public QWidget {
public:
    // StrongFocus takes the focus by Tab and by click; without a focus policy the widget would get
    // no key events and the arrows would do nothing.
    explicit PreviewPageView(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

    // Both callbacks get a point in this widget's coordinates, used to find the value; the second
    // point of onContextMenu is global and says where the menu opens.
    std::function<void(const QPoint &)> onDoubleClick;
    std::function<void(const QPoint &, const QPoint &)> onContextMenu;
    // The chosen value moved: where it is now, in this widget's coordinates.
    std::function<void(const QRect &)> onCurrentMoved;

    // This overload hides QWidget::show() for callers that hold a PreviewPageView pointer. `page`
    // may be null, which leaves a blank sheet; otherwise it must stay alive until the next show()
    // or forgetPage(), as painting and key handling read it later.
    void show(const RenderedPage *page, const QSizeF &pageMm, double pixelsPerMm)
    {
        // Only a different page rebuilds the list of values and drops the choice. A zoom or a
        // resize passes the same pointer again, so the chosen value stays chosen at the new scale.
        if (page != m_page) {
            m_cells.clear();
            m_currentCell = -1;
            if (page)
                for (int i = 0; i < page->items.size(); ++i)
                    if (page->items.at(i).cell.isValid())
                        m_cells << i;
            // Reading order: by line, then from the left.
            std::stable_sort(m_cells.begin(), m_cells.end(), [page](int a, int b) {
                const QRectF ra = page->items.at(a).rect, rb = page->items.at(b).rect;
                if (qAbs(ra.top() - rb.top()) > 0.5)
                    return ra.top() < rb.top();
                return ra.left() < rb.left();
            });
        }
        m_page = page;
        m_pageMm = pageMm;
        m_scale = pixelsPerMm;
        // The margin counts on both sides: a page of 210 x 297 mm at 4 pixels per mm gives 840 +
        // 24 by 1188 + 24, so 864 x 1212. The fixed size is what the scroll area scrolls over.
        setFixedSize(qRound(pageMm.width() * pixelsPerMm) + 2 * kPageGap, qRound(pageMm.height() * pixelsPerMm) + 2 * kPageGap);
        update();
    }

    // A new document: the values are those of its pages, none chosen.
    void forgetPage()
    {
        // show() knows a page only by its address, and a page of a new document may lie where an
        // old one did. Clearing the pointer makes the next show() collect the values anew instead
        // of keeping stale indices.
        m_page = nullptr;
        m_cells.clear();
        m_currentCell = -1;
    }

    // Where the chosen value is shown; empty when none is chosen.
    QRect currentCellRect() const
    {
        if (!m_page || m_currentCell < 0 || m_currentCell >= m_cells.size())
            return {};
        const QRectF r = m_page->items.at(m_cells.at(m_currentCell)).rect;
        // Millimetres become pixels behind the margin: at scale 4 a left edge of 10 mm lands at 12
        // + 40 = 52. toAlignedRect rounds outwards, so the result covers the whole value.
        return QRectF(kPageGap + r.left() * m_scale, kPageGap + r.top() * m_scale, r.width() * m_scale, r.height() * m_scale)
            .toAlignedRect();
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (onDoubleClick)
            onDoubleClick(event->position().toPoint());
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (!onContextMenu)
            return;
        // A menu asked for by key has no useful mouse position, so the centre of the chosen value
        // serves for finding it and the menu opens at its lower left corner. With nothing chosen
        // the event's own position is used.
        const QRect chosen = currentCellRect();
        if (event->reason() == QContextMenuEvent::Keyboard && !chosen.isEmpty())
            onContextMenu(chosen.center(), mapToGlobal(chosen.bottomLeft()));
        else
            onContextMenu(event->pos(), event->globalPos());
    }
    // Left and Up are the same step, as are Right and Down, because the values form one list. The
    // first arrow pressed chooses value 0 whatever its direction; after that the index stops at
    // both ends without wrapping. On a page without values n - 1 is -1, which moveTo turns away
    // before it clamps.
    void keyPressEvent(QKeyEvent *event) override
    {
        const int n = int(m_cells.size());
        const QRect chosen = currentCellRect();
        switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            moveTo(m_currentCell < 0 ? 0 : std::min(m_currentCell + 1, n - 1));
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
            moveTo(m_currentCell < 0 ? 0 : std::max(m_currentCell - 1, 0));
            return;
        case Qt::Key_Home:
            moveTo(0);
            return;
        case Qt::Key_End:
            moveTo(n - 1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!chosen.isEmpty() && onDoubleClick) {
                onDoubleClick(chosen.center());
                return;
            }
            break;
        case Qt::Key_F10:
            // Shift+F10 is consumed even when no value is chosen; a plain F10 goes on to the base
            // class.
            if (event->modifiers() & Qt::ShiftModifier) {
                if (!chosen.isEmpty() && onContextMenu)
                    onContextMenu(chosen.center(), mapToGlobal(chosen.bottomLeft()));
                return;
            }
            break;
        default:
            break;
        }
        // The base class ignores the key, so it travels on to the parent widgets; this is how
        // Escape still reaches the dialog and closes it. Enter without a chosen value takes this
        // way too.
        QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        // The frame around the chosen value is drawn only with the focus, so gaining or losing it
        // needs a repaint.
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        const QRectF paper(kPageGap, kPageGap, m_pageMm.width() * m_scale, m_pageMm.height() * m_scale);
        // A translucent shadow, shifted 3 pixels; the white paper painted next covers all of it
        // but the strips at the right and the bottom.
        painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(paper, Qt::white);
        if (m_page)
            PagePainter::paint(painter, *m_page, m_scale, paper.topLeft());
        // Drawn after the page so that the frame lies over the printed items, and a little outside
        // the value so that it does not cut through the text.
        const QRect chosen = currentCellRect();
        if (hasFocus() && !chosen.isEmpty()) {
            painter.setPen(QPen(palette().highlight().color(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(chosen.adjusted(-2, -1, 2, 1));
        }
    }

private:
    void moveTo(int index)
    {
        if (m_cells.isEmpty())
            return;
        // The empty list has to be turned away first: std::clamp needs a lower bound not above the
        // upper one, and here the upper one would be -1.
        m_currentCell = std::clamp(index, 0, int(m_cells.size()) - 1);
        update();
        if (onCurrentMoved)
            onCurrentMoved(currentCellRect());
    }

    // Borrowed from the document of the preview, not owned.
    const RenderedPage *m_page = nullptr;
    QSizeF m_pageMm;
    double m_scale = 1;
    QList<int> m_cells;   // indices of the page's items that print a value
    // An index into m_cells, not into the page's items; -1 while no value is chosen.
    int m_currentCell = -1;
};

// The widgets are built and filled before their signals are connected, so filling the zoom box
// does not call setZoom while the rest is still missing. Thumbnails, controls and view get their
// first content at the end, when all they touch exists.
ReportPreview::ReportPreview(RenderedDocument document, PdfDocumentInfo info, QWidget *parent)
    : QDialog(parent), m_document(std::move(document)), m_info(std::move(info))
{
    setWindowTitle(QStringLiteral("Visualização de Impressão"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addAction = [&](const QString &text, const QString &objectName, auto slot, const QKeySequence &key = {}) {
        QAction *action = toolbar->addAction(text);
        action->setObjectName(objectName);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addAction(QStringLiteral("Imprimir"), QStringLiteral("acaoImprimir"), &ReportPreview::printDocument, QKeySequence::Print);
    m_toolbar = toolbar;
    // Kept because addExport places further actions right behind it.
    m_save = addAction(QStringLiteral("Salvar"), QStringLiteral("acaoSalvar"), &ReportPreview::saveDocument, QKeySequence::Save);
    addAction(QStringLiteral("Abrir"), QStringLiteral("acaoAbrir"), &ReportPreview::openDocument, QKeySequence::Open);
    toolbar->addSeparator();
    m_first = addAction(QStringLiteral("Primeira página"), QStringLiteral("acaoPrimeira"), &ReportPreview::firstPage, QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_prior = addAction(QStringLiteral("Página anterior"), QStringLiteral("acaoAnterior"), &ReportPreview::priorPage, QKeySequence(Qt::Key_PageUp));
    m_pageBox = new QSpinBox(toolbar);
    m_pageBox->setObjectName(QStringLiteral("numeroPagina"));
    m_pageBox->setToolTip(QStringLiteral("Página"));
    toolbar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(toolbar);
    toolbar->addWidget(m_pageTotal);
    m_next = addAction(QStringLiteral("Próxima página"), QStringLiteral("acaoProxima"), &ReportPreview::nextPage, QKeySequence(Qt::Key_PageDown));
    m_last = addAction(QStringLiteral("Última página"), QStringLiteral("acaoUltima"), &ReportPreview::lastPage, QKeySequence(Qt::CTRL | Qt::Key_End));
    toolbar->addSeparator();
    toolbar->addWidget(new QLabel(QStringLiteral(" Zoom "), toolbar));
    m_zoomBox = new QComboBox(toolbar);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    // The item data encodes the zoom: -1 fits the page, 0 fits the width, a positive number is a
    // percentage. The handler below decodes it and setZoom encodes it again to find the entry, so
    // the three must agree.
    m_zoomBox->addItem(QStringLiteral("Página inteira"), -1);
    m_zoomBox->addItem(QStringLiteral("Largura da página"), 0);
    for (int percent : kPercents)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent);
    toolbar->addWidget(m_zoomBox);
    toolbar->addSeparator();
    QAction *close = toolbar->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("acaoFechar"));
    connect(close, &QAction::triggered, this, &QDialog::accept);

    m_thumbnails = new QListWidget(this);
    m_thumbnails->setObjectName(QStringLiteral("miniaturas"));
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setMovement(QListView::Static);
    m_thumbnails->setIconSize(QSize(kThumbnailWidth, kThumbnailWidth * 3 / 2));
    m_thumbnails->setSpacing(6);
    m_thumbnails->setMinimumWidth(kThumbnailWidth + 40);
    m_thumbnails->setMaximumWidth(kThumbnailWidth * 2 + 40);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPageView(m_scroll);
    m_view->setObjectName(QStringLiteral("pagina"));
    m_view->onDoubleClick = [this](const QPoint &p) { activateCell(p); };
    m_view->onContextMenu = [this](const QPoint &p, const QPoint &global) { cellMenu(p, global); };
    m_view->onCurrentMoved = [this](const QRect &r) {
        // ensureVisible takes a point and margins around it. Half the value's size plus 40 brings
        // in the whole value with some surroundings: a value 100 pixels wide gets a margin of 90
        // on each side of its centre.
        m_scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 40, r.height() / 2 + 40);
        if (m_cellAction.run)
            m_status->showMessage(QStringLiteral("Enter: %1  ·  Shift+F10: menu do valor").arg(m_cellAction.text));
    };
    m_scroll->setWidget(m_view);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_thumbnails);
    splitter->addWidget(m_scroll);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kThumbnailWidth + 50, 1000});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("situacao"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);

    m_thumbnailTimer = new QTimer(this);
    // An interval of 0 fires whenever the event loop has nothing else waiting, so the thumbnails
    // are drawn between the user's actions.
    m_thumbnailTimer->setInterval(0);
    connect(m_thumbnailTimer, &QTimer::timeout, this, &ReportPreview::renderSomeThumbnails);

    // The box counts from 1, setCurrentPage from 0. Setting the box back in updateControls is done
    // with its signals blocked, so this does not call itself.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { setCurrentPage(value - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int data = m_zoomBox->itemData(index).toInt();
        if (data < 0)
            setZoom(ZoomMode::FitPage);
        else if (data == 0)
            setZoom(ZoomMode::FitWidth);
        else
            setZoom(ZoomMode::Percent, data);
    });
    // The row is -1 when the list has no current item, as after it is cleared; that must not be
    // taken for a page.
    connect(m_thumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            setCurrentPage(row);
    });

    resize(1000, 750); // the size it takes when the user restores it
    buildThumbnails();
    // The box stands at entry 0 since its first item was added, so choosing entry 1 is a change
    // and runs the handler, which sets the fit to the width.
    m_zoomBox->setCurrentIndex(1);
    updateControls();
    updateView();
    setWindowState(windowState() | Qt::WindowMaximized);
}

ReportPreview::~ReportPreview() = default;

// The page index goes back to 0 before anything reads the new document, which may have fewer pages
// than the old one. The view has to forget its page before updateView, since its pointer leads
// into the replaced document.
void ReportPreview::setDocument(RenderedDocument document)
{
    m_document = std::move(document);
    m_current = 0;
    m_view->forgetPage();
    buildThumbnails();
    updateControls();
    updateView();
}

void ReportPreview::setCurrentPage(int index)
{
    if (pageCount() == 0)
        return;
    // Clamping lets the navigation slots pass a neighbour unchecked: priorPage on the first page
    // asks for -1 and gets 0, and an index of 12 in a document of 10 pages becomes 9.
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_current && m_pageBox->value() == index + 1)
        return;
    m_current = index;
    updateControls();
    updateView();
    // Last, so that each newly shown page starts at its top instead of at the scroll position of
    // the one before.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(ZoomMode mode, int percent)
{
    m_zoomMode = mode;
    // The percentage is stored in the fit modes as well, but scale() reads it only in Percent
    // mode.
    m_percent = std::clamp(percent, 10, 800);
    // Keep the combo box in step when the zoom is set in code.
    const int data = mode == ZoomMode::FitPage ? -1 : mode == ZoomMode::FitWidth ? 0 : m_percent;
    const int index = m_zoomBox->findData(data);
    if (index >= 0 && index != m_zoomBox->currentIndex()) {
        // Unblocked, the change of entry would come back through the box's handler and run setZoom
        // a second time.
        QSignalBlocker block(m_zoomBox);
        m_zoomBox->setCurrentIndex(index);
    }
    updateView();
}

double ReportPreview::scale() const
{
    const QSizeF page = m_document.pageSize;
    // An empty page size would make the fit modes divide by zero.
    if (page.isEmpty())
        return 1;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * kPageGap, 2 * kPageGap);
    switch (m_zoomMode) {
    case ZoomMode::FitPage:
        // The tighter direction decides: 800 x 1000 pixels of room for 210 x 297 mm give 3.81 and
        // 3.37, so 3.37 is taken. The floor of 0.2 keeps the scale positive when the window leaves
        // next to no room.
        return std::max(0.2, std::min(room.width() / page.width(), room.height() / page.height()));
    case ZoomMode::FitWidth:
        // The width of a vertical scroll bar is taken off whether or not one is visible, so that
        // its appearing does not push the page out of the width.
        return std::max(0.2, (room.width() - m_scroll->verticalScrollBar()->sizeHint().width()) / page.width());
    case ZoomMode::Percent:
        break;
    }
    // An inch is 25.4 mm, so at 96 dpi 100 % gives about 3.78 pixels per mm and 50 % about 1.89.
    return logicalDpiX() / 25.4 * m_percent / 100.0;
}

void ReportPreview::updateView()
{
    const RenderedPage *page = m_current < pageCount() ? &m_document.pages[m_current] : nullptr;
    m_view->show(page, m_document.pageSize, scale());
}

// Brings the page box, the buttons and the thumbnail list in line with m_current. Signals are
// blocked around the changes because both widgets report to setCurrentPage, and setRange alone can
// already change the box's value. Without pages the box shows 0 and all four navigation buttons
// are off, as 0 < -1 is false.
void ReportPreview::updateControls()
{
    const int count = pageCount();
    {
        QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(count > 0 ? 1 : 0, std::max(count, 0));
        m_pageBox->setValue(count > 0 ? m_current + 1 : 0);
    }
    m_pageTotal->setText(QStringLiteral(" de %1 ").arg(count));
    m_first->setEnabled(m_current > 0);
    m_prior->setEnabled(m_current > 0);
    m_next->setEnabled(m_current < count - 1);
    m_last->setEnabled(m_current < count - 1);
    if (m_thumbnails->currentRow() != m_current && m_current < m_thumbnails->count()) {
        QSignalBlocker block(m_thumbnails);
        m_thumbnails->setCurrentRow(m_current);
    }
}

void ReportPreview::buildThumbnails()
{
    m_thumbnails->clear();
    // Keeps the proportions of the page: 210 x 297 mm at a width of 110 gives 156 pixels. A page
    // without width gets a square instead of a division by zero.
    const int height = m_document.pageSize.width() > 0
        ? qRound(kThumbnailWidth * m_document.pageSize.height() / m_document.pageSize.width()) : kThumbnailWidth;
    m_thumbnails->setIconSize(QSize(kThumbnailWidth, height));
    // The blank sheets have the size of the later pictures, so the list can be used and scrolled
    // from the start and its rows stay in place as the pictures come in.
    QPixmap blank(kThumbnailWidth, height);
    blank.fill(Qt::white);
    for (int i = 0; i < pageCount(); ++i)
        m_thumbnails->addItem(new QListWidgetItem(QIcon(blank), QString::number(i + 1)));
    // Pictures come a few at a time so a long report opens at once.
    m_nextThumbnail = 0;
    // Starting a running timer restarts it, so a document set while thumbnails are still being
    // drawn simply begins again at page 0.
    m_thumbnailTimer->start();
}

void ReportPreview::renderSomeThumbnails()
{
    // At most four pages per tick: a report of 10 pages takes ticks of 4, 4 and 2, and the third
    // stops the timer. With no pages the first tick stops it.
    for (int n = 0; n < 4 && m_nextThumbnail < pageCount(); ++n, ++m_nextThumbnail) {
        const QImage image = PagePainter::toImage(m_document, m_nextThumbnail, kThumbnailWidth);
        if (QListWidgetItem *item = m_thumbnails->item(m_nextThumbnail))
            item->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    if (m_nextThumbnail >= pageCount())
        m_thumbnailTimer->stop();
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only the fit modes depend on the room available; a fixed percentage looks the same in any
    // window size.
    if (m_zoomMode != ZoomMode::Percent)
        updateView();
}

void ReportPreview::saveToFile(const QString &path) const
{
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        PdfExporter::writeFile(m_document, m_info, path);
    else
        ReportArchive::writeFile(m_document, path);
}

void ReportPreview::openArchive(const QString &path)
{
    // The file is read completely before setDocument is entered, so when reading raises Error the
    // report shown so far stays as it is.
    setDocument(ReportArchive::readFile(path));
}

// A chooser that was set replaces both dialogs and gets neither the proposed name nor the suffix.
// Otherwise a save proposes name and suffix together, such as "Vendas.pdf"; an empty name gets no
// suffix, which would leave a bare ".pdf".
QString ReportPreview::chooseFile(bool save, const QString &filters, QString *selectedFilter, const QString &suffix)
{
    if (m_fileChooser)
        return m_fileChooser(this, save, filters, selectedFilter);
    if (save) {
        QString proposed = FileDialogs::safeFileName(m_proposedFileName);
        if (!proposed.isEmpty() && !suffix.isEmpty())
            proposed += QLatin1Char('.') + suffix;
        return FileDialogs::askSaveFileName(this, QStringLiteral("Salvar"), proposed, filters, selectedFilter);
    }
    return FileDialogs::askOpenFileName(this, QStringLiteral("Abrir"), QString(), filters, selectedFilter);
}

void ReportPreview::showSaved(const QString &path)
{
    m_status->showMessage(QStringLiteral("Arquivo salvo: %1").arg(QDir::toNativeSeparators(path)));
}

// An action without `run` switches the feature off: the tool tip is cleared, and double-click and
// context menu do nothing.
void ReportPreview::setCellAction(PreviewCellAction action)
{
    m_cellAction = std::move(action);
    m_view->setToolTip(m_cellAction.run ? QStringLiteral("Duplo clique num valor (ou as setas e Enter): %1").arg(m_cellAction.text) : QString());
}

void ReportPreview::setNote(const QString &text)
{
    if (!m_note) {
        m_note = new QLabel(m_status);
        m_note->setObjectName(QStringLiteral("nota"));
        // A permanent widget sits at the right and is not covered by showMessage, so the note
        // survives the messages about saved files.
        m_status->addPermanentWidget(m_note);
    }
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

QString ReportPreview::note() const
{
    return m_note ? m_note->text() : QString();
}

// The label is made and connected once, on the first call; later calls only change its content.
// The click handler looks at m_link when it runs, so it follows the link set last.
void ReportPreview::setNoteLink(PreviewNoteLink link)
{
    m_link = std::move(link);
    if (!m_noteLink) {
        m_noteLink = new QLabel(m_status);
        m_noteLink->setObjectName(QStringLiteral("notaLink"));
        m_noteLink->setTextFormat(Qt::RichText);
        m_noteLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        m_noteLink->setFocusPolicy(Qt::TabFocus);
        // Position 0 puts the link before the note, whichever of the two was created first.
        m_status->insertPermanentWidget(0, m_noteLink);
        connect(m_noteLink, &QLabel::linkActivated, this, [this] { activateNoteLink(); });
    }
    const bool shown = !m_link.link.isEmpty() && m_link.run;
    // Both strings are escaped because the label shows rich text, where a "<" in them would be
    // read as markup. The href is a fixed word: QLabel only reports the click, and
    // activateNoteLink decides what happens.
    m_noteLink->setText(shown ? QStringLiteral("%1 <a href=\"abrir\">%2</a>").arg(m_link.text.toHtmlEscaped(), m_link.link.toHtmlEscaped()) : QString());
    m_noteLink->setToolTip(shown ? QStringLiteral("Abre: %1").arg(m_link.link) : QString());
    m_noteLink->setVisible(shown);
}

QString ReportPreview::noteLinkText() const
{
    const bool shown = m_noteLink && !m_link.link.isEmpty() && m_link.run;
    return shown ? m_link.text + QLatin1Char(' ') + m_link.link : QString();
}

void ReportPreview::activateNoteLink()
{
    if (m_link.run)
        m_link.run(this);
}

QString ReportPreview::statusText() const
{
    return m_status->currentMessage();
}

// Error is caught here, as in the other slots that work with files, because an exception must not
// leave a slot and run into Qt's event loop.
void ReportPreview::printDocument()
{
    try {
        // Printed to a file, the job proposes the report's own name.
        const QString nome = FileDialogs::safeFileName(m_proposedFileName);
        if (!nome.isEmpty())
            m_printer.setDocumentName(nome);
        m_printer.print(m_document, this);
    } catch (const Error &error) {
        QMessageBox::warning(this, QStringLiteral("Erro"), error.message());
    }
}

void ReportPreview::saveDocument()
{
    QString filter = pdfFilter(); // PDF is the default choice
    QString path = chooseFile(true, pdfFilter() + QStringLiteral(";;") + archiveFilter(), &filter, QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    // The filter chosen in the dialog counts only for a name without suffix: "Vendas" with the
    // archive filter becomes "Vendas.vrp". The format then follows from the suffix in saveToFile,
    // so this has to come first.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == archiveFilter() ? QStringLiteral(".vrp") : QStringLiteral(".pdf");
    try {
        saveToFile(path);
        showSaved(path);
    } catch (const Error &error) {
        QMessageBox::warning(this, QStringLiteral("Erro"), error.message());
    }
}

QAction *ReportPreview::addExport(const PreviewExport &exportKind)
{
    auto *action = new QAction(exportKind.text, m_toolbar);
    action->setObjectName(QStringLiteral("acaoExportar_") + exportKind.suffix);
    const QList<QAction *> actions = m_toolbar->actions();
    const int after = int(actions.indexOf(m_save));
    // insertAction with null appends, which covers the case that nothing follows the save action.
    // Each export goes directly behind that action, so one added later stands before those added
    // earlier.
    QAction *before = after >= 0 && after + 1 < actions.size() ? actions.at(after + 1) : nullptr;
    m_toolbar->insertAction(before, action);
    // The lambda holds its own copy of the export, so the caller's object need not outlive this
    // call.
    connect(action, &QAction::triggered, this, [this, exportKind] { runExport(exportKind); });
    return action;
}

// `write` is called without a check, so it must be set. The suffix is added only to a name that
// has none: "dados" with "xlsx" becomes "dados.xlsx".
void ReportPreview::runExport(const PreviewExport &exportKind)
{
    QString filter = exportKind.filter;
    QString path = chooseFile(true, exportKind.filter, &filter, exportKind.suffix);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty() && !exportKind.suffix.isEmpty())
        path += QLatin1Char('.') + exportKind.suffix;
    try {
        exportKind.write(path);
        showSaved(path);
    } catch (const Error &error) {
        QMessageBox::warning(this, QStringLiteral("Erro"), error.message());
    }
}

void ReportPreview::openDocument()
{
    QString filter = archiveFilter();
    const QString path = chooseFile(false, archiveFilter(), &filter);
    if (path.isEmpty())
        return;
    try {
        openArchive(path);
    } catch (const Error &error) {
        QMessageBox::warning(this, QStringLiteral("Erro"), error.message());
    }
}

QWidget *ReportPreview::pageView() const
{
    return m_view;
}

// At scale 4 an item at (10, 20) of 50 x 5 mm gives (52, 92) and 200 x 20 pixels.
QRectF ReportPreview::viewRect(const QRectF &itemMm) const
{
    const double s = scale();
    return QRectF(kPageGap + itemMm.left() * s, kPageGap + itemMm.top() * s, itemMm.width() * s, itemMm.height() * s);
}

// Undoes the mapping of viewRect: the margin is taken off, then pixels are divided by the scale,
// so x = 52 at scale 4 is 10 mm. Items without a valid cell are passed over, so a line or box
// drawn above a value does not hide it.
DataCellRef ReportPreview::cellAt(const QPoint &viewPos) const
{
    if (m_current < 0 || m_current >= pageCount())
        return {};
    const double s = scale();
    if (s <= 0)
        return {};
    const QPointF mm((viewPos.x() - kPageGap) / s, (viewPos.y() - kPageGap) / s);
    const QVector<DrawItem> &items = m_document.pages.at(m_current).items;
    // The last one painted is the one on top.
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (it->cell.isValid() && it->rect.contains(mm))
            return it->cell;
    return {};
}

void ReportPreview::activateCell(const QPoint &viewPos)
{
    if (!m_cellAction.run)
        return;
    const DataCellRef cell = cellAt(viewPos);
    if (cell.isValid())
        m_cellAction.run(cell, this);
}

void ReportPreview::cellMenu(const QPoint &viewPos, const QPoint &globalPos)
{
    if (!m_cellAction.run)
        return;
    const DataCellRef cell = cellAt(viewPos);
    if (!cell.isValid())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menuCelula"));
    QAction *action = menu.addAction(m_cellAction.text);
    // exec waits until the menu closes and answers null when it is dismissed, which never equals
    // `action`, so nothing runs then.
    if (menu.exec(globalPos) == action)
        m_cellAction.run(cell, this);
}
