/*
 * Edits one report template in memory and records each change as an undo entry holding two full
 * clones of the template, before and after. The editing methods find a component or band by name
 * and pass a lambda to apply(), which runs it on the live template, pushes the step and emits
 * changed(). Undo and redo replace the whole template through restore(), so Band and
 * ReportComponent pointers fetched earlier dangle afterwards; names are what may be kept.
 * Selection and current band are stored as names too and lie outside the history. Measuring and
 * painting go through m_design, which lays components out without data.
 */
#include "platform/report/reportdesignmodel.h"

#include "platform/report/componentlayout.h"

#include <QUndoCommand>

namespace {
// The container that holds the component itself (a band or a region), with the offset
// of that container within its band.
ComponentContainer *holderIn(ComponentContainer &container, const QString &name, QPointF &offset)
{
    for (const auto &c : container.components())
        if (c->name() == name)
            return &container;
    // The caller's offset is written only on the way back from a hit, so a region without the
    // component leaves it alone. For a component at (2, 3) in a region at (10, 5) the offset
    // becomes (10, 5), and positionInBand() answers (12, 8).
    for (const auto &c : container.components()) {
        if (auto *region = dynamic_cast<RegionComponent *>(c.get())) {
            QPointF inner = offset + region->geometry().topLeft();
            if (ComponentContainer *found = holderIn(*region, name, inner)) {
                offset = inner;
                return found;
            }
        }
    }
    return nullptr;
}

// The out parameters are set only on a hit; callers must initialise them, as bandOf() does with
// null.
ComponentContainer *holder(const ReportTemplate &layout, const QString &name, Band **band = nullptr, QPointF *offset = nullptr)
{
    for (Band *b : layout.bands()) {
        QPointF o;
        if (ComponentContainer *found = holderIn(*b, name, o)) {
            if (band)
                *band = b;
            if (offset)
                *offset = o;
            return found;
        }
    }
    return nullptr;
}

} // namespace

// One entry of the history: the template before and after the change.
class ReportDesignModel::Step : public QUndoCommand {
public:
    Step(ReportDesignModel &model, const QString &text, std::unique_ptr<ReportTemplate> before, std::unique_ptr<ReportTemplate> after)
        : QUndoCommand(text), m_model(model), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    // restore() clones what it is given, so the step keeps its own copies and can be undone and
    // redone repeatedly.
    void undo() override { m_model.restore(*m_before); }
    void redo() override
    {
        // The change is already made when the step is pushed.
        if (m_first) {
            // QUndoStack::push() calls redo() at once. Restoring here would swap the template for
            // an equal clone and emit changed() one extra time.
            m_first = false;
            return;
        }
        m_model.restore(*m_after);
    }

private:
    ReportDesignModel &m_model;
    std::unique_ptr<ReportTemplate> m_before, m_after;
    bool m_first = true;
};

ReportDesignModel::ReportDesignModel(const ReportTemplate &layout, QObject *parent)
    : QObject(parent), m_layout(layout.clone()), m_design(std::make_unique<DesignLayout>())
{
}

ReportDesignModel::~ReportDesignModel()
{
    // The steps go while all other members still exist: clearing can emit stack signals, and slots
    // connected to them may read the model.
    m_undo.clear();
}

void ReportDesignModel::restore(const ReportTemplate &layout)
{
    m_layout = layout.clone();
    // Undoing an addition or redoing a removal can take the selected component away. The selection
    // is then cleared before changed() goes out, so listeners do not find a stale name.
    if (!m_selected.isEmpty() && !component(m_selected))
        select(QString());
    Q_EMIT changed();
}

bool ReportDesignModel::apply(const QString &text, const std::function<bool(ReportTemplate &)> &change)
{
    // The change edits the live template in place, so the copy has to be taken first. A change
    // that returns false must have left the template untouched, because nothing is rolled back.
    auto before = m_layout->clone();
    if (!change(*m_layout))
        return false;
    m_undo.push(new Step(*this, text, std::move(before), m_layout->clone()));
    Q_EMIT changed();
    return true;
}

Band *ReportDesignModel::bandOf(const QString &name) const
{
    Band *band = nullptr;
    holder(*m_layout, name, &band);
    return band;
}

QPointF ReportDesignModel::positionInBand(const QString &name) const
{
    QPointF offset;
    if (!holder(*m_layout, name, nullptr, &offset))
        return {};
    return offset + component(name)->geometry().topLeft();
}

void ReportDesignModel::select(const QString &name)
{
    // Selecting the same name again emits nothing, which also stops two views that follow each
    // other from looping.
    if (name == m_selected)
        return;
    m_selected = name;
    // A name found in no band leaves m_currentBand alone, so after clearing the selection new
    // components still go to the band used last.
    if (Band *band = bandOf(name))
        m_currentBand = band->name();
    Q_EMIT selectionChanged(name);
}

Band *ReportDesignModel::currentBand() const
{
    // The remembered name may belong to a band that no longer exists; the search then falls
    // through to the detail band.
    if (!m_currentBand.isEmpty())
        for (Band *band : bands())
            if (band->name() == m_currentBand)
                return band;
    if (m_layout->detail())
        return m_layout->detail();
    const auto all = bands();
    return all.empty() ? nullptr : all.front();
}

