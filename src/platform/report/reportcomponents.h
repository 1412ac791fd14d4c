#pragma once
// The printable components of a report template. Geometry is in millimetres,
// relative to the band (or region) that holds the component.
//
// Each kind is a class of its own that knows how it lays itself out (for the print and,
// with no data, for the designer's canvas: the same code), how it is written to and read
// from a template, what the checks of a layout measure in it and what the designer calls
// it. A new kind is one new class; nothing else switches on the kind.
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ReportTemplate;
class ComponentContainer;
class ComponentLayout;
class ComponentReader;
class ComponentWriter;
class MeasureVisitor;
struct DrawItem;

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const ReportFont &o) const
    {
        return family == o.family && size == o.size && bold == o.bold && italic == o.italic
            && underline == o.underline && color == o.color;
    }
};

enum class ComponentKind { Label, Field, Sum, SystemVariable, Line, Shape, Image, Region, Subreport };

class ReportComponent {
public:
    explicit ReportComponent(QString name) : m_name(std::move(name)) {}
    virtual ~ReportComponent() = default;
    virtual ComponentKind kind() const = 0;
    virtual std::unique_ptr<ReportComponent> clone() const = 0;

    // A new component of `kind`, or of the kind a template names ("label", "field" ...);
    // null for a name no kind has.
    static std::unique_ptr<ReportComponent> create(ComponentKind kind, const QString &name);
    static std::unique_ptr<ReportComponent> create(const QString &typeName, const QString &name);
    // The name of the kind in a template.
    virtual QString typeName() const = 0;

    // Lays the component out with its top-left corner at the origin: what it draws goes to
    // `out`, the answer is the size it takes; `grows` when that size follows its content.
    virtual QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) = 0;

    // The attributes of the kind, after the common ones (type, name, box, visibility).
    virtual void write(ComponentWriter &writer) const = 0;
    virtual void read(ComponentReader &reader) = 0;

    // The measures the checks of a layout look at, and the pipelines it prints from.
    virtual void visitMeasures(MeasureVisitor &visitor) const;
    virtual void addPipelines(QStringList &names) const { Q_UNUSED(names); }

    // Designer: what a user calls it (its kind and its text or field), the start of the
    // names of new ones, and how a new one looks.
    virtual QString caption() const = 0;
    virtual QString namePrefix() const { return QStringLiteral("Component"); }
    virtual void setDesignDefaults() {}

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    QRectF geometry() const { return m_geometry; }
    void setGeometry(const QRectF &rect) { m_geometry = rect; }
    void setGeometry(double left, double top, double width, double height) { m_geometry = QRectF(left, top, width, height); }
    double left() const { return m_geometry.left(); }
    double top() const { return m_geometry.top(); }
    double width() const { return m_geometry.width(); }
    double height() const { return m_geometry.height(); }
    void setLeft(double left) { m_geometry.moveLeft(left); }
    void setTop(double top) { m_geometry.moveTop(top); }
    void moveTo(double left, double top) { m_geometry.moveTo(left, top); }
    void setWidth(double width) { m_geometry.setWidth(width); }
    void setHeight(double height) { m_geometry.setHeight(height); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // When the named component of the same band or region grows, this one moves down
    // by as much (so a region can sit under a subreport whatever its length).
    const QString &shiftRelativeTo() const { return m_shiftRelativeTo; }
    void setShiftRelativeTo(const QString &name) { m_shiftRelativeTo = name; }

protected:
    ReportComponent(const ReportComponent &) = default;

private:
    QString m_name;
    QRectF m_geometry {0, 0, 30, 5};
    bool m_visible = true;
    QString m_shiftRelativeTo;
};

// Anything that prints text: font, alignment, wrapping and growing with the text.
// A width (or height) of 0 makes the component as wide (or as high) as its text.
class TextComponent : public ReportComponent {
public:
    using ReportComponent::ReportComponent;

    ReportFont &font() { return m_font; }
    const ReportFont &font() const { return m_font; }
    void setFont(const ReportFont &font) { m_font = font; }
    void setFontSize(double points) { m_font.size = points; }
    void setBold(bool bold) { m_font.bold = bold; }
    void setItalic(bool italic) { m_font.italic = italic; }
    void setFontColor(const QColor &color) { m_font.color = color; }

