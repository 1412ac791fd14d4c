/*
 * Lets a user edit a report layout by eye: a canvas draws the bands and components at a chosen
 * scale, and a dialog around it offers a toolbar, a property panel, undo, zoom and preview. Both
 * sides work on one ReportDesignModel, which holds the layout, the selection, the current band and
 * the undo stack. Mouse, keys and panel call the model, and its signals repaint the canvas and
 * refill the panel, so neither side updates the other directly. During a drag the canvas keeps the
 * new geometry or height to itself and hands it to the model on release. Leaving with changes asks
 * whether to keep them, and a layout the report refuses is not returned to the caller.
 */
#include "platform/report/reportdesigner.h"

#include "platform/report/report.h"
#include "platform/report/pagepainter.h"
#include "platform/report/reportfonts.h"
#include "platform/report/reportpreview.h"
#include "platform/errors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Part of the horizontal origin: toCanvas adds it together with RulerSize and bandAt takes both
// off again, so painting and hit testing must keep using the same sum.
constexpr double LeftPad = 8;    // pixels between the left ruler and the bands
constexpr double BandGap = 2;    // pixels between bands
// Applies on both sides of the edge, so an edge at y = 200 is grabbed from 197 to 203.
constexpr double EdgeGrip = 3;   // pixels around a band's lower edge that grab it
constexpr double HandleSize = 6;

// Millimetres as the panel's spin boxes write them: the application's locale, one decimal.
QString millimetres(double value)
{
    return QLocale().toString(value, 'f', 1) + QStringLiteral(" mm");
}

QString bandCaption(const Band &band)
{
    // Indexed by the numeric value of the band's kind, so the captions must stay in the order of
    // that enumeration, and a new kind needs its entry here or the lookup runs past the array.
    static const char *const kinds[] = {"Cabeçalho", "Título", "Cabeçalho de grupo", "Detalhe", "Rodapé de grupo", "Sumário", "Rodapé"};
    return QStringLiteral("%1 (%2) - %3").arg(band.name(), QString::fromUtf8(kinds[int(band.kind())]), millimetres(band.height()));
}

} // namespace

QString ReportDesigner::caption(const ReportComponent &c)
{
    return c.caption();
}

// ---- canvas -------------------------------------------------------------------------

DesignCanvas::DesignCanvas(ReportDesignModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    // Arrow keys and Delete reach keyPressEvent only while the canvas has the focus, which this
    // policy lets it take by click or Tab.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the resize cursor
    // and the tooltips shown on hover would not appear.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE8, 0xE8, 0xE8));
    setPalette(p);
    // A change of layout can alter band heights, so the minimum size is worked out again before
    // the repaint; a change of selection below needs only the repaint.
    connect(&m_model, &ReportDesignModel::changed, this, [this] {
        updateSize();
        update();
    });
    connect(&m_model, &ReportDesignModel::selectionChanged, this, [this] { update(); });
    updateSize();
}

void DesignCanvas::setScale(double pixelsPerMm)
{
    // The lower bound also keeps the scale above zero, which the divisions in bandAt and
    // mouseMoveEvent and the grid steps in paintEvent rely on.
    m_scale = qBound(1.0, pixelsPerMm, 20.0);
    updateSize();
    update();
}

// Finds the y of a band's body, just below its caption strip, by adding up everything above it. At
// 4 pixels per millimetre a 10 mm band pushes the next one down by 40 pixels plus the gap and the
// strip. A band that is not in the model yields the y below the last one.
double DesignCanvas::bandTop(const Band *band) const
{
    double y = RulerSize + BandGap;
    for (Band *b : m_model.bands()) {
        y += StripHeight;
        if (b == band)
            return y;
        // While a band's edge is dragged its provisional height counts here, so the bands below
        // follow the pointer before the model knows of the change. A negative m_liveHeight means
        // no such drag is going on.
        const double height = (m_liveHeight >= 0 && b->name() == m_dragBand) ? m_liveHeight : b->height();
        y += height * m_scale + BandGap;
    }
    return y;
}

// Adds the same pieces as bandTop but with the stored heights, so the canvas does not change size
// until a height drag is released. The extra 20 pixels leave a margin at the right and the foot.
QSize DesignCanvas::sizeHint() const
{
    const double width = RulerSize + LeftPad + m_model.layout().page().printableWidth() * m_scale + 20;
    double height = RulerSize + BandGap;
    for (Band *b : m_model.bands())
        height += StripHeight + b->height() * m_scale + BandGap;
    return QSize(int(width), int(height + 20));
}

