/*
 * Reads a spreadsheet by running a Python script with openpyxl, which prints the workbook as JSON,
 * and rebuilds sheets, print settings and cells from that JSON. The script and LePlanilha() share
 * the JSON key names, so a key changed on one side must change on the other. The lookups in
 * FolhaLida then work on the loaded rows alone, without the file.
 */
#include "planilhalida.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {
// JSON has no date type, so a date cell travels as ISO text with "d" true, and its time of day is
// dropped. An unset fitToWidth or fitToHeight is sent as 1, while an explicit 0 passes through as
// 0. iter_rows() starts at A1, so row 0, column 0 in the C++ lists is cell A1.
const char *const Leitor = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
folhas = []
for ws in wb.worksheets:
    linhas = []
    for row in ws.iter_rows():
        linhas.append([{"v": (c.value.date().isoformat() if c.is_date and c.value is not None else c.value), "d": bool(c.is_date and c.value is not None),
                        "t": c.data_type, "f": c.number_format, "b": bool(c.font is not None and c.font.b)} for c in row])
    ps = ws.page_setup
    fit = ws.sheet_properties.pageSetUpPr
    impressao = {"orientacao": ps.orientation or "", "ajusta": bool(fit is not None and fit.fitToPage),
                 "largura": 1 if ps.fitToWidth is None else int(ps.fitToWidth), "altura": 1 if ps.fitToHeight is None else int(ps.fitToHeight),
                 "titulos": ws.print_title_rows or "", "rodape": ws.oddFooter.center.text or "", "filtro": ws.auto_filter.ref or ""}
    folhas.append({"nome": ws.title, "linhas": linhas, "congelada": ws.freeze_panes or "", "impressao": impressao})
json.dump(folhas, sys.stdout, default=str)
)";
} // namespace

CelulaLida FolhaLida::celula(int linha, int coluna) const
{
    // An index outside the sheet gives a default cell, so callers can probe column 0 of a row
    // without checking its length.
    if (linha < 0 || linha >= linhas.size() || coluna < 0 || coluna >= linhas[linha].size())
        return {};
    return linhas[linha][coluna];
}

int FolhaLida::linhaCom(const QString &texto, int aPartirDe) const
{
    // Only the cell's text is trimmed, so `texto` must come without outer spaces. To find the next
    // match, pass the previous result plus one.
    for (int i = aPartirDe; i < linhas.size(); ++i)
        if (celula(i, 0).valor.toString().trimmed() == texto)
            return i;
    return -1;
}

int FolhaLida::linhaComData(const QDate &data) const
{
    for (int i = 0; i < linhas.size(); ++i)
        if (celula(i, 0).data() && celula(i, 0).valor.toDate() == data)
            return i;
    return -1;
}

PlanilhaLida LePlanilha(const QString &arquivo)
{
    PlanilhaLida lida;
    // The system's interpreter, where the Debian package puts openpyxl (a python3 found
    // earlier on the PATH may be another installation without it).
    const QString interpretador = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    QProcess python;
    python.start(interpretador, {QStringLiteral("-c"), QString::fromUtf8(Leitor), arquivo});
    // If the interpreter cannot start, standard error is empty and so is `erro`; `ok`, set only at
    // the end, is what tells failure from success.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        lida.erro = QString::fromUtf8(python.readAllStandardError());
        return lida;
    }
    const QJsonArray folhas = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue &f : folhas) {
        FolhaLida folha;
        folha.nome = f[QStringLiteral("nome")].toString();
        folha.congelada = f[QStringLiteral("congelada")].toString();
        const QJsonObject impressao = f[QStringLiteral("impressao")].toObject();
        folha.impressao.orientacao = impressao[QStringLiteral("orientacao")].toString();
        folha.impressao.ajustaAPagina = impressao[QStringLiteral("ajusta")].toBool();
        // The -1 marks a value absent from the JSON, distinct from the 0 and 1 the script can
        // send.
        folha.impressao.paginasDeLargura = impressao[QStringLiteral("largura")].toInt(-1);
        folha.impressao.paginasDeAltura = impressao[QStringLiteral("altura")].toInt(-1);
        folha.impressao.linhasDeTitulo = impressao[QStringLiteral("titulos")].toString();
        folha.impressao.rodape = impressao[QStringLiteral("rodape")].toString();
        folha.impressao.autoFiltro = impressao[QStringLiteral("filtro")].toString();
        for (const QJsonValue &l : f[QStringLiteral("linhas")].toArray()) {
            QList<CelulaLida> linha;
            for (const QJsonValue &c : l.toArray()) {
                CelulaLida celula;
                const QJsonValue v = c[QStringLiteral("v")];
                // The date flag is tested first because a date arrives as a string and would
                // otherwise be kept as text. Whole numbers become doubles too, and a null cell
                // leaves `valor` untouched.
                if (c[QStringLiteral("d")].toBool())
                    celula.valor = QDate::fromString(v.toString(), Qt::ISODate);
                else if (v.isDouble())
                    celula.valor = v.toDouble();
                else if (v.isString())
                    celula.valor = v.toString();
                celula.formato = c[QStringLiteral("f")].toString();
                celula.negrito = c[QStringLiteral("b")].toBool();
                linha << celula;
            }
            folha.linhas << linha;
        }
        lida.folhas << folha;
    }
    lida.ok = true;
    return lida;
}
