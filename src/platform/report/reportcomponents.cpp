// Each component kind: its layout (print and canvas alike), its attributes in a template,
// its measures and pipelines for the checks, and its designer side.
#include "platform/report/reportcomponents.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

namespace {

// Gives the component kinds their behaviour: drawing into a list of items, storing and restoring
// attributes, reporting measures and pipelines, and designer captions and defaults. Each layout
// works from the origin and returns the size it takes, leaving the placing to its caller; a region
// and a subreport hand their contents back to the ComponentLayout context. The text kinds share
// one layout, supplying their content and a last touch to the finished item. Writing and reading
// have to agree attribute by attribute, and enum values pass through the same name tables in both
// directions.
template<class T>
std::unique_ptr<ReportComponent> make(const QString &name)
{
    return std::make_unique<T>(name);
}

struct KindEntry {
    ComponentKind kind;
    const char *typeName;
    // Each row points at the make instance of one class; the caller owns the new component.
    std::unique_ptr<ReportComponent> (*create)(const QString &);
};

// The kinds a template may name; the one table of them.
const KindEntry kKinds[] = {
    {ComponentKind::Label, "label", make<LabelComponent>},
    {ComponentKind::Field, "field", make<FieldComponent>},
    {ComponentKind::Sum, "sum", make<SumComponent>},
    {ComponentKind::SystemVariable, "systemVariable", make<SystemVariableComponent>},
    {ComponentKind::Line, "line", make<LineComponent>},
    {ComponentKind::Shape, "shape", make<ShapeComponent>},
    {ComponentKind::Image, "image", make<ImageComponent>},
    {ComponentKind::Region, "region", make<RegionComponent>},
    {ComponentKind::Subreport, "subreport", make<SubreportComponent>},
};

// The strings are what templates store: writing looks up the name here and reading looks up the
// value, so a changed string no longer matches templates already saved.
const std::pair<SystemVariable, const char *> kVariables[] = {
    {SystemVariable::PageSetDescription, "pageSetDescription"}, {SystemVariable::PageNumber, "pageNumber"},
    {SystemVariable::PageCount, "pageCount"}, {SystemVariable::PrintDate, "printDate"},
    {SystemVariable::PrintTime, "printTime"}, {SystemVariable::PrintDateTime, "printDateTime"},
};

const std::pair<LinePosition, const char *> kLinePositions[] = {
    {LinePosition::Top, "top"}, {LinePosition::Bottom, "bottom"}, {LinePosition::Left, "left"}, {LinePosition::Right, "right"},
};

const std::pair<ShapeType, const char *> kShapes[] = {
    {ShapeType::Rectangle, "rectangle"}, {ShapeType::RoundedRectangle, "roundedRectangle"}, {ShapeType::Ellipse, "ellipse"},
};

// Only these five pen styles have a name; a style such as Qt::DashDotDotLine would need a row here
// before a template could carry it.
const std::pair<Qt::PenStyle, const char *> kPenStyles[] = {
    {Qt::SolidLine, "solid"}, {Qt::DashLine, "dash"}, {Qt::DotLine, "dot"}, {Qt::DashDotLine, "dashDot"}, {Qt::NoPen, "none"},
};

// Gives two words, horizontal then vertical, with left and top standing for flags that are absent.
// AlignRight with AlignVCenter becomes "right middle", and an empty alignment becomes "left top".
QString alignmentName(Qt::Alignment a)
{
    QString h = QStringLiteral("left");
    if (a & Qt::AlignRight)
        h = QStringLiteral("right");
    else if (a & Qt::AlignHCenter)
        h = QStringLiteral("center");
    else if (a & Qt::AlignJustify)
        h = QStringLiteral("justify");
    QString v = QStringLiteral("top");
    if (a & Qt::AlignBottom)
        v = QStringLiteral("bottom");
    else if (a & Qt::AlignVCenter)
        v = QStringLiteral("middle");
    return h + u' ' + v;
}

// The words may come in either order, since their flags are simply combined: "middle right" equals
// "right middle". A word not in the list adds no flag and goes to reader.invalid. These words must
// match the ones alignmentName writes.
Qt::Alignment alignmentOf(const QString &text, const ComponentReader &reader)
{
    Qt::Alignment a;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("left")) a |= Qt::AlignLeft;
        else if (part == QLatin1String("right")) a |= Qt::AlignRight;
        else if (part == QLatin1String("center")) a |= Qt::AlignHCenter;
        else if (part == QLatin1String("justify")) a |= Qt::AlignJustify;
        else if (part == QLatin1String("top")) a |= Qt::AlignTop;
        else if (part == QLatin1String("bottom")) a |= Qt::AlignBottom;
        else if (part == QLatin1String("middle")) a |= Qt::AlignVCenter;
        else reader.invalid(QStringLiteral("alinhamento \"%1\" desconhecido").arg(part));
    }
    return a;
}