void DesignCanvas::updateSize()
{
    // The scroll area stretches the canvas to its viewport but not below this minimum, and that is
    // what makes scroll bars appear when the layout is larger.
    setMinimumSize(sizeHint());
}

// Turns a position in millimetres, measured from the band's top left corner, into canvas pixels.
// Pass a position in the band, not one in a region: a region's offset must already be included.
QPointF DesignCanvas::toCanvas(const Band *band, const QPointF &mm) const
{
    return QPointF(RulerSize + LeftPad + mm.x() * m_scale, bandTop(band) + mm.y() * m_scale);
}

// Only the body of a band counts: a point on a caption strip or in a gap gives null and leaves mm
// untouched. The horizontal position is not tested, so points on the left ruler match too and give
// a negative x.
Band *DesignCanvas::bandAt(const QPointF &p, QPointF *mm) const
{
    for (Band *b : m_model.bands()) {
        const double top = bandTop(b);
        if (p.y() >= top && p.y() <= top + b->height() * m_scale) {
            if (mm)
                *mm = QPointF((p.x() - RulerSize - LeftPad) / m_scale, (p.y() - top) / m_scale);
            return b;
        }
    }
    return nullptr;
}

// The search goes down the bands and the first edge within reach wins. The left ruler is left out,
// so pressing there does not start a height drag.
Band *DesignCanvas::bandEdgeAt(const QPointF &p) const
{
    for (Band *b : m_model.bands()) {
        const double edge = bandTop(b) + b->height() * m_scale;
        if (qAbs(p.y() - edge) <= EdgeGrip && p.x() >= RulerSize)
            return b;
    }
    return nullptr;
}

// Gives the box in canvas pixels that painting, picking and the resize handle share, so what is
// seen is what can be clicked. An unknown name gives an empty rectangle.
QRectF DesignCanvas::componentRect(const QString &name) const
{
    const ReportComponent *c = m_model.component(name);
    const Band *band = m_model.bandOf(name);
    if (!c || !band)
        return {};
    // The box the component's own layout takes, as on the page.
    QList<DrawItem> items;
    // The position comes from the stored geometry but the size from the layout run, as the two can
    // differ. The items produced on the way are not used here.
    QRectF geometry(c->geometry().topLeft(), m_model.layOut(name, items));
    // Only the selected component can be moved or resized, so it alone takes the live geometry,
    // and a height drag must not use it because m_liveGeometry is then left from an earlier drag.
    if (name == m_model.selected() && m_drag != Drag::None && m_drag != Drag::BandHeight)
        geometry = m_liveGeometry;
    // Position in the band minus the component's own corner leaves the offset of its container, to
    // which the corner in use is added. A child at (2, 1) whose position in the band is (12, 6)
    // has offset (10, 5); dragged to (5, 1) it is drawn at (15, 6).
    const QPointF origin = toCanvas(band, m_model.positionInBand(name) - c->geometry().topLeft() + geometry.topLeft());
    // Lines and zero sizes still get a box one can click.
    return QRectF(origin, QSizeF(std::max(geometry.width() * m_scale, 4.0), std::max(geometry.height() * m_scale, 4.0)));
}

// The square is centred on the lower right corner, so half of it lies outside the component. That
// is why mousePressEvent tests it before looking for a component under the pointer.
QRectF DesignCanvas::handleRect(const QString &name) const
{
    const QRectF r = componentRect(name);
    return QRectF(r.right() - HandleSize / 2, r.bottom() - HandleSize / 2, HandleSize, HandleSize);
}

// Gives the name of the topmost component at a point, or an empty string. Only the band whose body
// holds the point is searched.
QString DesignCanvas::componentAt(const QPointF &p) const
{
    Band *band = bandAt(p);
    if (!band)
        return {};
    // Children of regions lie over their region; the last drawn is on top.
    QString found;
    // A std::function rather than a plain auto lambda, since the body calls itself by name to go
    // down into nested regions. It does not stop at a hit: later matches replace earlier ones,
    // which mirrors the drawing order.
    std::function<void(const ComponentContainer &)> walk = [&](const ComponentContainer &container) {
        for (const auto &c : container.components()) {
            if (componentRect(c->name()).contains(p))
                found = c->name();
            if (auto *region = dynamic_cast<const RegionComponent *>(c.get()))
                walk(*region);
        }
    };
    walk(*band);
    return found;
}