void ReportDesignModel::setCurrentBand(const QString &bandName)
{
    m_currentBand = bandName;
}

QString ReportDesignModel::freeName(const QString &prefix) const
{
    // Components and bands share one set of names here. With "Label1" and "Label3" taken, the
    // answer is "Label2": gaps are reused.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!m_layout->findComponent(name) && !m_layout->findBand(name))
            return name;
    }
}

bool ReportDesignModel::setGeometry(const QString &name, const QRectF &rect)
{
    ReportComponent *c = component(name);
    if (!c || c->geometry() == rect)
        return false;
    return apply(QStringLiteral("Posição de %1").arg(name), [&](ReportTemplate &layout) {
        // Negative sizes are stored as 0, while the position is taken as given; keeping the top
        // from going negative is up to moveTo().
        layout.findComponent(name)->setGeometry(QRectF(rect.topLeft(), QSizeF(std::max(0.0, rect.width()), std::max(0.0, rect.height()))));
        return true;
    });
}

bool ReportDesignModel::moveTo(const QString &name, double left, double top)
{
    const ReportComponent *c = component(name);
    // Only the top is limited, the left may go negative. A component at top 2 moved by -5 stops at
    // 0.
    return c && setGeometry(name, QRectF(QPointF(left, std::max(0.0, top)), c->geometry().size()));
}

bool ReportDesignModel::moveBy(const QString &name, double dx, double dy)
{
    const ReportComponent *c = component(name);
    // left() and top() count from the direct container, so a region's child moves relative to its
    // region and not to the band.
    return c && moveTo(name, c->left() + dx, c->top() + dy);
}

bool ReportDesignModel::resizeBy(const QString &name, double dw, double dh)
{
    const ReportComponent *c = component(name);
    if (!c)
        return false;
    QRectF r = c->geometry();
    // The width keeps at least 0.5 while the height may shrink to 0. A width of 1 changed by -3
    // ends at 0.5.
    r.setWidth(std::max(0.5, r.width() + dw));
    r.setHeight(std::max(0.0, r.height() + dh));
    return setGeometry(name, r);
}

QString ReportDesignModel::addComponent(ComponentKind kind, const QString &bandName, double left, double top)
{
    Band *band = m_layout->findBand(bandName);
    if (!band)
        return {};
    // This instance only proves that the kind can be made and supplies the name prefix. The
    // component that joins the template is created inside the step, once its free name is known.
    auto made = ReportComponent::create(kind, QString());
    if (!made)
        return {};
    const QString name = freeName(made->namePrefix());
    const bool done = apply(QStringLiteral("Inclusão de %1").arg(name), [&](ReportTemplate &layout) {
        auto component = ReportComponent::create(kind, name);
        component->setDesignDefaults();
        // The position is set after the defaults so that the requested place wins.
        component->moveTo(left, top);
        layout.findBand(bandName)->add(std::move(component));
        return true;
    });
    if (!done)
        return {};
    // Selecting waits until the component is in the template, since select() looks up its band to
    // make that the current one.
    select(name);
    return name;
}

bool ReportDesignModel::removeComponent(const QString &name)
{
    if (!component(name))
        return false;
    const bool done = apply(QStringLiteral("Exclusão de %1").arg(name), [&](ReportTemplate &layout) {
        // remove() must be called on the direct holder, which is a region when the component sits
        // inside one.
        ComponentContainer *h = holder(layout, name);
        return h && h->remove(name);
    });
    // apply() has already emitted changed() while m_selected still named the removed component, so
    // listeners must cope with component() returning null.
    if (done && m_selected == name)
        select(QString());
    return done;
}

QSizeF ReportDesignModel::layOut(const QString &name, QList<DrawItem> &items) const
{
    ReportComponent *c = component(name);
    // For an unknown name the size is invalid (-1 by -1) and `items` stays as it was.
    if (!c)
        return {};
    bool grows = false;
    return c->layout(*m_design, items, grows);
}

double ReportDesignModel::contentBottom(const QString &bandName) const
{
    const Band *band = m_layout->findBand(bandName);
    if (!band)
        return 0;
    double bottom = 0;
    // `top` sums up the tops of the enclosing regions. A child at top 5 and 4 high, in a region at
    // top 10, reaches down to 19. Visibility is not tested, so hidden components hold the band
    // open too.
    std::function<void(const ComponentContainer &, double)> walk = [&](const ComponentContainer &container, double top) {
        for (const auto &c : container.components()) {
            QList<DrawItem> items;
            bool grows = false;
            const QSizeF size = c->layout(*m_design, items, grows);
            const QRectF painted = m_design->paintedExtent(items).united(QRectF(QPointF(0, 0), size));
            bottom = std::max(bottom, top + c->top() + painted.bottom());
            if (auto *region = dynamic_cast<const RegionComponent *>(c.get()))
                walk(*region, top + c->top());
        }
    };
    walk(*band, 0);
    return bottom;
}