// For captions: simplified() turns line breaks and runs of spaces into single spaces, so a text of
// several lines stays on one. Exactly 40 characters are kept whole; 41 are cut to 40 and an
// ellipsis.
QString quoted(const QString &text)
{
    const QString one = text.simplified();
    return one.size() > 40 ? QStringLiteral("\"%1…\"").arg(one.left(40)) : QStringLiteral("\"%1\"").arg(one);
}

// Keeps the list free of duplicates and in the order names were first met. An empty name, as from
// a picture that uses no pipeline, is dropped.
void addName(QStringList &names, const QString &name)
{
    if (!name.isEmpty() && !names.contains(name))
        names << name;
}

// The designer's marks that do not print: a thin outline where a box has nothing to show.
DrawItem designFrame(const QRectF &rect, const QColor &color, Qt::PenStyle style)
{
    DrawItem frame;
    frame.type = DrawItem::Type::Rect;
    frame.rect = rect;
    frame.penColor = color;
    // In points, like the other pen widths: about 0.035 mm.
    frame.penWidth = 0.1;
    frame.penStyle = style;
    return frame;
}

// A caption inside a box on the canvas, kept within it.
DrawItem designCaption(const QRectF &rect, const QString &text, int flags)
{
    ReportFont font;
    font.size = 7;
    font.color = Qt::darkGray;
    DrawItem item = DrawItem::textItem(rect, text, font, flags);
    item.clip = true;
    return item;
}

} // namespace

// ---- every kind ----------------------------------------------------------------------

std::unique_ptr<ReportComponent> ReportComponent::create(ComponentKind kind, const QString &name)
{
    for (const KindEntry &entry : kKinds)
        if (entry.kind == kind)
            return entry.create(name);
    // The nine rows cover the nine kinds of the enum. A new enumerator without a row would end
    // here and give null.
    return nullptr;
}

std::unique_ptr<ReportComponent> ReportComponent::create(const QString &typeName, const QString &name)
{
    // Names are compared exactly, case included, and the first matching row wins; a name that
    // comes from a template may therefore give null.
    for (const KindEntry &entry : kKinds)
        if (typeName == QLatin1String(entry.typeName))
            return entry.create(name);
    return nullptr;
}

// The box common to all kinds. Overrides call this first and then add what is their own, so these
// four measures lead the sequence.
void ReportComponent::visitMeasures(MeasureVisitor &visitor) const
{
    visitor.millimetres(left(), QStringLiteral("left"));
    visitor.millimetres(top(), QStringLiteral("top"));
    visitor.millimetres(width(), QStringLiteral("width"));
    visitor.millimetres(height(), QStringLiteral("height"));
}

// ---- texts ---------------------------------------------------------------------------

namespace {
// The size and wrapping at which `text` fits `width` (see TextComponent::minimumFontSize):
// one line in the largest size down to the floor, else two lines in the largest size that
// holds them, else the floor, wrapped.
void shrinkToFit(TextMeasurer &measurer, ReportFont &font, double floor, double width, const QString &text, int &flags)
{
    // Kept aside because the first search overwrites font.size, and the second has to begin again
    // from the full size.
    const double start = font.size;
    if (measurer.textWidth(font, text) <= width)
        return;
    // Half-point steps, with 1e-9 so that rounding does not skip the floor itself. From 10 down to
    // a floor of 8 it tries 9.5, 9, 8.5 and 8; with a floor of 8.3 it stops after 8.5.
    for (double size = start - 0.5; size >= floor - 1e-9; size -= 0.5) {
        font.size = size;
        if (measurer.textWidth(font, text) <= width)
            return;
    }
    // No size tried holds the text on one line. The flag is set in the caller's own variable,
    // which is how the caller learns that the text now wraps and its height must be measured.
    flags |= Qt::TextWordWrap;
    // Unlike the first search this one includes the starting size, as two lines may fit there
    // without any shrinking.
    for (double size = start; size >= floor - 1e-9; size -= 0.5) {
        font.size = size;
        // Two lines and the leading between them, not three.
        if (measurer.wrappedHeight(font, width, text, flags) < 2.5 * measurer.lineHeight(font))
            return;
    }
    // Even the smallest size tried needs more than two lines. The floor is set exactly, since the
    // steps may have stopped above it, and the caller lets the box grow for the lines.
    font.size = floor;
}
} // namespace