// The top ruler runs over the printable width, while the side ruler starts again from zero at each
// band, matching positions that are measured from the band's top.
void DesignCanvas::paintRulers(QPainter &painter)
{
    const double width = m_model.layout().page().printableWidth();
    painter.fillRect(QRectF(0, 0, this->width(), RulerSize), QColor(0xF4, 0xF4, 0xF4));
    painter.fillRect(QRectF(0, 0, RulerSize, height()), QColor(0xF4, 0xF4, 0xF4));
    painter.setPen(Qt::darkGray);
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    for (int mm = 0; mm <= int(width); ++mm) {
        const double x = RulerSize + LeftPad + mm * m_scale;
        // Tens get the longest tick, other fives a middle one and the rest a short one: 30 gives
        // 10 pixels, 25 gives 6 and 27 gives 3.
        const double tick = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 6 : 3);
        // Below 2 pixels per millimetre single ticks would run together, so only every fifth is
        // drawn.
        if (m_scale >= 2 || mm % 5 == 0)
            painter.drawLine(QPointF(x, RulerSize - tick), QPointF(x, RulerSize));
        if (mm % 10 == 0)
            painter.drawText(QPointF(x + 2, 10), QString::number(mm));
    }
    for (Band *b : m_model.bands()) {
        const double top = bandTop(b);
        for (int mm = 0; mm <= int(b->height()); ++mm) {
            const double y = top + mm * m_scale;
            const double tick = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 6 : 3);
            painter.drawLine(QPointF(RulerSize - tick, y), QPointF(RulerSize, y));
        }
    }
}

// Draws one component and then, for a region, its children by recursion, so children end up over
// their region.
void DesignCanvas::paintComponent(QPainter &painter, const ReportComponent &c)
{
    // Laid out by the component's own code and painted by the page's painter, as it prints;
    // only the marks of boxes with nothing to show and the stand-ins for values are the
    // canvas's own. A component being dragged is drawn where it is going.
    QList<DrawItem> items;
    m_model.layOut(c.name(), items);
    const QRectF r = componentRect(c.name());
    painter.save();
    // Components that are set not to show stay faintly visible, so they can still be found and
    // selected in the designer.
    if (!c.isVisible())
        painter.setOpacity(0.4);
    // PagePainter takes a whole page, so the items are wrapped in a temporary one and placed by
    // the origin passed along with the scale.
    RenderedPage page;
    page.items = std::move(items);
    PagePainter::paint(painter, page, m_scale, r.topLeft());
    // Restoring before the children are drawn keeps a region's opacity from carrying over to them;
    // each child sets its own.
    painter.restore();
    // A region's children are drawn, and picked, one by one.
    if (auto *region = dynamic_cast<const RegionComponent *>(&c))
        for (const auto &child : region->components())
            paintComponent(painter, *child);
}

