#include "platform/report/reportserializer.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/report/reportvalidation.h"
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamWriter>

namespace {

const QString kRoot = QStringLiteral("velsaroReport");
const int kVersion = 1;

// What is wrong, and where: raised inside the reader, worded with the source by fromXml.
struct Invalid {
    QString detail;
    int line = 0;
    QString element;
};

[[noreturn]] void invalid(const QString &detail)
{
    throw Invalid {detail, 0, QString()};
}

QString describe(const QDomElement &e)
{
    QString text = QLatin1Char('<') + e.tagName();
    if (e.hasAttribute(QStringLiteral("name")))
        text += QStringLiteral(" name=\"%1\"").arg(e.attribute(QStringLiteral("name")));
    return text + QLatin1Char('>');
}

[[noreturn]] void invalid(const QDomElement &where, const QString &detail)
{
    throw Invalid {detail, where.lineNumber(), describe(where)};
}

QString num(double value) { return QString::number(value, 'g', 12); }
QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

void setColor(QXmlStreamWriter &xml, const QString &attribute, const QColor &color)
{
    if (color.isValid())
        xml.writeAttribute(attribute, color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
}

QColor color(const QDomElement &e, const QString &attribute, const QColor &fallback = QColor())
{
    return e.hasAttribute(attribute) ? QColor(e.attribute(attribute)) : fallback;
}

double number(const QDomElement &e, const QString &attribute, double fallback = 0)
{
    if (!e.hasAttribute(attribute))
        return fallback;
    bool ok = false;
    const double value = e.attribute(attribute).toDouble(&ok);
    if (!ok)
        invalid(e, QStringLiteral("atributo %1 com o valor \"%2\"").arg(attribute, e.attribute(attribute)));
    return value;
}

bool boolean(const QDomElement &e, const QString &attribute, bool fallback)
{
    return e.hasAttribute(attribute) ? e.attribute(attribute) == QLatin1String("true") : fallback;
}

const std::pair<ComponentKind, const char *> kKinds[] = {
    {ComponentKind::Label, "label"},   {ComponentKind::Field, "field"},   {ComponentKind::Sum, "sum"},
    {ComponentKind::SystemVariable, "systemVariable"}, {ComponentKind::Line, "line"},
    {ComponentKind::Shape, "shape"},   {ComponentKind::Image, "image"},   {ComponentKind::Region, "region"},
    {ComponentKind::Subreport, "subreport"},
};

const std::pair<BandKind, const char *> kBands[] = {
    {BandKind::PageHeader, "pageHeader"}, {BandKind::Title, "title"},     {BandKind::GroupHeader, "groupHeader"},
    {BandKind::Detail, "detail"},         {BandKind::GroupFooter, "groupFooter"}, {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
};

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

const std::pair<Qt::PenStyle, const char *> kPenStyles[] = {
    {Qt::SolidLine, "solid"}, {Qt::DashLine, "dash"}, {Qt::DotLine, "dot"}, {Qt::DashDotLine, "dashDot"}, {Qt::NoPen, "none"},
};

template<class E, size_t N>
QString nameOf(const std::pair<E, const char *> (&table)[N], E value)
{
    for (const auto &entry : table)
        if (entry.first == value)
            return QString::fromLatin1(entry.second);
    return {};
}

template<class E, size_t N>
E valueOf(const std::pair<E, const char *> (&table)[N], const QString &name, const QString &what, const QDomElement &where)
{
    for (const auto &entry : table)
        if (name == QLatin1String(entry.second))
            return entry.first;
    invalid(where, QStringLiteral("%1 \"%2\" desconhecido").arg(what, name));
}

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

Qt::Alignment alignmentOf(const QString &text, const QDomElement &where)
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
        else invalid(where, QStringLiteral("alinhamento \"%1\" desconhecido").arg(part));
    }
    return a;
}

class Writer {
public:
    explicit Writer(QXmlStreamWriter &xml) : m_xml(xml) {}