// Builds one text item in a fixed order: choose the content, settle the box, shrink the font, let
// the kind finish the item, then measure how far wrapped text grows the box. The growth is
// measured on the item's text and flags after finishItem, so anything changed there is counted.
QSizeF TextComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows)
{
    const bool designing = context.designing();
    const QString content = designing ? designText() : printText(context);
    // No width or height set: the component takes the size of its text.
    const double width = this->width() > 0 ? this->width() : context.measurer().textWidth(m_font, content);
    // With no height set, one line of the full font is taken before any shrinking, so a text that
    // shrinks does not make its box lower.
    double height = this->height() > 0 ? this->height() : context.measurer().lineHeight(m_font);
    ReportFont font = m_font;
    int flags = int(m_alignment) | (m_wordWrap ? Qt::TextWordWrap : 0);
    // Shrinking needs a set width to aim for; without one the box is as wide as the text already.
    // The canvas skips this and has its own shrinking further down.
    const bool shrinks = m_minimumFontSize > 0 && this->width() > 0 && !designing;
    // The smaller of the two sizes is the floor, so shrinking cannot enlarge a text: a minimum of
    // 12 on a 10 point font counts as 10.
    if (shrinks)
        shrinkToFit(context.measurer(), font, std::min(m_minimumFontSize, m_font.size), width, content, flags);
    DrawItem item = DrawItem::textItem(QRectF(0, 0, width, height), content, font, flags);
    item.brushColor = m_background;
    finishItem(item, context);
    const bool wraps = (flags & Qt::TextWordWrap) != 0;
    // Wrapping alone does not make a box grow. It takes the stretch setting, or a shrinking text
    // that either ended up wrapped or was set to wrap.
    if (wraps && (m_stretch || shrinks)) {
        const double needed = context.measurer().wrappedHeight(font, width, item.text, item.textFlags);
        if (needed > height) {
            height = needed;
            item.rect.setHeight(height);
        }
        // Set even when this text fitted the height it had: it says that the size follows the
        // content, not that it changed.
        grows = true;
    }
    // The outline is appended before the text item, so it comes first in the list.
    if (designing) {
        out.append(designFrame(QRectF(0, 0, width, height), QColor(0xB0, 0xB0, 0xB0), Qt::DotLine));
        // A stand-in for a value stays inside the box the value goes to; one longer than the
        // box reads from its start ("[DOTACAO_P", not "CAO_PER]"), in a smaller size first.
        item.clip = !designShowsText();
        if (item.clip && width > 0 && context.measurer().textWidth(item.font, item.text) > width) {
            // Starts half a point below the item's size and goes down to 5 points, or not at all
            // if the font is already 5 or less. A 7 point text is tried at 6.5, 6, 5.5 and 5.
            for (double size = item.font.size - 0.5; size >= std::min(5.0, item.font.size) - 1e-9; size -= 0.5) {
                item.font.size = size;
                if (context.measurer().textWidth(item.font, item.text) <= width)
                    break;
            }
            // Still too wide at the last size: only the horizontal bits are replaced, so the
            // vertical alignment stays as designed.
            if (context.measurer().textWidth(item.font, item.text) > width)
                item.textFlags = (item.textFlags & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;
        }
    }
    // An empty text with a background still paints its box. With neither, no item is added, yet
    // the size returned below keeps the room.
    if (!item.text.isEmpty() || item.brushColor.isValid())
        out.append(item);
    return {width, height};
}

// Nothing to add by default. A kind overrides this to attach what the shared layout cannot know,
// such as the data cell or the page tokens.
void TextComponent::finishItem(DrawItem &, ComponentLayout &) const {}

void TextComponent::write(ComponentWriter &writer) const
{
    writer.text(QStringLiteral("fontFamily"), m_font.family);
    writer.number(QStringLiteral("fontSize"), m_font.size);
    writer.flag(QStringLiteral("bold"), m_font.bold);
    writer.flag(QStringLiteral("italic"), m_font.italic);
    writer.flag(QStringLiteral("underline"), m_font.underline);
    writer.color(QStringLiteral("fontColor"), m_font.color);
    writer.text(QStringLiteral("alignment"), alignmentName(m_alignment));
    writer.flag(QStringLiteral("wordWrap"), m_wordWrap);
    writer.flag(QStringLiteral("stretch"), m_stretch);
    // Written only when set: a template that does not shrink reads and writes as before.
    if (m_minimumFontSize > 0)
        writer.number(QStringLiteral("minFontSize"), m_minimumFontSize);
    writer.color(QStringLiteral("background"), m_background);
}

// Assigns each attribute that write stores, passing a fallback for most, so the style is taken
// from the template rather than mixed with what the component held.
void TextComponent::read(ComponentReader &reader)
{
    // A fresh ReportFont supplies the fallbacks, Arial at 10 points, so these defaults live in one
    // place.
    ReportFont f;
    f.family = reader.text(QStringLiteral("fontFamily"), f.family);
    f.size = reader.number(QStringLiteral("fontSize"), f.size);
    f.bold = reader.flag(QStringLiteral("bold"), false);
    f.italic = reader.flag(QStringLiteral("italic"), false);
    f.underline = reader.flag(QStringLiteral("underline"), false);
    f.color = reader.color(QStringLiteral("fontColor"), Qt::black);
    m_font = f;
    // The fallback goes through the same parser as a stored value and yields AlignLeft with
    // AlignTop.
    m_alignment = alignmentOf(reader.text(QStringLiteral("alignment"), QStringLiteral("left top")), reader);
    m_wordWrap = reader.flag(QStringLiteral("wordWrap"), false);
    m_stretch = reader.flag(QStringLiteral("stretch"), false);
    // 0 means that the text does not shrink: layout tests for more than 0, and write leaves the
    // attribute out.
    m_minimumFontSize = reader.number(QStringLiteral("minFontSize"), 0);
    m_background = reader.color(QStringLiteral("background"));
}

// Font sizes are points while the box is in millimetres, hence the other visitor call. The minimum
// is reported even when it is 0, its value for not set.
void TextComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    visitor.points(m_font.size, QStringLiteral("fontSize"));
    visitor.points(m_minimumFontSize, QStringLiteral("minFontSize"));
}