// Paints back to front: band strips and bodies, then components, then rulers, then the selection.
// The order matters, since each layer may cover the one before it.
void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double width = m_model.layout().page().printableWidth() * m_scale;
    const auto bands = m_model.bands();
    for (Band *b : bands) {
        const double top = bandTop(b);
        const double height = ((m_liveHeight >= 0 && b->name() == m_dragBand) ? m_liveHeight : b->height()) * m_scale;
        // The strip lies above the body in the space bandTop sets aside, so it takes nothing from
        // the band's own height.
        const QRectF strip(RulerSize + LeftPad, top - StripHeight, width, StripHeight);
        painter.fillRect(strip, b->name() == (m_model.currentBand() ? m_model.currentBand()->name() : QString()) ? QColor(0xC0, 0xD0, 0xF0)
                                                                                                                    : QColor(0xD8, 0xD8, 0xD8));
        painter.setPen(Qt::black);
        QFont small = font();
        small.setPixelSize(10);
        painter.setFont(small);
        painter.drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, bandCaption(*b));
        const QRectF body(RulerSize + LeftPad, top, width, height);
        painter.fillRect(body, Qt::white);
        // The grid: a dot every 5 mm.
        painter.setPen(QColor(0xC8, 0xC8, 0xC8));
        // The steps are in pixels, 5 mm times the scale, so at scale 4 the dots stand 20 pixels
        // apart and keep their place in millimetres at any zoom.
        for (double y = 0; y <= height; y += 5 * m_scale)
            for (double x = 0; x <= width; x += 5 * m_scale)
                painter.drawPoint(QPointF(body.left() + x, body.top() + y));
        painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        painter.drawLine(body.bottomLeft(), body.bottomRight());
    }
    // The components after every band: what passes the foot of its band is not cut off
    // but shows where the page would print it, over what follows.
    for (Band *b : bands)
        for (const auto &c : b->components())
            paintComponent(painter, *c);
    // Drawn after the components, so one that reaches out to the left or above does not hide the
    // scale.
    paintRulers(painter);
    const QString selected = m_model.selected();
    // The selected name is looked up again before its frame is drawn, so a name with no component
    // behind it draws nothing.
    if (!selected.isEmpty() && m_model.component(selected)) {
        painter.setPen(QPen(Qt::blue, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(componentRect(selected));
        painter.setBrush(Qt::blue);
        painter.drawRect(handleRect(selected));
    }
}

// Decides what a left press starts, in fixed order: the handle of the selected component, then a
// band edge with no component over it, then whatever component lies under the pointer. Start
// values are stored here and every later move is measured from them, not from the previous move.
void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = event->position();
    m_pressPoint = p;
    const QString selected = m_model.selected();
    if (!selected.isEmpty() && handleRect(selected).contains(p)) {
        m_drag = Drag::Resize;
        m_startGeometry = m_liveGeometry = m_model.component(selected)->geometry();
        return;
    }
    // A component resting on the foot of its band wins over the edge, so it can still be picked;
    // the cursor in mouseMoveEvent follows the same rule.
    if (Band *edge = bandEdgeAt(p); edge && componentAt(p).isEmpty()) {
        m_drag = Drag::BandHeight;
        m_dragBand = edge->name();
        m_startHeight = m_liveHeight = edge->height();
        return;
    }
    const QString hit = componentAt(p);
    if (Band *band = bandAt(p))
        m_model.setCurrentBand(band->name());
    // A miss passes on an empty name, so pressing an empty place selects no component.
    m_model.select(hit);
    if (!hit.isEmpty()) {
        m_drag = Drag::Move;
        m_startGeometry = m_liveGeometry = m_model.component(hit)->geometry();
    }
    update();
}

// With no drag under way it only sets cursor and tooltip; otherwise it updates the live values and
// repaints. The model is not changed here, so a drag does not produce one edit per mouse event.
void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    if (m_drag == Drag::None) {
        const QString under = componentAt(p);
        setCursor(bandEdgeAt(p) && under.isEmpty() ? Qt::SizeVerCursor : Qt::ArrowCursor);
        const ReportComponent *c = under.isEmpty() ? nullptr : m_model.component(under);
        setToolTip(c ? QStringLiteral("%1 (%2)").arg(ReportDesigner::caption(*c), under) : QString());
        return;
    }
    // From pixels to millimetres: 10 pixels at scale 4 are 2.5 mm, and a left edge that started at
    // 12.34 goes to 14.84 and snaps to 14.8.
    const QPointF delta = (p - m_pressPoint) / m_scale;
    // Dragging snaps to tenths of a millimetre.
    auto snap = [](double v) { return std::round(v * 10) / 10; };
    switch (m_drag) {
    case Drag::Move:
        // The top is held at zero so a component cannot be dragged above its container, while the
        // left edge may become negative.
        m_liveGeometry = QRectF(QPointF(snap(m_startGeometry.left() + delta.x()), snap(std::max(0.0, m_startGeometry.top() + delta.y()))),
                                m_startGeometry.size());
        break;
    case Drag::Resize:
        // The width keeps at least 0.5 mm, but the height may shrink to zero, as a horizontal line
        // needs.
        m_liveGeometry = QRectF(m_startGeometry.topLeft(), QSizeF(std::max(0.5, snap(m_startGeometry.width() + delta.x())),
                                                                  std::max(0.0, snap(m_startGeometry.height() + delta.y()))));
        break;
    // A band stops at the lowest edge of what it holds.
    case Drag::BandHeight: m_liveHeight = std::max(m_model.contentBottom(m_dragBand), snap(m_startHeight + delta.y())); break;
    case Drag::None: break;
    }
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const Drag drag = m_drag;
    // Cleared before the model is called, so that anything its signals trigger already measures
    // with the stored geometry instead of the live one.
    m_drag = Drag::None;
    if (drag == Drag::Move || drag == Drag::Resize) {
        // A plain click leaves both geometries equal, and then the model is not called, so
        // selecting a component does not count as a change.
        if (m_liveGeometry != m_startGeometry)
            m_model.setGeometry(m_model.selected(), m_liveGeometry);
    } else if (drag == Drag::BandHeight) {
        const double height = m_liveHeight;
        // Back to "no drag" before the model changes; otherwise bandTop would go on using the
        // provisional height for this band, even after an undo.
        m_liveHeight = -1;
        m_model.setBandHeight(m_dragBand, height);
    }
    update();
    QWidget::mouseReleaseEvent(event);
}

