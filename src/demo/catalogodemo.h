#pragma once
// The fixed catalogue of the demonstration municipality: revenue codes, budget
// allotments ("fichas"), sources, linkages, subfunctions and categories. Amounts are the
// year's budget in reais; the generator varies them a little with the seed.
//
// The municipality and every person and company named here are fictional.
#include <QtGlobal>

namespace Demo {

// Which health quadro line a revenue feeds (for the reader of this catalogue; the
// quadros select by code prefix themselves).
enum class LinhaReceita { Impostos, DividaAtiva, JurosMultas, TransfUniao, TransfEstado, Vinculada, Aplicacao, Outras };

struct ReceitaDemo {
    const char *codre;      // journal code, 8 digits
    const char *fonte;      // FONGRUPO
    const char *vingrupo;   // linkage group
    const char *vincodigo;  // linkage code
    double previsao;        // initial forecast of the year, R$
    LinhaReceita linha;
    bool fundeb;            // 20 % of it goes to FUNDEB (a deduction the quadros leave out)
    bool restituicao;       // some of it is refunded during the year (a deduction they count)
};

struct NomeReceitaDemo {
    const char *codre;
    const char *nome;
};

struct FichaDemo {
    int ficha;
    const char *funcao;     // 2 digits
    const char *subfuncao;  // 3 digits
    const char *programa;
    const char *acao;
    const char *catec;      // economic category, "3.3.90.39.00"
    const char *modalidade; // characters 5 and 6 of the category
    const char *fonte;
    const char *vingrupo;
    const char *vincodigo;
    double dotacao;         // updated appropriation of the year, R$
};

struct ParCodigoNome {
    const char *codigo;
    const char *nome;
};

struct VinculoDemo {
    const char *vingrupo;
    const char *vincodigo;
    const char *nome;
};

extern const ReceitaDemo kReceitas[];
extern const int kNumReceitas;
extern const NomeReceitaDemo kNomesReceita[]; // one per distinct code
extern const int kNumNomesReceita;
extern const ParCodigoNome kSinteticasReceita[]; // formatted synthetic levels of RECTAB
extern const int kNumSinteticasReceita;
extern const FichaDemo kFichas[];
extern const int kNumFichas;
extern const ParCodigoNome kFontes[];
extern const int kNumFontes;
extern const VinculoDemo kVinculos[];
extern const int kNumVinculos;
extern const ParCodigoNome kSubfuncoes[];
extern const int kNumSubfuncoes;
extern const ParCodigoNome kCategorias[];
extern const int kNumCategorias;
extern const char *const kCredores[];
extern const int kNumCredores;

// The entity.
inline constexpr const char *kMunicipio = "VILA NOVA DO TIETÊ";
inline constexpr const char *kNomeEntidade = "PREFEITURA MUNICIPAL DE VILA NOVA DO TIETÊ";

} // namespace Demo