    void report(const ReportTemplate &layout)
    {
        m_xml.writeStartElement(QStringLiteral("report"));
        m_xml.writeAttribute(QStringLiteral("name"), layout.name());
        m_xml.writeAttribute(QStringLiteral("pipeline"), layout.mainPipeline());
        m_xml.writeAttribute(QStringLiteral("noDataText"), layout.noDataText());
        const PageSetup &page = layout.page();
        m_xml.writeStartElement(QStringLiteral("page"));
        m_xml.writeAttribute(QStringLiteral("paperWidth"), num(page.paperSize.width()));
        m_xml.writeAttribute(QStringLiteral("paperHeight"), num(page.paperSize.height()));
        m_xml.writeAttribute(QStringLiteral("orientation"),
                       page.orientation == PageOrientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        m_xml.writeAttribute(QStringLiteral("marginLeft"), num(page.margins.left()));
        m_xml.writeAttribute(QStringLiteral("marginTop"), num(page.margins.top()));
        m_xml.writeAttribute(QStringLiteral("marginRight"), num(page.margins.right()));
        m_xml.writeAttribute(QStringLiteral("marginBottom"), num(page.margins.bottom()));
        m_xml.writeEndElement();
        addBand(layout.pageHeader());
        addBand(layout.title());
        for (const auto &group : layout.groups()) {
            m_xml.writeStartElement(QStringLiteral("group"));
            m_xml.writeAttribute(QStringLiteral("name"), group->name());
            m_xml.writeAttribute(QStringLiteral("field"), group->field());
            m_xml.writeAttribute(QStringLiteral("newPage"), flag(group->newPage()));
            m_xml.writeAttribute(QStringLiteral("keepTogether"), flag(group->keepTogether()));
            m_xml.writeAttribute(QStringLiteral("reprintHeader"), flag(group->reprintHeader()));
            addBand(group->header());
            addBand(group->footer());
            m_xml.writeEndElement();
        }
        addBand(layout.detail());
        addBand(layout.summary());
        addBand(layout.pageFooter());
        m_xml.writeEndElement();
    }

private:
    void addBand(const Band *band)
    {
        if (!band)
            return;
        m_xml.writeStartElement(QStringLiteral("band"));
        m_xml.writeAttribute(QStringLiteral("kind"), nameOf(kBands, band->kind()));
        m_xml.writeAttribute(QStringLiteral("name"), band->name());
        m_xml.writeAttribute(QStringLiteral("height"), num(band->height()));
        m_xml.writeAttribute(QStringLiteral("visible"), flag(band->isVisible()));
        addComponents(*band);
        m_xml.writeEndElement();
    }

    void addComponents(const ComponentContainer &container)
    {
        for (const auto &component : container.components())
            this->component(*component);
    }

    void component(const ReportComponent &c)
    {
        m_xml.writeStartElement(QStringLiteral("component"));
        m_xml.writeAttribute(QStringLiteral("type"), nameOf(kKinds, c.kind()));
        m_xml.writeAttribute(QStringLiteral("name"), c.name());
        m_xml.writeAttribute(QStringLiteral("left"), num(c.left()));
        m_xml.writeAttribute(QStringLiteral("top"), num(c.top()));
        m_xml.writeAttribute(QStringLiteral("width"), num(c.width()));
        m_xml.writeAttribute(QStringLiteral("height"), num(c.height()));
        m_xml.writeAttribute(QStringLiteral("visible"), flag(c.isVisible()));
        if (!c.shiftRelativeTo().isEmpty())
            m_xml.writeAttribute(QStringLiteral("shiftRelativeTo"), c.shiftRelativeTo());
        if (auto *text = dynamic_cast<const TextComponent *>(&c)) {
            const ReportFont &f = text->font();
            m_xml.writeAttribute(QStringLiteral("fontFamily"), f.family);
            m_xml.writeAttribute(QStringLiteral("fontSize"), num(f.size));
            m_xml.writeAttribute(QStringLiteral("bold"), flag(f.bold));
            m_xml.writeAttribute(QStringLiteral("italic"), flag(f.italic));
            m_xml.writeAttribute(QStringLiteral("underline"), flag(f.underline));
            setColor(m_xml, QStringLiteral("fontColor"), f.color);
            m_xml.writeAttribute(QStringLiteral("alignment"), alignmentName(text->alignment()));
            m_xml.writeAttribute(QStringLiteral("wordWrap"), flag(text->wordWrap()));
            m_xml.writeAttribute(QStringLiteral("stretch"), flag(text->stretch()));
            setColor(m_xml, QStringLiteral("background"), text->background());
        }
        switch (c.kind()) {
        case ComponentKind::Label:
            m_xml.writeAttribute(QStringLiteral("text"), static_cast<const LabelComponent &>(c).text());
            break;
        case ComponentKind::Field: {
            const auto &f = static_cast<const FieldComponent &>(c);
            m_xml.writeAttribute(QStringLiteral("pipeline"), f.pipeline());
            m_xml.writeAttribute(QStringLiteral("field"), f.field());
            m_xml.writeAttribute(QStringLiteral("displayFormat"), f.displayFormat());
            break;
        }
        case ComponentKind::Sum: {
            const auto &s = static_cast<const SumComponent &>(c);
            m_xml.writeAttribute(QStringLiteral("pipeline"), s.pipeline());
            m_xml.writeAttribute(QStringLiteral("field"), s.field());
            m_xml.writeAttribute(QStringLiteral("displayFormat"), s.displayFormat());
            m_xml.writeAttribute(QStringLiteral("resetGroup"), s.resetGroup());
            m_xml.writeAttribute(QStringLiteral("lookAhead"), flag(s.lookAhead()));
            break;
        }
        case ComponentKind::SystemVariable: {
            const auto &v = static_cast<const SystemVariableComponent &>(c);
            m_xml.writeAttribute(QStringLiteral("variable"), nameOf(kVariables, v.variable()));
            m_xml.writeAttribute(QStringLiteral("displayFormat"), v.displayFormat());
            break;
        }
        case ComponentKind::Line: {
            const auto &l = static_cast<const LineComponent &>(c);
            m_xml.writeAttribute(QStringLiteral("position"), nameOf(kLinePositions, l.position()));
            m_xml.writeAttribute(QStringLiteral("weight"), num(l.weight()));
            setColor(m_xml, QStringLiteral("color"), l.color());
            m_xml.writeAttribute(QStringLiteral("style"), nameOf(kPenStyles, l.style()));
            break;
        }
        case ComponentKind::Shape: {
            const auto &s = static_cast<const ShapeComponent &>(c);
            m_xml.writeAttribute(QStringLiteral("shape"), nameOf(kShapes, s.shape()));
            setColor(m_xml, QStringLiteral("brushColor"), s.brushColor());
            setColor(m_xml, QStringLiteral("penColor"), s.penColor());
            m_xml.writeAttribute(QStringLiteral("penWidth"), num(s.penWidth()));
            break;
        }
        case ComponentKind::Image: {
            const auto &i = static_cast<const ImageComponent &>(c);
            m_xml.writeAttribute(QStringLiteral("pipeline"), i.pipeline());
            m_xml.writeAttribute(QStringLiteral("field"), i.field());
            m_xml.writeAttribute(QStringLiteral("keepAspect"), flag(i.keepAspect()));
            m_xml.writeAttribute(QStringLiteral("centred"), flag(i.centred()));
            if (!i.imageData().isEmpty()) {
                m_xml.writeStartElement(QStringLiteral("data"));
                m_xml.writeCharacters(QString::fromLatin1(i.imageData().toBase64()));
                m_xml.writeEndElement();
            }
            break;
        }
        case ComponentKind::Region: {
            const auto &r = static_cast<const RegionComponent &>(c);
            m_xml.writeAttribute(QStringLiteral("border"), flag(r.border()));
            setColor(m_xml, QStringLiteral("borderColor"), r.borderColor());
            m_xml.writeAttribute(QStringLiteral("borderWeight"), num(r.borderWeight()));
            setColor(m_xml, QStringLiteral("shade"), r.shade());
            addComponents(r);
            break;
        }
        case ComponentKind::Subreport:
            report(static_cast<const SubreportComponent &>(c).report());
            break;
        }
        m_xml.writeEndElement();
    }

    QXmlStreamWriter &m_xml;
};

class Reader {
public:
    std::unique_ptr<ReportTemplate> report(const QDomElement &e)
    {
        auto layout = std::make_unique<ReportTemplate>();
        layout->setName(e.attribute(QStringLiteral("name")));
        layout->setMainPipeline(e.attribute(QStringLiteral("pipeline")));
        if (e.hasAttribute(QStringLiteral("noDataText")))
            layout->setNoDataText(e.attribute(QStringLiteral("noDataText")));
        for (QDomElement child = e.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            const QString tag = child.tagName();
            if (tag == QLatin1String("page")) {
                PageSetup page;
                page.paperSize = QSizeF(number(child, QStringLiteral("paperWidth"), 210), number(child, QStringLiteral("paperHeight"), 297));
                page.orientation = child.attribute(QStringLiteral("orientation")) == QLatin1String("landscape")
                    ? PageOrientation::Landscape : PageOrientation::Portrait;
                page.margins = QMarginsF(number(child, QStringLiteral("marginLeft"), 10), number(child, QStringLiteral("marginTop"), 10),
                                         number(child, QStringLiteral("marginRight"), 10), number(child, QStringLiteral("marginBottom"), 10));
                layout->setPage(page);
            } else if (tag == QLatin1String("band")) {
                readTopBand(*layout, child);
            } else if (tag == QLatin1String("group")) {
                ReportGroup &group = layout->addGroup(child.attribute(QStringLiteral("name")), child.attribute(QStringLiteral("field")));
                group.setNewPage(boolean(child, QStringLiteral("newPage"), false));
                group.setKeepTogether(boolean(child, QStringLiteral("keepTogether"), false));
                group.setReprintHeader(boolean(child, QStringLiteral("reprintHeader"), false));
                for (QDomElement b = child.firstChildElement(QStringLiteral("band")); !b.isNull(); b = b.nextSiblingElement(QStringLiteral("band"))) {
                    const BandKind kind = valueOf(kBands, b.attribute(QStringLiteral("kind")), QStringLiteral("tipo de faixa"), b);
                    if (kind == BandKind::GroupHeader)
                        fillBand(group.addHeader(b.attribute(QStringLiteral("name")), 0), b);
                    else if (kind == BandKind::GroupFooter)
                        fillBand(group.addFooter(b.attribute(QStringLiteral("name")), 0), b);
                    else
                        invalid(b, QStringLiteral("faixa fora de lugar num grupo"));
                }
            } else {
                invalid(child, QStringLiteral("elemento <%1> desconhecido").arg(tag));
            }
        }
        return layout;
    }

private:
    void readTopBand(ReportTemplate &layout, const QDomElement &e)
    {
        const QString name = e.attribute(QStringLiteral("name"));
        switch (valueOf(kBands, e.attribute(QStringLiteral("kind")), QStringLiteral("tipo de faixa"), e)) {
        case BandKind::PageHeader: fillBand(layout.addPageHeader(name, 0), e); break;
        case BandKind::Title: fillBand(layout.addTitle(name, 0), e); break;
        case BandKind::Detail: fillBand(layout.addDetail(name, 0), e); break;
        case BandKind::Summary: fillBand(layout.addSummary(name, 0), e); break;
        case BandKind::PageFooter: fillBand(layout.addPageFooter(name, 0), e); break;
        default: invalid(e, QStringLiteral("faixa de grupo fora de um grupo"));
        }
    }

