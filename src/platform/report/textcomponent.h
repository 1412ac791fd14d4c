#pragma once
#include "platform/report/reportcomponent.h"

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
    QColor m_background;
    double m_minimumFontSize = 0;
};