void LabelComponent::write(ComponentWriter &writer) const
{
    TextComponent::write(writer);
    writer.text(QStringLiteral("text"), m_text);
}

void LabelComponent::read(ComponentReader &reader)
{
    TextComponent::read(reader);
    m_text = reader.text(QStringLiteral("text"));
}

QString LabelComponent::caption() const { return QStringLiteral("Rótulo ") + quoted(m_text); }

void LabelComponent::setDesignDefaults()
{
    setGeometry(0, 0, 30, 4);
    // A new label shows its own name as text, so the name has to be in place before this runs;
    // create passes it to the constructor.
    setText(name());
    setFontSize(8);
}

// The raw value is looked up and formatted anew at each layout, so the item receives finished text
// and the display format goes no further than here.
QString FieldComponent::printText(ComponentLayout &context) const
{
    return DisplayFormat::format(context.fieldValue(m_pipeline, m_field), m_displayFormat);
}

void FieldComponent::finishItem(DrawItem &item, ComponentLayout &context) const
{
    // Ties the item to the cell behind its text, which the formatted string alone no longer shows.
    // Layout calls this on the canvas too, not only in print.
    item.cell = context.cell(m_pipeline, m_field);
}

void FieldComponent::write(ComponentWriter &writer) const
{
    TextComponent::write(writer);
    writer.text(QStringLiteral("pipeline"), m_pipeline);
    writer.text(QStringLiteral("field"), m_field);
    writer.text(QStringLiteral("displayFormat"), m_displayFormat);
}