    // Horizontal and vertical alignment within the component's box (default left, top).
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    // A stretching component grows downwards to show all its (wrapped) text.
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }

    // Shrink to fit: a text wider than its box prints in a smaller size, in half-point
    // steps down to this floor (points); when even the floor does not hold it on one
    // line, it takes two lines from the largest size that fits them, and the box grows
    // as needed. 0 (the default): the text prints in its size, as it comes.
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double points) { m_minimumFontSize = points; }

    // Invalid colour: transparent.
    QColor background() const { return m_background; }
    void setBackground(const QColor &color) { m_background = color; }

    // The text it prints at the row printing; on the designer's canvas, with no data, what
    // stands for it (a field's name in brackets).
    virtual QString printText(ComponentLayout &context) const = 0;
    virtual QString designText() const = 0;

    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void visitMeasures(MeasureVisitor &visitor) const override;

protected:
    TextComponent(const TextComponent &) = default;
    // What a kind adds to its text item (where a field's value comes from ...).
    virtual void finishItem(DrawItem &item, ComponentLayout &context) const;
    // Whether the canvas shows the printed text itself rather than a stand-in.
    virtual bool designShowsText() const { return false; }

private:
    ReportFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_wordWrap = false;
    bool m_stretch = false;
    double m_minimumFontSize = 0;
    QColor m_background;
};

class LabelComponent : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::Label; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new LabelComponent(*this)); }

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    QString typeName() const override { return QStringLiteral("label"); }
    QString printText(ComponentLayout &) const override { return m_text; }
    QString designText() const override { return m_text; }
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    QString caption() const override;
    QString namePrefix() const override { return QStringLiteral("Label"); }
    void setDesignDefaults() override;

protected:
    bool designShowsText() const override { return true; }

private:
    LabelComponent(const LabelComponent &) = default;
    QString m_text;
};

// The value of a field of a pipeline, through a display format ("#,0.00;-#,0.00",
// "0.00 %", "dd/mm/yyyy"); without a format the value prints as text. Made to wrap
// and stretch it serves as a memo of a long text field.
class FieldComponent : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::Field; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new FieldComponent(*this)); }

    // Empty pipeline: the pipeline of the band that prints the component.
    const QString &pipeline() const { return m_pipeline; }
    void setPipeline(const QString &pipeline) { m_pipeline = pipeline; }
    const QString &field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    QString typeName() const override { return QStringLiteral("field"); }
    QString printText(ComponentLayout &context) const override;
    QString designText() const override { return QStringLiteral("[%1]").arg(m_field); }
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override;
    QString namePrefix() const override { return QStringLiteral("DBText"); }
    void setDesignDefaults() override;

protected:
    void finishItem(DrawItem &item, ComponentLayout &context) const override;

private:
    FieldComponent(const FieldComponent &) = default;
    QString m_pipeline;
    QString m_field;
    QString m_displayFormat;
};

// A sum of a numeric field. It restarts at each break of `resetGroup` (empty: once
// per report). Look-ahead sums show the whole group's (or report's) total wherever
// they print, a group header included; otherwise the sum runs up to the current row.
class SumComponent : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::Sum; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new SumComponent(*this)); }

    const QString &pipeline() const { return m_pipeline; }
    void setPipeline(const QString &pipeline) { m_pipeline = pipeline; }
    const QString &field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    const QString &resetGroup() const { return m_resetGroup; }
    void setResetGroup(const QString &group) { m_resetGroup = group; }
    bool lookAhead() const { return m_lookAhead; }
    void setLookAhead(bool lookAhead) { m_lookAhead = lookAhead; }

    QString typeName() const override { return QStringLiteral("sum"); }
    QString printText(ComponentLayout &context) const override;
    QString designText() const override { return QStringLiteral("Σ[%1]").arg(m_field); }
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override;
    QString namePrefix() const override { return QStringLiteral("DBCalc"); }