    void fillBand(Band &band, const QDomElement &e)
    {
        band.setHeight(number(e, QStringLiteral("height"), 0));
        band.setVisible(boolean(e, QStringLiteral("visible"), true));
        readComponents(band, e);
    }

    void readComponents(ComponentContainer &container, const QDomElement &e)
    {
        for (QDomElement c = e.firstChildElement(QStringLiteral("component")); !c.isNull(); c = c.nextSiblingElement(QStringLiteral("component")))
            container.add(component(c));
    }

    std::unique_ptr<ReportComponent> component(const QDomElement &e)
    {
        const QString name = e.attribute(QStringLiteral("name"));
        std::unique_ptr<ReportComponent> c;
        switch (valueOf(kKinds, e.attribute(QStringLiteral("type")), QStringLiteral("tipo de componente"), e)) {
        case ComponentKind::Label: {
            auto l = std::make_unique<LabelComponent>(name);
            l->setText(e.attribute(QStringLiteral("text")));
            c = std::move(l);
            break;
        }
        case ComponentKind::Field: {
            auto f = std::make_unique<FieldComponent>(name);
            f->setPipeline(e.attribute(QStringLiteral("pipeline")));
            f->setField(e.attribute(QStringLiteral("field")));
            f->setDisplayFormat(e.attribute(QStringLiteral("displayFormat")));
            c = std::move(f);
            break;
        }
        case ComponentKind::Sum: {
            auto s = std::make_unique<SumComponent>(name);
            s->setPipeline(e.attribute(QStringLiteral("pipeline")));
            s->setField(e.attribute(QStringLiteral("field")));
            s->setDisplayFormat(e.attribute(QStringLiteral("displayFormat")));
            s->setResetGroup(e.attribute(QStringLiteral("resetGroup")));
            s->setLookAhead(boolean(e, QStringLiteral("lookAhead"), false));
            c = std::move(s);
            break;
        }
        case ComponentKind::SystemVariable: {
            auto v = std::make_unique<SystemVariableComponent>(name);
            v->setVariable(valueOf(kVariables, e.attribute(QStringLiteral("variable")), QStringLiteral("variável"), e));
            v->setDisplayFormat(e.attribute(QStringLiteral("displayFormat")));
            c = std::move(v);
            break;
        }
        case ComponentKind::Line: {
            auto l = std::make_unique<LineComponent>(name);
            l->setPosition(valueOf(kLinePositions, e.attribute(QStringLiteral("position"), QStringLiteral("top")), QStringLiteral("posição"), e));
            l->setWeight(number(e, QStringLiteral("weight"), 0.75));
            l->setColor(color(e, QStringLiteral("color"), Qt::black));
            l->setStyle(valueOf(kPenStyles, e.attribute(QStringLiteral("style"), QStringLiteral("solid")), QStringLiteral("traço"), e));
            c = std::move(l);
            break;
        }
        case ComponentKind::Shape: {
            auto s = std::make_unique<ShapeComponent>(name);
            s->setShape(valueOf(kShapes, e.attribute(QStringLiteral("shape"), QStringLiteral("rectangle")), QStringLiteral("forma"), e));
            s->setBrushColor(color(e, QStringLiteral("brushColor")));
            s->setPenColor(color(e, QStringLiteral("penColor")));
            s->setPenWidth(number(e, QStringLiteral("penWidth"), 0));
            c = std::move(s);
            break;
        }
        case ComponentKind::Image: {
            auto i = std::make_unique<ImageComponent>(name);
            i->setPipeline(e.attribute(QStringLiteral("pipeline")));
            i->setField(e.attribute(QStringLiteral("field")));
            i->setKeepAspect(boolean(e, QStringLiteral("keepAspect"), true));
            i->setCentred(boolean(e, QStringLiteral("centred"), true));
            const QDomElement data = e.firstChildElement(QStringLiteral("data"));
            if (!data.isNull())
                i->setImageData(QByteArray::fromBase64(data.text().toLatin1()));
            c = std::move(i);
            break;
        }
        case ComponentKind::Region: {
            auto r = std::make_unique<RegionComponent>(name);
            r->setBorder(boolean(e, QStringLiteral("border"), false));
            r->setBorderColor(color(e, QStringLiteral("borderColor"), Qt::black));
            r->setBorderWeight(number(e, QStringLiteral("borderWeight"), 0.75));
            r->setShade(color(e, QStringLiteral("shade")));
            readComponents(*r, e);
            c = std::move(r);
            break;
        }
        case ComponentKind::Subreport: {
            auto s = std::make_unique<SubreportComponent>(name);
            const QDomElement child = e.firstChildElement(QStringLiteral("report"));
            if (child.isNull())
                invalid(e, QStringLiteral("sub-relatório \"%1\" sem conteúdo").arg(name));
            s->setReport(report(child));
            c = std::move(s);
            break;
        }
        }
        c->setGeometry(number(e, QStringLiteral("left")), number(e, QStringLiteral("top")),
                       number(e, QStringLiteral("width")), number(e, QStringLiteral("height")));
        c->setVisible(boolean(e, QStringLiteral("visible"), true));
        c->setShiftRelativeTo(e.attribute(QStringLiteral("shiftRelativeTo")));
        if (auto *text = dynamic_cast<TextComponent *>(c.get())) {
            ReportFont f;
            f.family = e.attribute(QStringLiteral("fontFamily"), f.family);
            f.size = number(e, QStringLiteral("fontSize"), f.size);
            f.bold = boolean(e, QStringLiteral("bold"), false);
            f.italic = boolean(e, QStringLiteral("italic"), false);
            f.underline = boolean(e, QStringLiteral("underline"), false);
            f.color = color(e, QStringLiteral("fontColor"), Qt::black);
            text->setFont(f);
            text->setAlignment(alignmentOf(e.attribute(QStringLiteral("alignment"), QStringLiteral("left top")), e));
            text->setWordWrap(boolean(e, QStringLiteral("wordWrap"), false));
            text->setStretch(boolean(e, QStringLiteral("stretch"), false));
            text->setBackground(color(e, QStringLiteral("background")));
        }
        return c;
    }
};

} // namespace

QByteArray ReportSerializer::toXml(const ReportTemplate &layout)
{
    // A stream writer keeps attributes in a fixed order, so the same template always
    // gives the same bytes.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeAttribute(QStringLiteral("version"), QString::number(kVersion));
    Writer writer(xml);
    writer.report(layout);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

namespace {
std::unique_ptr<ReportTemplate> read(const QByteArray &xml)
{
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (xml.trimmed().isEmpty())
        invalid(QStringLiteral("conteúdo vazio"));
    if (!doc.setContent(xml, &message, &line, &column))
        throw Invalid {QStringLiteral("XML inválido (%1), coluna %2").arg(message).arg(column), line, QString()};
    const QDomElement root = doc.documentElement();
    if (root.tagName() != kRoot)
        invalid(root, QStringLiteral("elemento raiz <%1> em vez de <%2>").arg(root.tagName(), kRoot));
    if (root.attribute(QStringLiteral("version")).toInt() > kVersion)
        invalid(root, QStringLiteral("versão %1 mais nova que a deste programa").arg(root.attribute(QStringLiteral("version"))));
    const QDomElement report = root.firstChildElement(QStringLiteral("report"));
    if (report.isNull())
        invalid(root, QStringLiteral("sem relatório"));
    Reader reader;
    return reader.report(report);
}
} // namespace

std::unique_ptr<ReportTemplate> ReportSerializer::fromXml(const QByteArray &xml, const QString &source)
{
    std::unique_ptr<ReportTemplate> layout;
    try {
        layout = read(xml);
    } catch (const Invalid &e) {
        QString where;
        if (e.line > 0)
            where = QStringLiteral("linha %1").arg(e.line);
        if (!e.element.isEmpty())
            where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("elemento ") + e.element;
        const QString subject = source.isEmpty() ? QStringLiteral("O conteúdo") : QStringLiteral("O layout \"%1\"").arg(source);
        throw Error(QStringLiteral("%1 não é um layout de relatório válido: %2%3.")
                        .arg(subject, e.detail, where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(where)));
    }
    // Well formed is not enough: a measure no page can hold would reach the PDF writer.
    ReportValidation::checkMeasures(*layout, source);
    return layout;
}

void ReportSerializer::saveToFile(const ReportTemplate &layout, const QString &path)
{
    writeFileAtomically(path, toXml(layout));
}

std::unique_ptr<ReportTemplate> ReportSerializer::loadFromFile(const QString &path)
{
    return fromXml(readUserFile(path, MaxLayoutBytes, QStringLiteral("o layout de relatório")), path);
}