void FieldComponent::read(ComponentReader &reader)
{
    TextComponent::read(reader);
    m_pipeline = reader.text(QStringLiteral("pipeline"));
    m_field = reader.text(QStringLiteral("field"));
    m_displayFormat = reader.text(QStringLiteral("displayFormat"));
}

void FieldComponent::addPipelines(QStringList &names) const { addName(names, m_pipeline); }
QString FieldComponent::caption() const { return QStringLiteral("Campo ") + m_field; }

void FieldComponent::setDesignDefaults()
{
    setGeometry(0, 0, 30, 4);
    setFontSize(8);
}

// The context does the adding; this names the sum wanted by pipeline, field and reset group,
// passes the look-ahead choice along, and formats the result as a number.
QString SumComponent::printText(ComponentLayout &context) const
{
    return DisplayFormat::formatNumber(context.sum(m_pipeline, m_field, m_resetGroup, m_lookAhead), m_displayFormat);
}

void SumComponent::write(ComponentWriter &writer) const
{
    TextComponent::write(writer);
    writer.text(QStringLiteral("pipeline"), m_pipeline);
    writer.text(QStringLiteral("field"), m_field);
    writer.text(QStringLiteral("displayFormat"), m_displayFormat);
    writer.text(QStringLiteral("resetGroup"), m_resetGroup);
    writer.flag(QStringLiteral("lookAhead"), m_lookAhead);
}

void SumComponent::read(ComponentReader &reader)
{
    TextComponent::read(reader);
    m_pipeline = reader.text(QStringLiteral("pipeline"));
    m_field = reader.text(QStringLiteral("field"));
    m_displayFormat = reader.text(QStringLiteral("displayFormat"));
    m_resetGroup = reader.text(QStringLiteral("resetGroup"));
    m_lookAhead = reader.flag(QStringLiteral("lookAhead"), false);
}

void SumComponent::addPipelines(QStringList &names) const { addName(names, m_pipeline); }
QString SumComponent::caption() const { return QStringLiteral("Soma de ") + m_field; }

// Shared by print and canvas, which differ only in what they pass for the page number, the count
// and the time. With no format set, the canvas values "n" and "m" give "Página n de m".
QString SystemVariableComponent::compose(const QString &number, const QString &count, const QDateTime &when) const
{
    const QString &format = m_displayFormat;
    switch (m_variable) {
    case SystemVariable::PageSetDescription:
        // The format needs %1 for the number and %2 for the count. The two-argument arg fills both
        // in one pass, so text put in for %1 is not itself searched for %2.
        return (format.isEmpty() ? QStringLiteral("Página %1 de %2") : format).arg(number, count);
    // With no format the bare number is the text; otherwise the format needs a %1 to hold it, so
    // "Pág. %1" shows as "Pág. n" on the canvas.
    case SystemVariable::PageNumber: return format.isEmpty() ? number : format.arg(number);
    case SystemVariable::PageCount: return format.isEmpty() ? count : format.arg(count);
    case SystemVariable::PrintDate:
        // For the date and time variables the format is a pattern for formatDateTime, not a text
        // with %1.
        return DisplayFormat::formatDateTime(when, format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format);
    case SystemVariable::PrintTime: return DisplayFormat::formatDateTime(when, format.isEmpty() ? QStringLiteral("hh:nn") : format);
    case SystemVariable::PrintDateTime:
        return DisplayFormat::formatDateTime(when, format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : format);
    }
    return {};
}

// Puts a single token character where the page number and the count belong, and finishItem marks
// the item as holding them. A box with no width set is therefore measured with the tokens in its
// text. The time is the context's print time, not the clock at this moment.
QString SystemVariableComponent::printText(ComponentLayout &context) const
{
    return compose(QString(QChar(ComponentLayout::PageNumberToken)), QString(QChar(ComponentLayout::PageCountToken)),
                   context.printTime());
}

QString SystemVariableComponent::designText() const
{
    return compose(QStringLiteral("n"), QStringLiteral("m"), QDateTime::currentDateTime());
}

void SystemVariableComponent::finishItem(DrawItem &item, ComponentLayout &context) const
{
    // The canvas text holds plain letters instead of tokens, so only printed items are marked.
    item.hasPageTokens = !context.designing();
}