// Acts on the selected component only. Keys it does not use, and all keys when nothing is
// selected, go to the base class so that the dialog can still handle them, Esc among them.
void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    const QString selected = m_model.selected();
    if (selected.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -KeyStep; break;
    case Qt::Key_Right: dx = KeyStep; break;
    case Qt::Key_Up: dy = -KeyStep; break;
    case Qt::Key_Down: dy = KeyStep; break;
    case Qt::Key_Delete: m_model.removeComponent(selected); return;
    default: QWidget::keyPressEvent(event); return;
    }
    // The same step moves the component or, with Shift, changes its size: Shift+Right widens it
    // and Shift+Up makes it lower.
    if (event->modifiers() & Qt::ShiftModifier)
        m_model.resizeBy(selected, dx, dy);
    else
        m_model.moveBy(selected, dx, dy);
}

// ---- window -------------------------------------------------------------------------

ReportDesigner::ReportDesigner(const ReportTemplate &layout, const Report *report, QWidget *parent)
    : QDialog(parent), m_model(layout), m_report(report)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("Desenho do Relatório - %1").arg(layout.name()));
    setModal(true);

    m_tools = new QToolBar(this);
    m_tools->setObjectName(QStringLiteral("ferramentas"));
    // The slot parameter is auto so that each button can pass its own lambda. The object name
    // identifies the action apart from its visible text.
    auto add = [this](const QString &text, const QString &name, auto slot) {
        QAction *a = m_tools->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Rótulo"), QStringLiteral("incluiRotulo"), [this] { addComponent(ComponentKind::Label); });
    add(QStringLiteral("Campo"), QStringLiteral("incluiCampo"), [this] { addComponent(ComponentKind::Field); });
    add(QStringLiteral("Linha"), QStringLiteral("incluiLinha"), [this] { addComponent(ComponentKind::Line); });
    add(QStringLiteral("Retângulo"), QStringLiteral("incluiRetangulo"), [this] { addComponent(ComponentKind::Shape); });
    add(QStringLiteral("Imagem"), QStringLiteral("incluiImagem"), [this] { addComponent(ComponentKind::Image); });
    m_tools->addSeparator();
    add(QStringLiteral("Excluir"), QStringLiteral("exclui"), [this] { deleteSelected(); });
    // Fixed captions, so no button moves as the history changes; what would be undone or
    // redone is in the tooltip.
    QUndoStack &history = m_model.undoStack();
    QAction *undo = add(QStringLiteral("Desfazer"), QStringLiteral("desfaz"), [&history] { history.undo(); });
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = add(QStringLiteral("Refazer"), QStringLiteral("refaz"), [&history] { history.redo(); });
    // Ctrl+Y as well as the platform's own (Ctrl+Shift+Z here): what users of other programs reach for.
    redo->setShortcuts({QKeySequence(QKeySequence::Redo), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The actions are captured by value, as these local pointers are gone when the lambda runs
    // later; the stack is a reference into m_model, which lives as long as the dialog.
    auto updateHistory = [undo, redo, &history] {
        undo->setEnabled(history.canUndo());
        redo->setEnabled(history.canRedo());
        undo->setToolTip(history.canUndo() ? QStringLiteral("Desfazer: %1").arg(history.undoText()) : QStringLiteral("Nada a desfazer"));
        redo->setToolTip(history.canRedo() ? QStringLiteral("Refazer: %1").arg(history.redoText()) : QStringLiteral("Nada a refazer"));
    };
    connect(&history, &QUndoStack::indexChanged, this, updateHistory);
    // Run once by hand, because the signal comes only with the first change and both buttons would
    // otherwise start without their state and tooltip.
    updateHistory();
    m_tools->addSeparator();
    // The canvas limits the result, so plus and minus cancel out only inside its range: from 18,
    // plus gives 20 instead of 22.5, and minus then gives 16.
    add(QStringLiteral("Zoom +"), QStringLiteral("zoomMais"), [this] { m_canvas->setScale(m_canvas->scale() * 1.25); });
    add(QStringLiteral("Zoom -"), QStringLiteral("zoomMenos"), [this] { m_canvas->setScale(m_canvas->scale() / 1.25); });
    add(QStringLiteral("Visualizar"), QStringLiteral("visualiza"), [this] { showPreview(); });
    m_tools->addSeparator();
    m_ok = add(QStringLiteral("Ok"), QStringLiteral("ok"), [this] { acceptIfPrintable(); });
    add(QStringLiteral("Cancelar"), QStringLiteral("cancela"), [this] { reject(); });

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    m_canvas = new DesignCanvas(m_model);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(true);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("propriedades"));
    panel->setMinimumWidth(260);
    auto *form = new QFormLayout(panel);
    m_caption = new QLabel(panel);
    m_caption->setObjectName(QStringLiteral("descricao"));
    m_caption->setWordWrap(true);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_name = new QLabel(panel);
    m_name->setObjectName(QStringLiteral("nomeInterno"));
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text = new QLineEdit(panel);
    m_text->setObjectName(QStringLiteral("texto"));
    m_field = new QLineEdit(panel);
    m_field->setObjectName(QStringLiteral("campo"));
    m_fontFamily = new QComboBox(panel);
    // Editable so that a layout's font can be shown and typed even when it is not in the list.
    m_fontFamily->setEditable(true);
    m_fontFamily->addItems({QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New"), QStringLiteral("Roman 20cpi"),
                            QStringLiteral("Draft 10cpi")});
    m_fontSize = new QDoubleSpinBox(panel);
    m_fontSize->setRange(1, 72);
    m_fontSize->setDecimals(1);
    m_bold = new QCheckBox(panel);
    m_italic = new QCheckBox(panel);
    m_alignment = new QComboBox(panel);
    // Each entry carries its Qt alignment flag as data. The connection below sends that flag to
    // the model and refreshPanel searches by it, so the texts and their order can change freely.
    m_alignment->addItem(QStringLiteral("Esquerda"), int(Qt::AlignLeft));
    m_alignment->addItem(QStringLiteral("Centro"), int(Qt::AlignHCenter));
    m_alignment->addItem(QStringLiteral("Direita"), int(Qt::AlignRight));
    m_format = new QLineEdit(panel);
    m_visible = new QCheckBox(panel);
    auto mm = [panel]() {
        auto *s = new QDoubleSpinBox(panel);
        s->setRange(-1000, 1000);
        s->setDecimals(1);
        s->setSingleStep(0.5);
        s->setSuffix(QStringLiteral(" mm"));
        s->setLocale(QLocale());
        return s;
    };
    m_left = mm();
    m_top = mm();
    m_width = mm();
    m_height = mm();
    form->addRow(QStringLiteral("Componente"), m_caption);
    form->addRow(QStringLiteral("Nome interno"), m_name);
    form->addRow(QStringLiteral("Texto"), m_text);
    form->addRow(QStringLiteral("Campo"), m_field);
    form->addRow(QStringLiteral("Fonte"), m_fontFamily);
    form->addRow(QStringLiteral("Tamanho"), m_fontSize);
    form->addRow(QStringLiteral("Negrito"), m_bold);
    form->addRow(QStringLiteral("Itálico"), m_italic);
    form->addRow(QStringLiteral("Alinhamento"), m_alignment);
    form->addRow(QStringLiteral("Formato"), m_format);
    form->addRow(QStringLiteral("Visível"), m_visible);
    form->addRow(QStringLiteral("Esquerda"), m_left);
    form->addRow(QStringLiteral("Topo"), m_top);
    form->addRow(QStringLiteral("Largura"), m_width);
    form->addRow(QStringLiteral("Altura"), m_height);

    using P = ReportDesignModel::Property;
    // Text fields report when editing ends, by Enter or loss of focus, while boxes, lists and
    // numbers report each change at once.
    connect(m_text, &QLineEdit::editingFinished, this, [this] { setProperty(P::Text, m_text->text()); });
    connect(m_field, &QLineEdit::editingFinished, this, [this] { setProperty(P::Field, m_field->text()); });
    connect(m_fontFamily, &QComboBox::currentTextChanged, this, [this](const QString &t) { setProperty(P::FontFamily, t); });
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProperty(P::FontSize, v); });
    connect(m_bold, &QCheckBox::toggled, this, [this](bool on) { setProperty(P::Bold, on); });
    connect(m_italic, &QCheckBox::toggled, this, [this](bool on) { setProperty(P::Italic, on); });
    connect(m_alignment, &QComboBox::currentIndexChanged, this, [this] { setProperty(P::Alignment, m_alignment->currentData()); });
    connect(m_format, &QLineEdit::editingFinished, this, [this] { setProperty(P::DisplayFormat, m_format->text()); });
    connect(m_visible, &QCheckBox::toggled, this, [this](bool on) { setProperty(P::Visible, on); });
    connect(m_left, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProperty(P::Left, v); });
    connect(m_top, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProperty(P::Top, v); });
    connect(m_width, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProperty(P::Width, v); });
    connect(m_height, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProperty(P::Height, v); });
    connect(&m_model, &ReportDesignModel::changed, this, &ReportDesigner::refreshPanel);
    connect(&m_model, &ReportDesignModel::selectionChanged, this, &ReportDesigner::refreshPanel);

    auto *body = new QHBoxLayout;
    body->addWidget(m_scroll, 1);
    body->addWidget(panel);
    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(m_tools);
    layoutBox->addLayout(body, 1);
    resize(1100, 750);
    // Fills the panel for the initial selection, since the signals connected above have not fired
    // yet. It needs all the widgets to exist.
    refreshPanel();
    m_canvas->setFocus();
}