private:
    SumComponent(const SumComponent &) = default;
    QString m_pipeline;
    QString m_field;
    QString m_displayFormat;
    QString m_resetGroup;
    bool m_lookAhead = false;
};

enum class SystemVariable { PageSetDescription, PageNumber, PageCount, PrintDate, PrintTime, PrintDateTime };

// Page numbers and the print date. The page-set description reads "Página n de m";
// `displayFormat` may replace it, with %1 for the page and %2 for the page count, or
// give a date/time format ("dd/mm/yyyy hh:nn").
class SystemVariableComponent : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::SystemVariable; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new SystemVariableComponent(*this)); }

    SystemVariable variable() const { return m_variable; }
    void setVariable(SystemVariable variable) { m_variable = variable; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    QString typeName() const override { return QStringLiteral("systemVariable"); }
    QString printText(ComponentLayout &context) const override;
    QString designText() const override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    QString caption() const override;
    QString namePrefix() const override { return QStringLiteral("SystemVariable"); }

protected:
    void finishItem(DrawItem &item, ComponentLayout &context) const override;

private:
    QString compose(const QString &pageNumber, const QString &pageCount, const QDateTime &when) const;
    SystemVariableComponent(const SystemVariableComponent &) = default;
    SystemVariable m_variable = SystemVariable::PageSetDescription;
    QString m_displayFormat;
};

enum class LinePosition { Top, Bottom, Left, Right };