void SystemVariableComponent::write(ComponentWriter &writer) const
{
    TextComponent::write(writer);
    writer.text(QStringLiteral("variable"), choiceName(kVariables, m_variable));
    writer.text(QStringLiteral("displayFormat"), m_displayFormat);
}

void SystemVariableComponent::read(ComponentReader &reader)
{
    TextComponent::read(reader);
    m_variable = reader.choice(QStringLiteral("variable"), kVariables, "", QStringLiteral("variável"));
    m_displayFormat = reader.text(QStringLiteral("displayFormat"));
}

QString SystemVariableComponent::caption() const
{
    // The caption names the family and not the single variable: the three about pages share one
    // text, the three about date and time the other.
    switch (m_variable) {
    case SystemVariable::PageSetDescription:
    case SystemVariable::PageNumber:
    case SystemVariable::PageCount: return QStringLiteral("Número da página");
    case SystemVariable::PrintDate:
    case SystemVariable::PrintTime:
    case SystemVariable::PrintDateTime: return QStringLiteral("Data da impressão");
    }
    return {};
}

// ---- drawings ------------------------------------------------------------------------

QSizeF LineComponent::layout(ComponentLayout &, QList<DrawItem> &out, bool &)
{
    const double w = width();
    const double h = height();
    DrawItem item;
    item.type = DrawItem::Type::Line;
    item.penColor = m_color;
    item.penWidth = m_weight;
    item.penStyle = m_style;
    // The rule lies inside its box, against the chosen edge.
    const double half = m_weight * 25.4 / 72.0 / 2.0;
    // The stroke is centred on its coordinates, so moving it in by half its weight, converted from
    // points to millimetres, puts its outer side on the edge. A weight of 0.75 is 0.265 mm, half
    // of it 0.132; in a box 10 mm high the bottom rule runs at y = 9.868. The rect holds the two
    // ends of the line as corners, so it has no height, or no width for an upright rule.
    switch (m_position) {
    case LinePosition::Top: item.rect = QRectF(QPointF(0, half), QPointF(w, half)); break;
    case LinePosition::Bottom: item.rect = QRectF(QPointF(0, h - half), QPointF(w, h - half)); break;
    case LinePosition::Left: item.rect = QRectF(QPointF(half, 0), QPointF(half, h)); break;
    case LinePosition::Right: item.rect = QRectF(QPointF(w - half, 0), QPointF(w - half, h)); break;
    }
    out.append(item);
    return {w, h};
}

void LineComponent::write(ComponentWriter &writer) const
{
    writer.text(QStringLiteral("position"), choiceName(kLinePositions, m_position));
    writer.number(QStringLiteral("weight"), m_weight);
    writer.color(QStringLiteral("color"), m_color);
    writer.text(QStringLiteral("style"), choiceName(kPenStyles, m_style));
}

void LineComponent::read(ComponentReader &reader)
{
    m_position = reader.choice(QStringLiteral("position"), kLinePositions, "top", QStringLiteral("posição"));
    m_weight = reader.number(QStringLiteral("weight"), 0.75);
    m_color = reader.color(QStringLiteral("color"), Qt::black);
    m_style = reader.choice(QStringLiteral("style"), kPenStyles, "solid", QStringLiteral("traço"));
}

void LineComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    visitor.points(m_weight, QStringLiteral("weight"));
}

// The box is 0.4 mm high, enough for a rule of 0.75 points, which is about 0.26 mm.
void LineComponent::setDesignDefaults() { setGeometry(0, 0, 50, 0.4); }

QSizeF ShapeComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &)
{
    const QRectF box(0, 0, width(), height());
    DrawItem item;
    item.type = m_shape == ShapeType::Ellipse ? DrawItem::Type::Ellipse
        : m_shape == ShapeType::RoundedRectangle ? DrawItem::Type::RoundedRect
                                                 : DrawItem::Type::Rect;
    item.rect = box;
    item.brushColor = m_brushColor;
    item.penColor = m_penColor;
    item.penWidth = m_penWidth;
    out.append(item);
    // Neither filled nor outlined, it prints nothing: the canvas still shows where it is.
    if (context.designing() && !m_brushColor.isValid() && (!m_penColor.isValid() || m_penWidth <= 0))
        out.append(designFrame(box, Qt::lightGray, Qt::DotLine));
    return box.size();
}

