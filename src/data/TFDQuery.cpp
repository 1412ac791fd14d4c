#include "TFDQuery.h"

void TFDQuery::fieldDefsBuilt(FieldDefs &defs)
{
    for (FieldDef &d : defs) {
        const QString upper = d.name.toUpper();
        if (upper.startsWith(QLatin1String("PK_")) || upper == QLatin1String("DB"))
            d.required = false;
    }
}