// A rule along one edge of its box; `weight` in points.
class LineComponent : public ReportComponent {
public:
    using ReportComponent::ReportComponent;
    ComponentKind kind() const override { return ComponentKind::Line; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new LineComponent(*this)); }

    LinePosition position() const { return m_position; }
    void setPosition(LinePosition position) { m_position = position; }
    double weight() const { return m_weight; }
    void setWeight(double points) { m_weight = points; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    Qt::PenStyle style() const { return m_style; }
    void setStyle(Qt::PenStyle style) { m_style = style; }

    QString typeName() const override { return QStringLiteral("line"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void visitMeasures(MeasureVisitor &visitor) const override;
    QString caption() const override { return QStringLiteral("Linha"); }
    QString namePrefix() const override { return QStringLiteral("Line"); }
    void setDesignDefaults() override;

private:
    LineComponent(const LineComponent &) = default;
    LinePosition m_position = LinePosition::Top;
    double m_weight = 0.75;
    QColor m_color = Qt::black;
    Qt::PenStyle m_style = Qt::SolidLine;
};

enum class ShapeType { Rectangle, RoundedRectangle, Ellipse };

// A filled and/or outlined shape; an invalid brush colour means no fill, a zero pen
// width or invalid pen colour means no outline.
class ShapeComponent : public ReportComponent {
public:
    using ReportComponent::ReportComponent;
    ComponentKind kind() const override { return ComponentKind::Shape; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new ShapeComponent(*this)); }

    ShapeType shape() const { return m_shape; }
    void setShape(ShapeType shape) { m_shape = shape; }
    QColor brushColor() const { return m_brushColor; }
    void setBrushColor(const QColor &color) { m_brushColor = color; }
    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor &color) { m_penColor = color; }
    double penWidth() const { return m_penWidth; }
    void setPenWidth(double points) { m_penWidth = points; }

    QString typeName() const override { return QStringLiteral("shape"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void visitMeasures(MeasureVisitor &visitor) const override;
    QString caption() const override { return QStringLiteral("Retângulo"); }
    QString namePrefix() const override { return QStringLiteral("Shape"); }
    void setDesignDefaults() override;

private:
    ShapeComponent(const ShapeComponent &) = default;
    ShapeType m_shape = ShapeType::Rectangle;
    QColor m_brushColor = Qt::white;
    QColor m_penColor = Qt::black;
    double m_penWidth = 0.75;
};

// A picture from a blob field (PNG, JPEG, BMP bytes) or, without a field, from bytes
// kept in the template. Drawn inside its box, centred and with its aspect kept by
// default. Bytes that are not a picture draw nothing.
class ImageComponent : public ReportComponent {
public:
    using ReportComponent::ReportComponent;
    ComponentKind kind() const override { return ComponentKind::Image; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new ImageComponent(*this)); }

    const QString &pipeline() const { return m_pipeline; }
    void setPipeline(const QString &pipeline) { m_pipeline = pipeline; }
    const QString &field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }
    const QByteArray &imageData() const { return m_data; }
    void setImageData(const QByteArray &data) { m_data = data; }
    bool keepAspect() const { return m_keepAspect; }
    void setKeepAspect(bool keep) { m_keepAspect = keep; }
    bool centred() const { return m_centred; }
    void setCentred(bool centred) { m_centred = centred; }

    QString typeName() const override { return QStringLiteral("image"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override { return QStringLiteral("Imagem"); }
    QString namePrefix() const override { return QStringLiteral("Image"); }
    void setDesignDefaults() override;

private:
    ImageComponent(const ImageComponent &) = default;
    QString m_pipeline;
    QString m_field;
    QByteArray m_data;
    bool m_keepAspect = true;
    bool m_centred = true;
};

// Holds components by name; bands and regions are containers.
class ComponentContainer {
public:
    ComponentContainer() = default;
    virtual ~ComponentContainer() = default;
    ComponentContainer(const ComponentContainer &other);
    ComponentContainer &operator=(const ComponentContainer &) = delete;

    template<class T>
    T *add(const QString &name)
    {
        auto component = std::make_unique<T>(name);
        T *raw = component.get();
        m_components.push_back(std::move(component));
        return raw;
    }
    template<class T>
    T *add(const QString &name, double left, double top, double width, double height)
    {
        T *component = add<T>(name);
        component->setGeometry(left, top, width, height);
        return component;
    }
    ReportComponent *add(std::unique_ptr<ReportComponent> component);
    bool remove(const QString &name);

    const std::vector<std::unique_ptr<ReportComponent>> &components() const { return m_components; }
    // Searches this container, its regions and its subreports.
    ReportComponent *findComponent(const QString &name) const;

private:
    std::vector<std::unique_ptr<ReportComponent>> m_components;
};

// A group of components shown or hidden as a whole, optionally shaded and bordered.
// It grows when a component inside it grows (a subreport, a wrapped text).
class RegionComponent : public ReportComponent, public ComponentContainer {
public:
    using ReportComponent::ReportComponent;
    ComponentKind kind() const override { return ComponentKind::Region; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new RegionComponent(*this)); }

    bool border() const { return m_border; }
    void setBorder(bool border) { m_border = border; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    double borderWeight() const { return m_borderWeight; }
    void setBorderWeight(double points) { m_borderWeight = points; }
    // Invalid colour: no shading.
    QColor shade() const { return m_shade; }
    void setShade(const QColor &color) { m_shade = color; }

    QString typeName() const override { return QStringLiteral("region"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void visitMeasures(MeasureVisitor &visitor) const override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override { return QStringLiteral("Região"); }
    QString namePrefix() const override { return QStringLiteral("Region"); }

private:
    RegionComponent(const RegionComponent &) = default;
    bool m_border = false;
    QColor m_borderColor = Qt::black;
    double m_borderWeight = 0.75;
    QColor m_shade;
};

// A child report printed inside a band or a region, over its own pipeline (the child's
// main pipeline). Its page header and footer are not used; the rest of its bands print
// one after the other within the subreport's width, and the band grows to hold them.
class SubreportComponent : public ReportComponent {
public:
    explicit SubreportComponent(QString name);
    ~SubreportComponent() override;
    ComponentKind kind() const override { return ComponentKind::Subreport; }
    std::unique_ptr<ReportComponent> clone() const override;

    ReportTemplate &report() { return *m_report; }
    const ReportTemplate &report() const { return *m_report; }
    void setReport(std::unique_ptr<ReportTemplate> report);
    QString pipeline() const;
    void setPipeline(const QString &pipeline);

    QString typeName() const override { return QStringLiteral("subreport"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void visitMeasures(MeasureVisitor &visitor) const override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override { return QStringLiteral("Sub-relatório"); }
    QString namePrefix() const override { return QStringLiteral("SubReport"); }

private:
    SubreportComponent(const SubreportComponent &other);
    std::unique_ptr<ReportTemplate> m_report;
};