void ShapeComponent::write(ComponentWriter &writer) const
{
    writer.text(QStringLiteral("shape"), choiceName(kShapes, m_shape));
    writer.color(QStringLiteral("brushColor"), m_brushColor);
    writer.color(QStringLiteral("penColor"), m_penColor);
    writer.number(QStringLiteral("penWidth"), m_penWidth);
}

void ShapeComponent::read(ComponentReader &reader)
{
    m_shape = reader.choice(QStringLiteral("shape"), kShapes, "rectangle", QStringLiteral("forma"));
    m_brushColor = reader.color(QStringLiteral("brushColor"));
    m_penColor = reader.color(QStringLiteral("penColor"));
    m_penWidth = reader.number(QStringLiteral("penWidth"), 0);
}

void ShapeComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    visitor.points(m_penWidth, QStringLiteral("penWidth"));
}

void ShapeComponent::setDesignDefaults()
{
    setGeometry(0, 0, 30, 10);
    // An invalid colour stands for no fill, which is what layout tests for with isValid.
    setBrushColor(QColor());
}

QSizeF ImageComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &)
{
    const double w = width();
    const double h = height();
    QByteArray bytes = m_data;
    // A field set on the component takes precedence over the embedded bytes, which are not used as
    // a fallback when the field's value is empty.
    if (!m_field.isEmpty())
        bytes = context.fieldValue(m_pipeline, m_field).toByteArray();
    const QImage image = context.picture(bytes);
    // A box without width or height also leaves here, before the scaling. The size returned is the
    // same with a picture or without, so a missing one does not change the space taken.
    if (image.isNull() || w <= 0 || h <= 0) {
        // A picture from the data, or none: the canvas marks the box it goes to.
        if (context.designing()) {
            out.append(designFrame(QRectF(0, 0, w, h), Qt::gray, Qt::DashLine));
            out.append(designCaption(QRectF(0, 0, w, h), caption(), Qt::AlignCenter));
        }
        return {w, h};
    }
    QRectF target(0, 0, w, h);
    // A picture of 400 by 200 in a box of 20 by 20 becomes 20 by 10, and centred it starts at y =
    // 5; not centred, it sits in the top-left corner. Without keepAspect it is stretched over the
    // whole box.
    if (m_keepAspect) {
        const QSizeF size = QSizeF(image.size()).scaled(QSizeF(w, h), Qt::KeepAspectRatio);
        const double x = m_centred ? (w - size.width()) / 2 : 0;
        const double y = m_centred ? (h - size.height()) / 2 : 0;
        target = QRectF(QPointF(x, y), size);
    }
    DrawItem item;
    item.type = DrawItem::Type::Image;
    item.rect = target;
    item.image = image;
    out.append(item);
    return {w, h};
}

void ImageComponent::write(ComponentWriter &writer) const
{
    writer.text(QStringLiteral("pipeline"), m_pipeline);
    writer.text(QStringLiteral("field"), m_field);
    writer.flag(QStringLiteral("keepAspect"), m_keepAspect);
    writer.flag(QStringLiteral("centred"), m_centred);
    // Base64 turns the raw bytes into characters that text can carry. A picture that comes from a
    // field normally has no bytes of its own and writes no element.
    if (!m_data.isEmpty())
        writer.element(QStringLiteral("data"), QString::fromLatin1(m_data.toBase64()));
}

void ImageComponent::read(ComponentReader &reader)
{
    m_pipeline = reader.text(QStringLiteral("pipeline"));
    m_field = reader.text(QStringLiteral("field"));
    m_keepAspect = reader.flag(QStringLiteral("keepAspect"), true);
    m_centred = reader.flag(QStringLiteral("centred"), true);
    const QString data = reader.element(QStringLiteral("data"));
    // A null string leaves the bytes already held as they are, while an empty one that is not null
    // replaces them with nothing.
    if (!data.isNull())
        m_data = QByteArray::fromBase64(data.toLatin1());
}

void ImageComponent::addPipelines(QStringList &names) const { addName(names, m_pipeline); }
void ImageComponent::setDesignDefaults() { setGeometry(0, 0, 20, 20); }

