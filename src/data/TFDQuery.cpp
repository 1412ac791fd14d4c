/*
 * Clears the required flag on each built field definition whose name ChavesSuite recognises.
 */
#include "data/TFDQuery.h"

#include "data/ChavesSuite.h"

void TFDQuery::fieldDefsBuilt(FieldDefs &defs)
{
    for (FieldDef &d : defs) {
        if (ChavesSuite::ehChaveSubstituta(d.name) || ChavesSuite::ehColunaEntidade(d.name))
            d.required = false;
    }
}