ReportDesigner::~ReportDesigner() = default;

// Runs the designer as a modal dialog and gives the caller ownership of the edited layout. Null
// means there is nothing to store: the user dropped the changes or made none.
std::unique_ptr<ReportTemplate> ReportDesigner::edit(const Report &report, QWidget *parent)
{
    ReportDesigner designer(report.layout(), &report, parent);
    designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
    if (designer.exec() != QDialog::Accepted || !designer.isModified())
        return nullptr;
    return designer.takeResult();
}

// Shows the reason when the report refuses the layout. A designer opened without a report has
// nothing to check against and answers true.
bool ReportDesigner::isPrintable()
{
    // The report's own check of a layout: what it could not print is not handed back.
    if (m_report) {
        try {
            m_report->checkLayout(m_model.layout(), QString());
        } catch (const Error &error) {
            QMessageBox::warning(this, QStringLiteral("Atenção"), error.message() + QStringLiteral("\n\nO layout não foi salvo."));
            return false;
        }
    }
    return true;
}

// Checks before accept, so a refused layout brings up its warning at once and not the save
// question first.
void ReportDesigner::acceptIfPrintable()
{
    if (isPrintable())
        accept();
}

// Compares with the stack's clean state, so undoing every change back to it counts as unmodified
// again.
bool ReportDesigner::isModified() const
{
    return !m_model.undoStack().isClean();
}