bool ReportDesignModel::setBandHeight(const QString &bandName, double height)
{
    Band *band = m_layout->findBand(bandName);
    // The contents win over the request: asking for 5 when they reach 12.4 gives 12.4.
    height = std::max({0.0, height, contentBottom(bandName)});
    // qFuzzyCompare() is relative and unreliable near 0; adding 1 to both heights, neither meant
    // to be negative, keeps it usable for empty bands.
    if (!band || qFuzzyCompare(band->height() + 1, height + 1))
        return false;
    return apply(QStringLiteral("Altura de %1").arg(bandName), [&](ReportTemplate &layout) {
        layout.findBand(bandName)->setHeight(height);
        return true;
    });
}

QVariant ReportDesignModel::property(const QString &name, Property p) const
{
    const ReportComponent *c = component(name);
    if (!c)
        return {};
    // Null for components without a font; the text properties then answer an invalid QVariant,
    // meaning the component has no such property.
    const auto *text = dynamic_cast<const TextComponent *>(c);
    switch (p) {
    case Property::Text:
        if (auto *l = dynamic_cast<const LabelComponent *>(c))
            return l->text();
        return {};
    case Property::Field:
        if (auto *f = dynamic_cast<const FieldComponent *>(c))
            return f->field();
        if (auto *s = dynamic_cast<const SumComponent *>(c))
            return s->field();
        if (auto *i = dynamic_cast<const ImageComponent *>(c))
            return i->field();
        return {};
    case Property::FontFamily: return text ? QVariant(text->font().family) : QVariant();
    case Property::FontSize: return text ? QVariant(text->font().size) : QVariant();
    case Property::Bold: return text ? QVariant(text->font().bold) : QVariant();
    case Property::Italic: return text ? QVariant(text->font().italic) : QVariant();
    // Only the horizontal part is shown, so AlignRight with AlignTop reads as AlignRight.
    // setProperty() puts the vertical part back.
    case Property::Alignment: return text ? QVariant(int(text->alignment() & Qt::AlignHorizontal_Mask)) : QVariant();
    case Property::DisplayFormat:
        if (auto *f = dynamic_cast<const FieldComponent *>(c))
            return f->displayFormat();
        if (auto *s = dynamic_cast<const SumComponent *>(c))
            return s->displayFormat();
        return {};
    case Property::Visible: return c->isVisible();
    case Property::Left: return c->left();
    case Property::Top: return c->top();
    case Property::Width: return c->width();
    case Property::Height: return c->height();
    }
    return {};
}

bool ReportDesignModel::setProperty(const QString &name, Property p, const QVariant &value)
{
    // A property the component lacks reads as invalid and so differs from a real value; the change
    // below then returns false and no step is recorded.
    if (!component(name) || property(name, p) == value)
        return false;
    return apply(QStringLiteral("Propriedade de %1").arg(name), [&](ReportTemplate &layout) {
        ReportComponent *c = layout.findComponent(name);
        auto *text = dynamic_cast<TextComponent *>(c);
        switch (p) {
        case Property::Text:
            if (auto *l = dynamic_cast<LabelComponent *>(c)) {
                l->setText(value.toString());
                return true;
            }
            return false;
        case Property::Field:
            if (auto *f = dynamic_cast<FieldComponent *>(c))
                f->setField(value.toString());
            else if (auto *s = dynamic_cast<SumComponent *>(c))
                s->setField(value.toString());
            else if (auto *i = dynamic_cast<ImageComponent *>(c))
                i->setField(value.toString());
            else
                return false;
            return true;
        case Property::FontFamily:
            if (!text)
                return false;
            text->font().family = value.toString();
            return true;
        case Property::FontSize:
            if (!text)
                return false;
            text->setFontSize(value.toDouble());
            return true;
        case Property::Bold:
            if (!text)
                return false;
            text->setBold(value.toBool());
            return true;
        case Property::Italic:
            if (!text)
                return false;
            text->setItalic(value.toBool());
            return true;
        case Property::Alignment:
            if (!text)
                return false;
            // Replaces the horizontal bits and keeps the vertical ones: AlignLeft with
            // AlignVCenter, set to AlignRight, becomes AlignRight with AlignVCenter.
            text->setAlignment(Qt::Alignment(value.toInt()) | (text->alignment() & Qt::AlignVertical_Mask));
            return true;
        case Property::DisplayFormat:
            if (auto *f = dynamic_cast<FieldComponent *>(c))
                f->setDisplayFormat(value.toString());
            else if (auto *s = dynamic_cast<SumComponent *>(c))
                s->setDisplayFormat(value.toString());
            else
                return false;
            return true;
        case Property::Visible: c->setVisible(value.toBool()); return true;
        case Property::Left: c->setLeft(value.toDouble()); return true;
        case Property::Top: c->setTop(value.toDouble()); return true;
        // Unlike resizeBy(), a width entered as a property may go down to 0.
        case Property::Width: c->setWidth(std::max(0.0, value.toDouble())); return true;
        case Property::Height: c->setHeight(std::max(0.0, value.toDouble())); return true;
        }
        return false;
    });
}
