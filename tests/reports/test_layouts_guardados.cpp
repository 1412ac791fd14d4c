// The quadros' built-in templates, read into the component kinds' classes and written
// back, give the same bytes: what each kind writes, and in what order, is what is stored,
// so a layout saved from the designer or the manager differs only where the user changed it.
#include "platform/report/reportserializer.h"
#include "reports/LayoutsQuadros.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutsGuardados, LidosEEscritosDeNovoSaoOsMesmosBytes)
{
    for (int quadro : {1, 2, 3, 5}) {
        SCOPED_TRACE(quadro);
        const QByteArray guardado = LayoutsQuadros::Modelo(quadro);
        ASSERT_FALSE(guardado.isEmpty());
        EXPECT_EQ(ReportSerializer::toXml(*ReportSerializer::fromXml(guardado, LayoutsQuadros::Recurso(quadro))), guardado);
    }
}

} // namespace