// ---- containers ----------------------------------------------------------------------

QSizeF RegionComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows)
{
    const double w = width();
    // The children go into a list of their own first: the frame needs the final height, known only
    // after them, yet has to come before them in the output so that its shade does not cover them.
    QList<DrawItem> inner;
    double grownBottom = 0;
    context.layoutChildren(*this, inner, grownBottom);
    // Growth inside is passed outwards, so whatever holds this region learns that its size follows
    // its content.
    if (grownBottom > 0)
        grows = true;
    // The set height is a minimum: at 20, children that grow to 32 make the region 32, while
    // children that reach 12 leave it at 20.
    const double h = std::max(height(), grownBottom);
    // One rectangle serves for both shade and border. Without a border the pen fields keep the
    // defaults of DrawItem.
    if (m_shade.isValid() || m_border) {
        DrawItem frame;
        frame.type = DrawItem::Type::Rect;
        frame.rect = QRectF(0, 0, w, h);
        frame.brushColor = m_shade;
        if (m_border) {
            frame.penColor = m_borderColor;
            frame.penWidth = m_borderWeight;
        }
        out.append(frame);
    }
    if (context.designing())
        out.append(designFrame(QRectF(0, 0, w, h), Qt::darkCyan, Qt::DashLine));
    out += inner;
    return {w, h};
}

void RegionComponent::write(ComponentWriter &writer) const
{
    writer.flag(QStringLiteral("border"), m_border);
    writer.color(QStringLiteral("borderColor"), m_borderColor);
    writer.number(QStringLiteral("borderWeight"), m_borderWeight);
    writer.color(QStringLiteral("shade"), m_shade);
    // The children come after the region's own attributes, and a region among them writes its
    // children the same way.
    writer.components(*this);
}

void RegionComponent::read(ComponentReader &reader)
{
    m_border = reader.flag(QStringLiteral("border"), false);
    m_borderColor = reader.color(QStringLiteral("borderColor"), Qt::black);
    m_borderWeight = reader.number(QStringLiteral("borderWeight"), 0.75);
    m_shade = reader.color(QStringLiteral("shade"));
    reader.components(*this);
}

void RegionComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    visitor.points(m_borderWeight, QStringLiteral("borderWeight"));
    // Goes on to the children, so measures inside nested regions are visited as well.
    visitor.components(*this);
}

void RegionComponent::addPipelines(QStringList &names) const
{
    // All children add to the same list, and addName keeps a pipeline that several of them use
    // from appearing twice.
    for (const auto &c : components())
        c->addPipelines(names);
}

// In print the nested report is laid out at this width straight into the caller's list, and the
// height it takes becomes the component's height. The height set in the designer counts only on
// the canvas. The report must be set before printing, writing or checking, as it is dereferenced
// there.
QSizeF SubreportComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows)
{
    const double w = width();
    if (context.designing()) {
        // Its rows come from data: the canvas shows the box it starts in.
        const QRectF box(0, 0, w, height());
        out.append(designFrame(box, Qt::darkMagenta, Qt::DashLine));
        // The caption starts 0.8 mm in from the left and 0.5 mm down, clear of the outline; the
        // right and bottom edges stay where they are.
        out.append(designCaption(box.adjusted(0.8, 0.5, 0, 0), QStringLiteral("Sub-relatório %1").arg(name()),
                                 Qt::AlignLeft | Qt::AlignTop));
        return box.size();
    }
    // Set whatever the rows turn out to be, since the height comes from them alone.
    grows = true;
    return {w, context.layoutReport(*m_report, w, out)};
}

void SubreportComponent::write(ComponentWriter &writer) const { writer.report(*m_report); }
void SubreportComponent::read(ComponentReader &reader) { setReport(reader.report()); }

void SubreportComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    // The component's name goes along with the nested report, so the visitor can tell which
    // subreport its measures belong to.
    visitor.report(*m_report, name());
}

void SubreportComponent::addPipelines(QStringList &names) const
{
    // The nested report's pipelines are merged into the outer list, so one used in both places is
    // listed once.
    for (const QString &pipeline : ReportValidation::pipelines(*m_report))
        addName(names, pipeline);
}