QMessageBox::StandardButton ReportDesigner::askSave()
{
    // When set, this function answers in place of the message box, and no dialog is opened.
    if (m_saveQuestion)
        return m_saveQuestion();
    QMessageBox question(QMessageBox::Question, QStringLiteral("Salvar alterações"),
                         QStringLiteral("Deseja Salvar as Alterações feitas no Relatório Selecionado?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    question.setObjectName(QStringLiteral("perguntaSalvar"));
    question.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    question.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    question.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    question.setDefaultButton(QMessageBox::Yes);
    // Esc or closing the question counts as Cancelar, which keeps the designer open rather than
    // losing the changes.
    question.setEscapeButton(QMessageBox::Cancel);
    return QMessageBox::StandardButton(question.exec());
}

void ReportDesigner::done(int result)
{
    // Every way out (Ok, Cancelar, Esc, the title bar) with changes asks first: Sim keeps
    // them, Não drops them, Cancelar stays in the designer.
    if (!isModified()) {
        QDialog::done(result);
        return;
    }
    // From here the answer decides the outcome and the incoming result no longer matters: Sim
    // after pressing Cancelar still ends as Accepted. The base class's done is called directly,
    // because accept or reject would come back here and ask again.
    switch (askSave()) {
    case QMessageBox::Yes:
        // A layout that could not print is not kept: the designer stays open.
        if (isPrintable())
            QDialog::done(QDialog::Accepted);
        break;
    case QMessageBox::No:
        QDialog::done(QDialog::Rejected);
        break;
    default:
        break;
    }
}

void ReportDesigner::addComponent(ComponentKind kind)
{
    // Without a current band there is nowhere to put the component, and the request is ignored.
    if (Band *band = m_model.currentBand())
        m_model.addComponent(kind, band->name(), 5, 1);
    // Gives the keyboard back to the canvas, so arrow keys and Delete work there right after a
    // toolbar click.
    m_canvas->setFocus();
}

void ReportDesigner::deleteSelected()
{
    if (!m_model.selected().isEmpty())
        m_model.removeComponent(m_model.selected());
}

// Previews the layout as it stands, including changes not yet kept. With a report, that report
// renders it; without one, a temporary Report is built on a clone, so the model keeps its own
// layout.
void ReportDesigner::showPreview()
{
    try {
        RenderedDocument document = m_report ? m_report->renderWith(m_model.layout()) : Report(m_model.layout().clone()).render();
        ReportPreview preview(std::move(document), PdfDocumentInfo(), this);
        preview.exec();
    } catch (const Error &e) {
        QMessageBox::warning(this, QStringLiteral("Visualizar"), e.message());
    }
}

void ReportDesigner::setProperty(ReportDesignModel::Property property, const QVariant &value)
{
    // The flag stops values that refreshPanel itself puts into the widgets from coming back as
    // edits.
    if (m_refreshing || m_model.selected().isEmpty())
        return;
    m_model.setProperty(m_model.selected(), property, value);
}

// Copies the selected component's properties into the panel, or empties and disables it when none
// is selected.
void ReportDesigner::refreshPanel()
{
    // Setting the widgets fires their change signals, so this must hold until the last one is
    // filled. The boxes also round and limit: a left of 12.34 shows as 12.3, and without the flag
    // that would be written back over the stored value. An early return would leave the panel
    // unable to edit.
    m_refreshing = true;
    using P = ReportDesignModel::Property;
    const QString name = m_model.selected();
    const ReportComponent *c = m_model.component(name);
    m_name->setText(name);
    m_caption->setText(c ? caption(*c) : QString());
    auto value = [&](P p) { return c ? m_model.property(name, p) : QVariant(); };
    m_text->setText(value(P::Text).toString());
    // An invalid value means the property does not apply, which differs from an empty text: the
    // latter keeps the field open for typing.
    m_text->setEnabled(value(P::Text).isValid());
    m_field->setText(value(P::Field).toString());
    m_field->setEnabled(value(P::Field).isValid());
    const bool text = dynamic_cast<const TextComponent *>(c) != nullptr;
    m_fontFamily->setEditText(value(P::FontFamily).toString());
    m_fontSize->setValue(value(P::FontSize).toDouble());
    m_bold->setChecked(value(P::Bold).toBool());
    m_italic->setChecked(value(P::Italic).toBool());
    // findData gives -1 for an alignment that is not in the list; the first entry is then shown,
    // and the stored value stays as it is.
    m_alignment->setCurrentIndex(std::max(0, m_alignment->findData(value(P::Alignment).toInt())));
    for (QWidget *w : std::initializer_list<QWidget *> {m_fontFamily, m_fontSize, m_bold, m_italic, m_alignment})
        w->setEnabled(text);
    m_format->setText(value(P::DisplayFormat).toString());
    m_format->setEnabled(value(P::DisplayFormat).isValid());
    m_visible->setChecked(value(P::Visible).toBool());
    m_left->setValue(value(P::Left).toDouble());
    m_top->setValue(value(P::Top).toDouble());
    m_width->setValue(value(P::Width).toDouble());
    m_height->setValue(value(P::Height).toDouble());
    for (QWidget *w : std::initializer_list<QWidget *> {m_visible, m_left, m_top, m_width, m_height})
        w->setEnabled(c != nullptr);
    // From here on, changes in the widgets count as the user's own again.
    m_refreshing = false;
}
