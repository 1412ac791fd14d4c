/*
 * Holds the demonstration's fixed tables as constant arrays, each followed by its element count.
 * The tables refer to one another by code strings, not pointers: a revenue or ficha row carries
 * source and linkage codes, and the name tables turn those codes into text. Nothing here checks
 * such references, so a new code needs its name row added by hand. The counts are taken here
 * because the header declares the arrays without a size, where sizeof cannot work. Including the
 * header also matters to linking: its extern declarations give these const objects external
 * linkage, which namespace-level constants otherwise lack.
 */
#include "demo/catalogodemo.h"

namespace Demo {

using L = LinhaReceita;

// Own taxes, debts and fines (Quadro 1, lines 4, 11 and 21), the constitutional
// transfers (lines 32 and 41), the revenues linked to health and the yield of their
// bank deposits (Quadro 2), and a few others that no quadro takes.
const ReceitaDemo kReceitas[] = {
    // Own taxes
    {"11125001", "01", "110", "000", 14000000.0, L::Impostos, false, true},
    {"11125301", "01", "110", "000", 4500000.0, L::Impostos, false, false},
    {"11145111", "01", "110", "000", 18000000.0, L::Impostos, false, true},
    {"11130311", "01", "110", "000", 7500000.0, L::Impostos, false, false},
    {"11130321", "01", "110", "000", 300000.0, L::Impostos, false, false},
    {"11130341", "01", "110", "000", 1200000.0, L::Impostos, false, false},
    {"11120111", "01", "110", "000", 250000.0, L::Impostos, false, false},
    // Tax debts
    {"11125003", "01", "110", "000", 3500000.0, L::DividaAtiva, false, false},
    {"11125303", "01", "110", "000", 100000.0, L::DividaAtiva, false, false},
    {"11145113", "01", "110", "000", 1500000.0, L::DividaAtiva, false, false},
    // Fines and interest
    {"11125002", "01", "110", "000", 900000.0, L::JurosMultas, false, false},
    {"11125004", "01", "110", "000", 1200000.0, L::JurosMultas, false, false},
    {"11125302", "01", "110", "000", 50000.0, L::JurosMultas, false, false},
    {"11145112", "01", "110", "000", 400000.0, L::JurosMultas, false, false},
    {"11145114", "01", "110", "000", 500000.0, L::JurosMultas, false, false},
    // Federal transfers
    {"17115111", "01", "110", "000", 48000000.0, L::TransfUniao, true, false},
    {"17115201", "01", "110", "000", 600000.0, L::TransfUniao, true, false},
    // State transfers
    {"17215001", "01", "110", "000", 62000000.0, L::TransfEstado, true, false},
    {"17215101", "01", "110", "000", 14000000.0, L::TransfEstado, true, false},
    {"17215201", "01", "110", "000", 900000.0, L::TransfEstado, true, false},
    {"17295301", "01", "110", "000", 200000.0, L::TransfEstado, false, false},
    // Revenues linked to health (SUS)
    {"17135011", "05", "312", "001", 6500000.0, L::Vinculada, false, false},
    {"17135111", "05", "312", "002", 9000000.0, L::Vinculada, false, false},
    {"17135021", "05", "312", "003", 900000.0, L::Vinculada, false, false},
    {"17175001", "05", "311", "000", 1500000.0, L::Vinculada, false, false},
    {"17235001", "02", "312", "004", 2400000.0, L::Vinculada, false, false},
    {"24115031", "05", "312", "002", 1200000.0, L::Vinculada, false, false},
    {"16320111", "04", "312", "002", 300000.0, L::Vinculada, false, false},
    // Yield of health money in the bank
    {"13210011", "05", "312", "001", 150000.0, L::Aplicacao, false, false},
    {"13210011", "02", "312", "004", 40000.0, L::Aplicacao, false, false},
    {"13210011", "01", "110", "000", 600000.0, L::Aplicacao, false, false},
    // Others
    {"11210111", "01", "110", "000", 800000.0, L::Outras, false, false},
    {"12400011", "01", "110", "000", 3000000.0, L::Outras, false, false},
    {"17515001", "02", "261", "000", 26000000.0, L::Outras, false, false},
};
// The 34 rows add up to a forecast of R$ 231,990,000. A code alone does not identify a row:
// 13210011 appears three times and is told apart by source and linkage. The five rows flagged
// `fundeb` total R$ 125,500,000, so a 20 % deduction comes to R$ 25,100,000 before any variation;
// the 26,000,000 of 17515001 is a figure of its own and does not follow when those rows change.
const int kNumReceitas = int(sizeof kReceitas / sizeof kReceitas[0]);

// Keyed by the journal's 8-digit code alone. A revenue added to kReceitas under a new code needs a
// row here too; one that only brings another source or linkage to a known code does not.
const NomeReceitaDemo kNomesReceita[] = {
    {"11125001", "IPTU - Principal"},
    {"11125301", "ITBI - Principal"},
    {"11145111", "ISSQN - Principal"},
    {"11130311", "IRRF - Rendimentos do Trabalho - Principal"},
    {"11130321", "IRRF - Rendimentos do Capital - Principal"},
    {"11130341", "IRRF - Outros Rendimentos - Principal"},
    {"11120111", "ITR - Principal (Convênio com a União)"},
    {"11125003", "IPTU - Dívida Ativa - Principal"},
    {"11125303", "ITBI - Dívida Ativa - Principal"},
    {"11145113", "ISSQN - Dívida Ativa - Principal"},
    {"11125002", "IPTU - Multas e Juros de Mora"},
    {"11125004", "IPTU - Dívida Ativa - Multas e Juros"},
    {"11125302", "ITBI - Multas e Juros de Mora"},
    {"11145112", "ISSQN - Multas e Juros de Mora"},
    {"11145114", "ISSQN - Dívida Ativa - Multas e Juros"},
    {"17115111", "Cota-Parte do FPM - Cota Mensal"},
    {"17115201", "Cota-Parte do ITR"},
    {"17215001", "Cota-Parte do ICMS"},
    {"17215101", "Cota-Parte do IPVA"},
    {"17215201", "Cota-Parte do IPI - Exportação"},
    {"17295301", "Outras Transferências de Impostos do Estado"},
    {"17135011", "SUS - Atenção Primária"},
    {"17135111", "SUS - Média e Alta Complexidade"},
    {"17135021", "SUS - Vigilância em Saúde"},
    {"17175001", "Convênios da União - Saúde"},
    {"17235001", "Transferências do Estado - SUS"},
    {"24115031", "SUS - Estruturação da Rede - Investimentos"},
    {"16320111", "Serviços de Saúde - Principal"},
    {"13210011", "Remuneração de Depósitos Bancários"},
    {"11210111", "Taxa de Fiscalização de Funcionamento"},
    {"12400011", "Contribuição de Iluminação Pública"},
    {"17515001", "Transferências do FUNDEB"},
};
// 32 names serve 34 revenue rows, since the three rows of 13210011 share one.
const int kNumNomesReceita = int(sizeof kNomesReceita / sizeof kNomesReceita[0]);

// These codes are already written dddd.dd.dd.dd.dd, unlike the bare 8 digits above, so they need
// neither codreNumero nor codreFormatado. For comparison, 11125001 becomes 1112.50.01.00.00, which
// falls under 1100 and, one level up, 1000.
const ParCodigoNome kSinteticasReceita[] = {
    {"1000.00.00.00.00", "RECEITAS CORRENTES"},
    {"1100.00.00.00.00", "IMPOSTOS, TAXAS E CONTRIBUIÇÕES DE MELHORIA"},
    {"1200.00.00.00.00", "CONTRIBUIÇÕES"},
    {"1300.00.00.00.00", "RECEITA PATRIMONIAL"},
    {"1600.00.00.00.00", "RECEITA DE SERVIÇOS"},
    {"1700.00.00.00.00", "TRANSFERÊNCIAS CORRENTES"},
    {"2000.00.00.00.00", "RECEITAS DE CAPITAL"},
    {"2400.00.00.00.00", "TRANSFERÊNCIAS DE CAPITAL"},
};
// The six second-level rows cover the leading pairs that kReceitas uses: 11, 12, 13, 16, 17 and
// 24. A revenue starting with another pair, such as 19, would have no heading here.
const int kNumSinteticasReceita = int(sizeof kSinteticasReceita / sizeof kSinteticasReceita[0]);

// Health allotments (10.xxx) first, then the rest of the budget, which no health quadro
// takes but every real journal has.
const FichaDemo kFichas[] = {
    {101, "10", "301", "0010", "2010", "3.1.90.11.00", "90", "01", "310", "000", 14000000.0},
    {102, "10", "301", "0010", "2010", "3.1.90.13.00", "90", "01", "310", "000", 3000000.0},
    {103, "10", "301", "0010", "2011", "3.3.90.30.00", "90", "01", "310", "000", 1500000.0},
    {104, "10", "301", "0010", "2011", "3.3.90.39.00", "90", "01", "310", "000", 2500000.0},
    {105, "10", "301", "0010", "1010", "4.4.90.52.00", "90", "01", "310", "000", 600000.0},
    {106, "10", "301", "0010", "2012", "3.3.90.39.00", "90", "05", "312", "001", 5000000.0},
    {107, "10", "302", "0011", "2020", "3.3.50.43.00", "50", "01", "310", "000", 9000000.0},
    {108, "10", "302", "0011", "2021", "3.3.90.39.00", "90", "01", "310", "000", 4000000.0},
    {109, "10", "302", "0011", "2022", "3.3.71.70.00", "71", "01", "310", "000", 1200000.0},
    {110, "10", "302", "0011", "2023", "3.3.90.39.00", "90", "05", "312", "002", 8000000.0},
    {111, "10", "302", "0011", "2024", "3.3.50.43.00", "50", "02", "312", "004", 3000000.0},
    {112, "10", "302", "0011", "1020", "4.4.90.51.00", "90", "05", "311", "000", 1500000.0},
    {113, "10", "303", "0012", "2030", "3.3.90.32.00", "90", "01", "310", "000", 3500000.0},
    {114, "10", "303", "0012", "2030", "3.3.90.30.00", "90", "01", "310", "000", 800000.0},
    {115, "10", "304", "0013", "2040", "3.1.90.11.00", "90", "01", "310", "000", 1100000.0},
    {116, "10", "305", "0013", "2050", "3.1.90.11.00", "90", "01", "310", "000", 1400000.0},
    {117, "10", "305", "0013", "2050", "3.3.90.30.00", "90", "01", "310", "000", 300000.0},
    {118, "10", "305", "0013", "2051", "3.3.90.30.00", "90", "05", "312", "003", 1000000.0},
    {119, "10", "306", "0014", "2060", "3.3.90.30.00", "90", "01", "310", "000", 200000.0},
    {120, "10", "122", "0015", "2001", "3.1.90.11.00", "90", "01", "310", "000", 2500000.0},
    {121, "10", "122", "0015", "2001", "3.3.90.39.00", "90", "01", "112", "000", 1000000.0},
    {122, "10", "122", "0015", "2001", "3.3.90.47.12", "90", "01", "310", "000", 150000.0},
    {123, "10", "122", "0015", "2001", "3.3.90.08.00", "90", "01", "310", "000", 100000.0},
    {124, "10", "122", "0015", "2001", "3.1.91.13.00", "91", "01", "310", "000", 900000.0},
    {125, "10", "122", "0015", "2001", "3.3.91.39.00", "91", "01", "310", "000", 200000.0},
    {126, "10", "128", "0015", "2002", "3.3.90.39.00", "90", "01", "310", "000", 150000.0},
    {127, "10", "131", "0015", "2003", "3.3.90.39.00", "90", "01", "310", "000", 100000.0},
    {128, "10", "272", "0016", "2004", "3.1.90.01.00", "90", "01", "310", "000", 1600000.0},
    {129, "10", "272", "0016", "2004", "3.1.90.03.00", "90", "01", "310", "000", 400000.0},
    {130, "10", "272", "0016", "2004", "3.1.90.01.00", "90", "01", "370", "000", 200000.0},
    {201, "04", "122", "0001", "2001", "3.1.90.11.00", "90", "01", "110", "000", 18000000.0},
    {202, "04", "122", "0001", "2001", "3.3.90.39.00", "90", "01", "110", "000", 9000000.0},
    {203, "04", "123", "0001", "2002", "3.3.90.39.00", "90", "01", "110", "000", 3000000.0},
    {204, "12", "361", "0020", "2080", "3.1.90.11.00", "90", "02", "261", "000", 26000000.0},
    {205, "12", "361", "0020", "2081", "3.3.90.30.00", "90", "01", "220", "000", 8000000.0},
    {206, "12", "365", "0021", "2090", "3.1.90.11.00", "90", "01", "220", "000", 12000000.0},
    {207, "12", "365", "0021", "2091", "3.3.90.39.00", "90", "01", "220", "000", 5000000.0},
    {208, "15", "451", "0030", "1030", "4.4.90.51.00", "90", "01", "110", "000", 10000000.0},
    {209, "15", "452", "0030", "2100", "3.3.90.39.00", "90", "01", "110", "000", 6000000.0},
    {210, "26", "782", "0040", "2110", "3.3.90.39.00", "90", "01", "110", "000", 4000000.0},
    {211, "09", "272", "0050", "2120", "3.1.90.01.00", "90", "01", "110", "000", 5000000.0},
    {212, "04", "122", "0001", "2001", "3.3.90.47.00", "90", "01", "110", "000", 1000000.0},
};
// Fichas 101 to 130 are health (R$ 68,900,000) and 201 to 212 the rest (R$ 107,000,000); the total
// of 175,900,000 stays below the revenue forecast. The ficha number is what tells rows apart: 128
// and 130 otherwise differ only in linkage group and amount. `modalidade` repeats part of the
// category and must change with it, as 3.3.71.70.00 goes with 71. Action codes recur across
// programmes, 2001 being in both 0001 and 0015, so an action is identified by the whole functional
// chain.
const int kNumFichas = int(sizeof kFichas / sizeof kFichas[0]);

// The leading zero is part of the key: revenues and fichas hold the source as the same
// two-character text, and "1" would not match "01".
const ParCodigoNome kFontes[] = {
    {"01", "TESOURO"},
    {"02", "TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS-VINCULADOS"},
    {"03", "RECURSOS PRÓPRIOS DE FUNDOS ESPECIAIS DE DESPESA-VINCULADOS"},
    {"04", "RECURSOS PRÓPRIOS DA ADMINISTRAÇÃO INDIRETA"},
    {"05", "TRANSFERÊNCIAS E CONVÊNIOS FEDERAIS-VINCULADOS"},
    {"06", "OUTRAS FONTES DE RECURSOS"},
    {"07", "OPERAÇÕES DE CRÉDITO"},
    {"08", "EMENDAS PARLAMENTARES INDIVIDUAIS"},
};
// Revenues use sources 01, 02, 04 and 05, fichas 01, 02 and 05. The remaining rows, 03 and 06 to
// 08, have a name but no amount in this catalogue.
const int kNumFontes = int(sizeof kFontes / sizeof kFontes[0]);

// The key is group and code together: group 312 has four rows, 001 to 004, so a lookup by group
// alone would be ambiguous.
const VinculoDemo kVinculos[] = {
    {"110", "000", "GERAL"},
    {"112", "000", "SAÚDE - FUNDO MUNICIPAL - RECURSOS PRÓPRIOS"},
    {"220", "000", "ENSINO - RECURSOS PRÓPRIOS"},
    {"261", "000", "FUNDEB"},
    {"310", "000", "SAÚDE - GERAL"},
    {"311", "000", "SAÚDE - CONVÊNIOS"},
    {"312", "001", "ATENÇÃO PRIMÁRIA À SAÚDE"},
    {"312", "002", "ATENÇÃO ESPECIALIZADA - MÉDIA E ALTA COMPLEXIDADE"},
    {"312", "003", "VIGILÂNCIA EM SAÚDE"},
    {"312", "004", "ASSISTÊNCIA FARMACÊUTICA"},
    {"313", "000", "SAÚDE - EMENDAS PARLAMENTARES"},
    {"370", "000", "SAÚDE - INATIVOS E PENSIONISTAS"},
};
// Each pair found in kReceitas and kFichas has a row here; 313/000 is used by neither. Revenue and
// expense do not balance pair by pair: source 01 comes in under 110/000 but is budgeted under
// groups 110, 112, 220, 310 and 370.
const int kNumVinculos = int(sizeof kVinculos / sizeof kVinculos[0]);

// A subfunction does not imply its function: 122 occurs under 04 and 10, and 272 under 09 and 10.
// Telling whether a ficha is health therefore needs `funcao`, which is what ehSaude compares.
const ParCodigoNome kSubfuncoes[] = {
    {"122", "Administração Geral"},
    {"123", "Administração Financeira"},
    {"128", "Formação de Recursos Humanos"},
    {"131", "Comunicação Social"},
    {"272", "Previdência do Regime Estatutário"},
    {"301", "Atenção Básica"},
    {"302", "Assistência Hospitalar e Ambulatorial"},
    {"303", "Suporte Profilático e Terapêutico"},
    {"304", "Vigilância Sanitária"},
    {"305", "Vigilância Epidemiológica"},
    {"306", "Alimentação e Nutrição"},
    {"361", "Ensino Fundamental"},
    {"365", "Educação Infantil"},
    {"451", "Infra-Estrutura Urbana"},
    {"452", "Serviços Urbanos"},
    {"782", "Transporte Rodoviário"},
};
// All 16 occur in kFichas. Among the health rows, 128, 131 and 272 fall outside subfuncaoTipica;
// their five fichas, 126 to 130, hold R$ 2,450,000 of the 68,900,000.
const int kNumSubfuncoes = int(sizeof kSubfuncoes / sizeof kSubfuncoes[0]);

// The key is the full dotted text including the last pair, so 3.3.90.47.00 and 3.3.90.47.12 are
// separate rows: ficha 212 uses the first and ficha 122 the second. Cutting the last pair would
// merge them.
const ParCodigoNome kCategorias[] = {
    {"3.1.90.01.00", "Aposentadorias, Reserva Remunerada e Reformas"},
    {"3.1.90.03.00", "Pensões do RPPS e do Militar"},
    {"3.1.90.11.00", "Vencimentos e Vantagens Fixas - Pessoal Civil"},
    {"3.1.90.13.00", "Obrigações Patronais"},
    {"3.1.91.13.00", "Obrigações Patronais - Intra OFSS"},
    {"3.3.50.43.00", "Subvenções Sociais"},
    {"3.3.71.70.00", "Rateio pela Participação em Consórcio Público"},
    {"3.3.90.08.00", "Outros Benefícios Assistenciais do Servidor"},
    {"3.3.90.30.00", "Material de Consumo"},
    {"3.3.90.32.00", "Material, Bem ou Serviço p/ Distribuição Gratuita"},
    {"3.3.90.39.00", "Outros Serviços de Terceiros - Pessoa Jurídica"},
    {"3.3.90.47.00", "Obrigações Tributárias e Contributivas"},
    {"3.3.90.47.12", "Contribuição para o PASEP"},
    {"3.3.91.39.00", "Outros Serviços de Terceiros PJ - Intra OFSS"},
    {"4.4.90.51.00", "Obras e Instalações"},
    {"4.4.90.52.00", "Equipamentos e Material Permanente"},
};
const int kNumCategorias = int(sizeof kCategorias / sizeof kCategorias[0]);

// Bare names without a code: a creditor is known by its position, so inserting or reordering rows
// changes which name a given index yields.
const char *const kCredores[] = {
    "FOLHA DE PAGAMENTO - SERVIDORES DA SAÚDE",
    "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES DE VILA NOVA DO TIETÊ",
    "SANTA CASA DE MISERICÓRDIA DE VILA NOVA DO TIETÊ",
    "DISTRIBUIDORA DE MEDICAMENTOS MÉDIO TIETÊ LTDA",
    "LABORATÓRIO DE ANÁLISES CLÍNICAS DO VALE LTDA",
    "CLÍNICA DE IMAGEM SÃO LUCAS S/S",
    "CONSÓRCIO INTERMUNICIPAL DE SAÚDE DO MÉDIO TIETÊ",
    "AUTO POSTO RIO TIETÊ LTDA",
    "CONSTRUTORA ALVORADA PAULISTA LTDA",
    "PAPELARIA E INFORMÁTICA CENTRAL LTDA",
    "COMERCIAL DE GÊNEROS ALIMENTÍCIOS BOA SAFRA LTDA",
    "TRANSPORTES E LOCAÇÕES CERRADO LTDA",
};
// Twelve names, so valid indexes run from 0 to 11.
const int kNumCredores = int(sizeof kCredores / sizeof kCredores[0]);

} // namespace Demo
